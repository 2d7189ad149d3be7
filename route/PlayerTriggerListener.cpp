/*
 * Turns the bus's contacts into game events by comparing the tag of the object it met. Triggers
 * handle checkpoints, coins, finishes, animated props and the waiting zone, while solid collisions
 * handle hurdles and a second set of finish tags. Both routes to a finish meet in Finish, which
 * holds the bus and asks the level controller to complete. The last checkpoint is kept for
 * set_StatusVehicleReset, which puts the bus back there.
 */
#include "route/PlayerTriggerListener.h"

#include "core/Constants.h"
#include "core/DB.h"
#include "core/LevelsData.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace kb {

KB_REFLECT(PlayerTriggerListener) {
    t.field("Lastsavepoint", &PlayerTriggerListener::Lastsavepoint)
        .field("Totalcoins", &PlayerTriggerListener::Totalcoins)
        .op("set_StatusVehicleReset", &PlayerTriggerListener::set_StatusVehicleReset);
}

namespace {
// The picker runs only when a sound manager exists, so the lambdas passed in can use it without a
// check. They must not capture anything, as they are passed as plain function pointers.
void Play(AudioClip* (*pick)(SoundsManager&)) {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(pick(*s));
}
}  // namespace

void PlayerTriggerListener::Start() {
    // Until a checkpoint is reached, a reset leads back to the spawn point.
    if (GameplayController* gc = Toolbox::GameplayController())
        Lastsavepoint = gc->vehiclespawnpoint.get();
    Totalcoins = 0;
}

void PlayerTriggerListener::set_StatusVehicleReset() {
    Transform* to = Lastsavepoint.get();
    if (!to) return;
    transform()->setPosition(to->position());
    transform()->setRotation(to->rotation());
    if (auto* rb = GetComponent<Rigidbody>()) {
        // Without clearing both velocities the bus would go on moving and spinning from its new
        // place.
        rb->setVelocity({});
        rb->setAngularVelocity({});
    }
}

// Stops the bus at a finish and starts the completion once.
void PlayerTriggerListener::Finish(bool hideEngineButton) {
    GameplayController* gc = Toolbox::GameplayController();
    if (gc) gc->Hold("finish", {-1, true, false, false});
    if (hideEngineButton)
        if (HUDListner* hud = Toolbox::HUDListner())
            if (GameObject* b = hud->EngineButton.get()) b->SetActive(false);
    Play([](SoundsManager& s) { return s.levelComplete.get(); });
    // The bus can touch several finish markers; once lvelcongrats is set, no further completion is
    // requested.
    if (gc && !gc->lvelcongrats) gc->LevelComplete_Delay(3);
}

void PlayerTriggerListener::OnTriggerEnter(Collider& other) {
    GameObject* g = other.gameObject();
    if (!g) return;
    GameplayController* gc = Toolbox::GameplayController();
    const std::string& tag = g->tag();
    if (tag == "checkpoint") {
        // The checkpoint is only switched off, not destroyed, so its transform can still serve as
        // the respawn point.
        Lastsavepoint = g->transform();
        g->SetActive(false);
    } else if (tag == "Coins") {
        ++Totalcoins;
        // Pays the running count, not one coin: three coins add 1 + 2 + 3 = 6.
        if (DB* db = Toolbox::DB()) db->Prefs().AddGoldCoins(Totalcoins);
        Play([](SoundsManager& s) { return s.singleCoinsSound.get(); });
        g->SetActive(false);
        LevelsData* d = GameplayController::LevelData();
        // Only levels marked Iscoin end by coins, and not once the level has failed. The coin just
        // taken is already in the count.
        if (gc && d && d->Iscoin && !gc->levelFail &&
            static_cast<float>(Totalcoins) >= Constants::CoinsLimit)
            gc->LevelComplete_Delay(3);
    } else if (tag == "Finish" || tag == "next" || tag == "BusStop") {
        Finish(true);
    } else if (tag == "Animate") {
        if (auto* a = g->GetComponent<Animator>()) a->setEnabled(true);
    }
}

void PlayerTriggerListener::OnTriggerStay(Collider& other) {
    GameObject* g = other.gameObject();
    if (!g || g->tag() != "stand") return;
    HUDListner* hud = Toolbox::HUDListner();
    Image* bar = hud ? hud->ParkingBar.get() : nullptr;
    if (!bar) return;
    if (bar->fillAmount >= 1) {
        hud->set_StatusParkingbar(false);
        return;
    }
    hud->set_StatusParkingbar(true);
    // Adds a quarter per second of contact. With a physics step of 0.02 s each call adds 0.005, so
    // an empty bar needs about 200 calls; the next call after it is full hides it.
    bar->fillAmount = std::min(1.f, bar->fillAmount + 0.25f * Time::fixedDeltaTime());
}

void PlayerTriggerListener::OnCollisionEnter(const Collision& c) {
    GameObject* g = c.gameObject;
    if (!g) return;
    const std::string& tag = g->tag();
    if (tag == "hurdle") {
        Debug::Log("Name :" + g->name());
        Play([](SoundsManager& s) { return s.CarHitAlarm.get(); });
        Input::Vibrate();
        if (HUDListner* hud = Toolbox::HUDListner())
            if (GameObject* w = hud->Hitwarning.get()) {
                // Switching it off first makes a warning that is still showing start afresh.
                w->SetActive(false);
                w->SetActive(true);
            }
        // The hit limit is only read here. At zero or below, a hurdle hit holds the bus and fails
        // the level after the delay.
        if (Constants::Hitlimit <= 0)
            if (GameplayController* gc = Toolbox::GameplayController()) {
                gc->Hold("finish", {-1, true, false, false});
                gc->LevelFail_Delay(2);
            }
    } else if (tag == "Finish" || tag == "next" || tag == "Finish_Point") {
        // Unlike a trigger finish, this leaves the engine button as it is.
        Finish(false);
    }
}

}  // namespace kb
