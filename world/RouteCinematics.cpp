/*
 * Builds prefab-document nodes for the scripted views along a lane, and the component list of the
 * guide line. Flyby and Cutscene both start from Across, which sets a road-wide trigger at a
 * distance on the lane, then add their own component to it and hang a child below that stays
 * switched off. The component names the object to use by a ref string, which has to equal that
 * object's id, so both strings come from one prefix. No state is kept between calls.
 */
#include "world/RouteCinematics.h"

#include "world/RouteLooks.h"

namespace kb::route_scenes {

namespace {

json V(Vec3 v) {
    return json::array({ShortestFloat(v.x), ShortestFloat(v.y), ShortestFloat(v.z)});
}

// A trigger across the whole road at `at`, facing along the lane; the lane
// is a quarter of the road's width right of its middle.
json Across(const std::string& name, const LanePath& lane, float at) {
    LanePose p = lane.At(at);
    // Four kerb distances span the whole road, and its middle lies one to the left of the lane. On
    // a 10 m road kerb is 2.5, so the box is centred at -2.5 and 10 wide, from -7.5 to the kerb at
    // 2.5.
    float kerb = Distance(lane.KerbPointAt(at), p.position);
    json n = route_looks::Node(name, p.position, p.heading);
    n["components"] = json::array({route_looks::Trigger({-kerb, 2.5f, 0}, {4 * kerb, 5, 3})});
    return n;
}

json Camera() {
    return {
        {"type", "Camera"}, {"fieldOfView", 55}, {"nearClipPlane", 0.3f}, {"farClipPlane", 600}};
}

}  // namespace

json GuideLine() {
    return json::array({{{"type", "LineRenderer"},
                         {"startWidth", 5},
                         {"endWidth", 5},
                         {"startColor", {0.15f, 1.0f, 0.3f, 0.8f}},
                         {"endColor", {1.0f, 0.9f, 0.15f, 0.65f}}},
                        {{"type", "NavMeshAgent"},
                         {"areaMask", 1},
                         {"speed", 0},
                         {"isStopped", true},
                         {"updatePosition", false},
                         {"updateRotation", false}},
                        {{"type", "DisplayedPath"}}});
}

json Flyby(int index, const LanePath& lane, float at) {
    // The index has to differ between fly-bys of one prefab, or two cameras would share an id.
    const std::string id = "flyby" + std::to_string(index);
    json n = Across("Flyby" + std::to_string(index), lane, at);
    // Appends to the array Across made, so the trigger box stays first.
    n["components"].push_back(
        {{"type", "CinematicCamera"}, {"cinematiccamera", {{"ref", id + ".camera"}}}});
    json cam = {{"name", "FlybyCamera"},
                {"id", id + ".camera"},
                {"tag", "MainCamera"},
                {"active", false},
                {"components", json::array({Camera(),
                                            {{"type", "CameraFlyby"},
                                             {"radius", 13},
                                             {"height", 4.5f},
                                             {"lookHeight", 1.8f},
                                             {"startAngle", 210},
                                             {"degreesPerSecond", 50}}})}};
    n["children"] = json::array(
        {{{"name", "Centre"}, {"position", V({0, 0, -6})}, {"children", json::array({cam})}}});
    return n;
}

json Cutscene(int index, const LanePath& lane, float at) {
    const std::string id = "cutscene" + std::to_string(index);
    json n = Across("Cutscene" + std::to_string(index), lane, at);
    n["components"].push_back(
        {{"type", "CutsceneTrigger"}, {"Cutsceneobj", {{"ref", id + ".object"}}}});
    // The camera needs neither an id nor an active flag: as a child of the animated object it is
    // switched on and moved along with it.
    json cam = {{"name", "Camera"}, {"tag", "MainCamera"}, {"components", json::array({Camera()})}};
    json obj = {{"name", "CutsceneObject"},
                {"id", id + ".object"},
                {"active", false},
                {"position", V({0, 0, -6})},
                {"components", json::array({{{"type", "Animation"},
                                             {"clip", {{"asset", kSweepClip}}},
                                             {"playAutomatically", true}},
                                            {{"type", "Cutscenehandler"}}})},
                {"children", json::array({cam})}};
    n["children"] = json::array({obj});
    return n;
}

}  // namespace kb::route_scenes
