#include "route/Droppassengers.h"

#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "platform/log.h"
#include "platform/path_follower.h"
#include "route/EndStand.h"

namespace kb {

KB_REFLECT(Droppassengers) {
    t.field("stand", &Droppassengers::stand)
        .op("Drop", &Droppassengers::Drop)
        .op("CompleteLevel", &Droppassengers::CompleteLevel)
        .op("Place", &Droppassengers::Place);
}

void Droppassengers::Start() {
    Place();
}

void Droppassengers::Place() {
    Anim();
    SplineFollower* f = Follower();
    if (f) f->setEnabled(false);
    SetState(1);
    if (SplinePath* path = f ? f->path.get() : nullptr) {
        if (path->waypointCount() > 0) {
            PathWaypoint w = path->GetWaypoint(0);
            transform()->setPosition(w.position);
            transform()->setRotation(w.rotation);
        }
    }
}

void Droppassengers::Drop() {
    if (!isLastPassenger) return;
    GameplayController* gc = Toolbox::GameplayController();
    if (gc && gc->lvelcongrats) return;
    // The stand decides what the drop-off means: the level's end, or (on a
    // stand with more of the route after it) the bus driving on.
    if (EndStand* s = stand.get()) {
        s->PassengersOff();
        return;
    }
    if (!gc) return;
    gc->reachedbusstop = false;
    if (SoundsManager* snd = Toolbox::Soundmanager()) snd->PlaySound(snd->levelComplete.get());
    gc->LevelComplete_Delay(2);
    Debug::Log("Complete");
}

}  // namespace kb
