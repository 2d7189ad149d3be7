// What a level's description adds to its route for guidance and the scripted
// views: the guide line a stage's Point carries, and the fly-by and cutscene
// triggers placed along the lane ("flybys" and "cutscenes": [{"at": m}]).
//
//   Flyby<i>              trigger across the road, CinematicCamera
//     Centre              where the bus stands while it plays (6 m short)
//       FlybyCamera       inactive; Camera tagged "MainCamera", CameraFlyby
//   Cutscene<i>           trigger across the road, CutsceneTrigger
//     CutsceneObject      inactive; Animation of the sweep, Cutscenehandler
//       Camera            Camera tagged "MainCamera", moved by the sweep
//
// What must stay true: the sweep's clip ends with the event "AnimationEnd";
// the guide line keeps to the roads (navigation area 0).
#pragma once

#include <string>

#include "platform/reflect.h"
#include "world/RoadNetwork.h"

namespace kb::route_scenes {

// The cutscene's clip (a resource of the content).
inline constexpr const char* kSweepClip = "prefabs/route/cutscene_sweep";

// Components of a stage's Point that draw the way from it to the bus.
json GuideLine();
json Flyby(int index, const LanePath& lane, float at);
json Cutscene(int index, const LanePath& lane, float at);

}  // namespace kb::route_scenes
