// The physics layers of the traffic system, and the one rule between them.
//
// Movers (cars and pedestrians) are solid on "Traffic", so the bus bumps
// into them and rays from the bus see them. Waypoints and the halting zones
// in front of movers are triggers on "Ignore Raycast", so no ray of the bus,
// its wheels or its camera stops at them. The spawner zone, tens of metres
// across round the camera, is on "TrafficZone" and meets nothing but those
// two layers: it would otherwise pair with every building and road piece in
// reach at every physics step.
#pragma once

namespace kb::PedestrianSystem {

constexpr int kMoverLayer = 8;
constexpr int kTriggerLayer = 2;  // "Ignore Raycast"
constexpr int kZoneLayer = 9;

// Names the layers and keeps the spawner zone away from all other layers.
// Safe to call again: the rule is the same every time.
void SetUpTrafficLayers();

}  // namespace kb::PedestrianSystem
