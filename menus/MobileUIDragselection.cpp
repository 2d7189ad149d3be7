/*
 * Passes drags on this object's DragArea to an orbit camera. OnEnable registers two listeners and
 * stores their ids, and OnDisable removes them by those ids, so the two must stay paired.
 */
#include "menus/MobileUIDragselection.h"

#include "platform/log.h"
#include "platform/ui.h"
#include "platform/vehicle.h"

namespace kb {

KB_REFLECT(MobileUIDragselection) {
    t.field("orbitCamera", &MobileUIDragselection::orbitCamera)
        .field("isPressing", &MobileUIDragselection::isPressing);
}

// Searches the scene only while the reference is empty, then keeps what it found.
OrbitCamera* MobileUIDragselection::Camera() {
    if (!orbitCamera) orbitCamera = FindObjectOfType<OrbitCamera>();
    return orbitCamera.get();
}

void MobileUIDragselection::OnEnable() {
    auto* area = GetComponent<DragArea>();
    if (!area) {
        Debug::Log("MobileUIDragselection: needs a DragArea on '" + gameObject()->name() + "'");
        return;
    }
    // The listeners hold a Ref and check it on each call, so a late callback finds null instead of
    // a dead component.
    Ref<MobileUIDragselection> self(this);
    listener_ = area->AddDragListener([self](Vec2 delta) {
        MobileUIDragselection* s = self.get();
        if (!s || !VehicleSettings::mobileControllerEnabled) return;
        s->isPressing = true;
        if (OrbitCamera* cam = s->Camera()) cam->Drag(delta);
    });
    // Not tied to the mobile switch: a drag begun before the switch went off must still clear
    // isPressing and release the camera.
    endListener_ = area->onEndDrag.AddListener([self] {
        if (MobileUIDragselection* s = self.get()) {
            s->isPressing = false;
            if (OrbitCamera* cam = s->Camera()) cam->EndDrag();
        }
    });
}

void MobileUIDragselection::OnDisable() {
    isPressing = false;
    if (auto* area = GetComponent<DragArea>()) {
        area->RemoveDragListener(listener_);
        area->onEndDrag.RemoveListener(endListener_);
    }
    listener_ = endListener_ = 0;
}

}  // namespace kb
