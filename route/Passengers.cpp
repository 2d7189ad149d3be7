/*
 * Walks a passenger from its standing place to its path, along it, and for boarding passengers
 * into a seat. Called hands over the path and must come before passengerActive, which waits out
 * the delay and runs passengerMove. From there either Update covers the gap to the first waypoint
 * or the follower starts at once; the follower stays disabled until then, so the two never move
 * the passenger together. The animator follows through one number: 0 stands, 0.5 walks, 1 sits.
 */
#include "route/Passengers.h"

#include <algorithm>

#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/path_follower.h"
#include "platform/time.h"
#include "route/pickupPoints.h"

namespace kb {

KB_REFLECT(PassengerWalker) {
    t.field("isLastPassenger", &PassengerWalker::isLastPassenger)
        .field("anim", &PassengerWalker::anim)
        .field("Move", &PassengerWalker::Move)
        .field("passengerActivetime", &PassengerWalker::passengerActivetime)
        .field("counted", &PassengerWalker::counted)
        .op("passengerActive", &PassengerWalker::passengerActive)
        .op("passengerMove", &PassengerWalker::passengerMove)
        .op("walkstate", &PassengerWalker::walkstate)
        .op("walk", &PassengerWalker::walk)
        .op("standstate", &PassengerWalker::standstate);
}

KB_REFLECT(Passengers) {
    t.field("stop", &Passengers::stop).op("sitstate", &Passengers::sitstate);
}

Animator* PassengerWalker::Anim() {
    if (!anim) {
        anim = GetComponent<Animator>();
        if (!anim) anim = gameObject()->GetComponentInChildren<Animator>(true);
    }
    return anim.get();
}

SplineFollower* PassengerWalker::Follower() {
    if (!Move) Move = GetComponent<SplineFollower>();
    return Move.get();
}

void PassengerWalker::SetState(float v) {
    // Animators without this parameter are left alone.
    if (Animator* a = Anim())
        if (a->HasParameter("passengerState")) a->SetFloat("passengerState", v);
}

void PassengerWalker::Awake() {
    // Standing where the scene placed it until it is called.
    if (SplineFollower* f = Follower()) f->setEnabled(false);
}

void PassengerWalker::Called(SplinePath* path) {
    isLastPassenger = false;
    counted = false;
    approaching_ = false;
    if (SplineFollower* f = Follower()) {
        // Disabled before the path changes, so a follower still running from an earlier call does
        // not set off along the new path.
        f->setEnabled(false);
        f->SetPath(path);
    }
}

void PassengerWalker::passengerActive() {
    // Invoke takes the method's name as a string, so renaming the method means changing the string
    // too.
    Invoke("passengerMove", passengerActivetime);
}

void PassengerWalker::walk(float delay) {
    Invoke("walkstate", delay);
}

void PassengerWalker::passengerMove() {
    SplineFollower* f = Follower();
    SplinePath* path = f ? f->path.get() : nullptr;
    // Within 5 cm of the first waypoint the approach is skipped and the follower starts directly.
    if (path && path->waypointCount() > 0 &&
        Distance(transform()->position(), path->GetWaypoint(0).position) > 0.05f) {
        approaching_ = true;  // Update walks to the path's start first
    } else if (f) {
        f->setEnabled(true);
    }
    walkstate();
}

void PassengerWalker::walkstate() {
    SetState(0.5f);
}

void PassengerWalker::standstate() {
    SetState(0);
}

void PassengerWalker::Update() {
    if (!approaching_) return;
    SplineFollower* f = Follower();
    SplinePath* path = f ? f->path.get() : nullptr;
    // The path may have gone since the approach began; the walk to it is then dropped and the
    // follower stays disabled.
    if (!path || path->waypointCount() == 0) {
        approaching_ = false;
        return;
    }
    Vec3 to = path->GetWaypoint(0).position;
    Vec3 at = transform()->position();
    Vec3 d = to - at;
    float left = d.length();
    float step = f->speed * Time::deltaTime();
    // At speed 1.5 and a frame of 0.02 s the step is 0.03 m, so the 0.05 m limit decides; at
    // higher speeds the step does. Past this test left is greater than both, so step / left below
    // never divides by zero or overshoots.
    if (left <= std::max(step, 0.05f)) {
        approaching_ = false;
        f->setEnabled(true);  // starts the path at its first waypoint
        return;
    }
    Vec3 flat{d.x, 0, d.z};
    // Only the horizontal direction counts, so the passenger stays upright on a slope. A nearly
    // vertical gap gives no usable direction and keeps the old facing.
    if (flat.length() > 0.001f) transform()->setRotation(Quat::LookRotation(flat, Vec3::up()));
    transform()->setPosition(at + d * (step / left));
}

void Passengers::Start() {
    Anim();
    Follower();
}

void Passengers::sitstate() {
    SetState(1);
    SplineFollower* f = Follower();
    if (SplinePath* path = f ? f->path.get() : nullptr) {
        int n = path->waypointCount();
        if (n > 0) {
            // Seats the passenger exactly on the path's last waypoint, whatever small offset the
            // walk ended with.
            PathWaypoint last = path->GetWaypoint(n - 1);
            transform()->setPosition(last.position);
            transform()->setRotation(last.rotation);
        }
    }
    // The others only sit down; the last one also closes the stop and empties the level's
    // passenger list and total.
    if (!isLastPassenger) return;
    if (pickupPoints* s = stop.get()) s->disablepasenger();
    if (GameplayController* gc = Toolbox::GameplayController()) {
        gc->Passengerslist.clear();
        gc->Totalpassengercontain = 0;
    }
    Debug::Log("Complete");
}

}  // namespace kb
