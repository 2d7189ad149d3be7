// The looks of a level's route objects, written as prefab-document nodes (the
// scene file format) so a level description can be turned into its prefab:
// bus stops with shelters and waiting passengers, drop-off bays, roadside
// fuel pumps, checkpoint arches, spinning coins, cones and barriers, the
// finish, speed-limit signs, and the glowing marker where the bus must halt.
//
// Every node is in the route object's own frame: origin on the ground at the
// lane's centre, +z along the route, +x towards the kerb, which lies `kerb`
// metres out. The materials are shared, made once by name ("Level/<role>").
//
// What must stay true: every solid piece of a hurdle carries the tag
// "hurdle" and its own box collider, so the bus hears which piece it hit;
// looks never carry triggers (the route object's trigger is its own).
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/reflect.h"

namespace kb::route_looks {

// The name of a route material, made on first use.
std::string MaterialName(const std::string& role);

// An object node with a position, a yaw and, when `mesh` is set, a look.
json Node(const std::string& name, Vec3 position, float yaw = 0);
json Piece(const std::string& name, const std::string& mesh, Vec3 position, Vec3 scale, Vec3 euler,
           const std::string& material, bool solid = false, const std::string& tag = "");
// A trigger box component.
json Trigger(Vec3 centre, Vec3 size);

json StopLook(float kerb, int passengers, int variant);  // list of child nodes
json StandLook(float kerb, int passengers, int variant);
json StationLook(float kerb);
json CheckpointLook(float kerb);
json CoinLook();
json HurdleLook(const std::string& kind);  // cones, barrier or roadworks
json FinishLook(float kerb);
json SpeedSignLook(float kerb);
// The glowing frame on the road where the bus must halt, `length` long.
json Marker(float length);

}  // namespace kb::route_looks
