/*
 * Moves the driving camera's pivot between its home on the rig and a view point, a little each
 * frame. The public calls set flags: stunt means sliding out, Reverse means sliding back, and
 * LateUpdate does the motion, looking at stunt first. Arriving at the view just stops the motion,
 * while arriving home runs Home, which restores the HUD and releases the holds. Both slides share
 * one velocity, so turning back midway carries the speed over.
 */
#include "route/PassengerCameraHandler.h"

#include <algorithm>
#include <cmath>

#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/time.h"

namespace kb {

KB_REFLECT(PassengerCameraHandler) {
    t.field("TargetpointList", &PassengerCameraHandler::TargetpointList)
        .field("TargetPoint", &PassengerCameraHandler::TargetPoint)
        .field("Pivot", &PassengerCameraHandler::Pivot)
        .field("Pivotinitialpostion", &PassengerCameraHandler::Pivotinitialpostion)
        .field("stunt", &PassengerCameraHandler::stunt)
        .field("Reverse", &PassengerCameraHandler::Reverse)
        .field("smoothrotation", &PassengerCameraHandler::smoothrotation)
        .field("left", &PassengerCameraHandler::left)
        .field("Right", &PassengerCameraHandler::Right)
        .field("velocity", &PassengerCameraHandler::velocity)
        .field("rb", &PassengerCameraHandler::rb)
        .op("RightPassengerCamera", &PassengerCameraHandler::RightPassengerCamera)
        .op("LeftPassengerCamera", &PassengerCameraHandler::LeftPassengerCamera)
        .op("ReverseBackCamera", &PassengerCameraHandler::ReverseBackCamera)
        .op("set_StatusStunt", &PassengerCameraHandler::set_StatusStunt)
        .op("ExitPassengerCamera", &PassengerCameraHandler::ExitPassengerCamera);
}

namespace {

// Critically damped smoothing of `at` toward `to` over `smoothTime` seconds,
// one frame of `dt`; `vel` carries the velocity between frames.
Vec3 SmoothDamp(Vec3 at, Vec3 to, Vec3& vel, float smoothTime, float dt) {
    // The floor keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x), which keeps the step stable for long frames. With smoothTime 1.2 and
    // dt 0.02, x is about 0.033 and e about 0.967; from rest 10 m away, the first frame moves the
    // pivot only about 5 mm.
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = at - to;
    Vec3 temp = (vel + change * omega) * dt;
    vel = (vel - temp * omega) * e;
    Vec3 out = to + (change + temp) * e;
    // No overshoot past the target.
    Vec3 a = to - at, b = out - to;
    // A positive dot product means the new position lies beyond the target as seen from the start,
    // so it is put on the target and stopped.
    if (a.x * b.x + a.y * b.y + a.z * b.z > 0) {
        out = to;
        vel = Vec3{};
    }
    return out;
}

}  // namespace

void PassengerCameraHandler::Awake() {
    if (!TargetpointList.empty()) return;
    // The order fixes the entry numbers that the view operations pass to MoveTo.
    for (const char* name :
         {"CameraPoints/DoorViewRight", "CameraPoints/DoorViewLeft", "CameraPoints/DoorViewExit"})
        if (Transform* v = transform()->Find(name)) TargetpointList.push_back(v);
}

void PassengerCameraHandler::Start() {
    rb = GetComponent<Rigidbody>();
    FindPivot();
}

void PassengerCameraHandler::FindPivot() {
    // Called again from MoveTo because the level's camera rig may not be there yet at Start; once
    // found, the pivot is kept.
    if (Pivot) return;
    GameplayController* gc = Toolbox::GameplayController();
    GameObject* rig = gc ? gc->Vehiclecamera.get() : nullptr;
    if (!rig) return;
    if (auto* fc = rig->GetComponent<FollowCamera>()) Pivot = fc->pivotTransform();
    if (Transform* p = Pivot.get()) Pivotinitialpostion = p->localPosition();
}

void PassengerCameraHandler::ShowDrivingHud(bool show) {
    if (HUDListner* hud = Toolbox::HUDListner()) hud->Set_PlayerStatus(show);
}

void PassengerCameraHandler::MoveTo(int entry, bool isLeft) {
    ShowDrivingHud(false);
    FindPivot();
    // Home is wherever the pivot stands at this call, in its parent's space. It must be read
    // before LateUpdate starts moving the pivot.
    if (Transform* p = Pivot.get()) Pivotinitialpostion = p->localPosition();
    // An entry past the end of the list leaves the previous TargetPoint in use.
    if (entry < static_cast<int>(TargetpointList.size())) TargetPoint = TargetpointList[entry];
    stunt = true;
    Reverse = false;
    left = isLeft;
    Right = !isLeft;
}

void PassengerCameraHandler::RightPassengerCamera() {
    MoveTo(0, false);
}

void PassengerCameraHandler::LeftPassengerCamera() {
    MoveTo(1, true);
}

void PassengerCameraHandler::ExitPassengerCamera() {
    MoveTo(TargetpointList.size() > 2 ? 2 : 0, false);
}

void PassengerCameraHandler::ReverseBackCamera() {
    stunt = false;
    Reverse = true;
    left = Right = false;
    if (GameplayController* gc = Toolbox::GameplayController())
        gc->Hold(kDoorViewHold, {-1, true, true, false});
    // LateUpdate does nothing without a pivot, so waiting for the slide would leave the bus held.
    if (!Pivot) Home();  // nothing to move back: home at once
}

// Slides toward whatever TargetPoint already holds, without recording a new home.
void PassengerCameraHandler::set_StatusStunt() {
    stunt = true;
    if (GameplayController* gc = Toolbox::GameplayController()) gc->HUD_Status(false);
    if (HUDListner* hud = Toolbox::HUDListner())
        if (GameObject* e = hud->EngineButton.get()) e->SetActive(true);
}

void PassengerCameraHandler::Home() {
    Reverse = false;
    ShowDrivingHud(true);
    // The next slide must start from rest.
    velocity = Vec3{};
    if (Transform* p = Pivot.get()) {
        // Snaps away the small distance and rotation left over when the slide counts as finished.
        p->setLocalPosition(Pivotinitialpostion);
        p->setLocalRotation(Quat{});
    }
    if (GameplayController* gc = Toolbox::GameplayController()) {
        gc->Release(kDoorViewHold);
        gc->Release(kPassengerHold);
    }
}

void PassengerCameraHandler::LateUpdate() {
    Transform* p = Pivot.get();
    if (!p) return;
    float dt = Time::deltaTime();
    if (stunt) {
        Transform* target = TargetPoint.get();
        if (!target) {
            stunt = false;
            return;
        }
        // Here smoothrotation is a turning rate, while SmoothDamp takes the same number as a time.
        // At 1.2 and a frame of 0.02 s the view turns 2.4% of the remaining angle; the cap at 1
        // stops a long frame from turning past the target.
        float f = std::min(1.f, dt * smoothrotation);
        p->setRotation(Slerp(p->rotation(), target->rotation(), f));
        p->setPosition(SmoothDamp(p->position(), target->position(), velocity, smoothrotation, dt));
        if (Distance(p->position(), target->position()) <= 0.00001f) stunt = false;
    } else if (Reverse) {
        float f = std::min(1.f, dt * smoothrotation);
        p->setLocalRotation(Slerp(p->localRotation(), Quat{}, f));
        Transform* parent = p->parent();
        // Worked out anew each frame, so the slide ends at the right place even if the rig moves
        // during it.
        Vec3 home = parent ? parent->TransformPoint(Pivotinitialpostion) : Pivotinitialpostion;
        p->setPosition(SmoothDamp(p->position(), home, velocity, smoothrotation, dt));
        if (Distance(p->position(), home) <= 0.008f) Home();
    }
}

}  // namespace kb
