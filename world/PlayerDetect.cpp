/*
 * Relays the Player's entering and leaving a trigger to the linked pedestrian and vehicle, either
 * of which may be unset; `stop` is the latch between the two handlers.
 */
#include "world/PlayerDetect.h"

#include "platform/physics.h"
#include "world/Pedestrian.h"
#include "world/TrafficVehicle.h"

namespace kb::PedestrianSystem {

KB_REFLECT(PlayerDetect) {
    t.field("pedestrain", &PlayerDetect::pedestrain)
        .field("vehicle", &PlayerDetect::vehicle)
        .field("stop", &PlayerDetect::stop);
}

void PlayerDetect::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player") || stop) return;
    if (Pedestrian* p = pedestrain.get()) p->StopPassenger();
    if (TrafficVehicle* v = vehicle.get()) v->StopVehicle();
    stop = true;
}

void PlayerDetect::OnTriggerExit(Collider& other) {
    // Leaving counts only while `stop` is set; clearing it below re-arms the zone.
    if (!other.CompareTag("Player") || !stop) return;
    if (Pedestrian* p = pedestrain.get()) p->walkAgain();
    if (TrafficVehicle* v = vehicle.get()) v->MoveAgain();
    stop = false;
}

}  // namespace kb::PedestrianSystem
