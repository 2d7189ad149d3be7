/*
 * Copies its distance and height onto the FollowCamera of the controller's Vehiclecamera, once in
 * Start; if the controller, rig or follow camera is absent then, nothing is set.
 */
#include "route/CameraConfigure.h"

#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "platform/camera.h"

namespace kb {

KB_REFLECT(CameraConfigure) {
    t.field("distance", &CameraConfigure::distance).field("height", &CameraConfigure::height);
}

void CameraConfigure::Start() {
    GameplayController* gc = Toolbox::GameplayController();
    GameObject* rig = gc ? gc->Vehiclecamera.get() : nullptr;
    FollowCamera* follow = rig ? rig->GetComponent<FollowCamera>() : nullptr;
    if (!follow) return;
    follow->distance = distance;
    follow->height = height;
}

}  // namespace kb
