/*
 * Composes the route objects' looks from a few builders: Node gives a bare object, Piece a mesh
 * with its material, and Sign, Figure and Group combine these into larger parts. The public look
 * functions return arrays of child nodes, placed by the kerb distance where the road's width
 * matters. Building a Piece also calls MaterialName, so describing a look creates its shared
 * materials as a side effect. The json itself is new on each call and belongs to the caller.
 */
#include "world/RouteLooks.h"

#include <algorithm>

#include "platform/render.h"

namespace kb::route_looks {

namespace {

json V(Vec3 v) {
    return json::array({ShortestFloat(v.x), ShortestFloat(v.y), ShortestFloat(v.z)});
}

// One row of the table below. An empty texture string means no texture is set, and an emission
// with red, green and blue all zero leaves the material's emission alone.
struct MaterialSpec {
    const char* role;
    const char* shader;
    Color color;
    const char* texture;
    Color emission;
    float gloss;
};

// Every material of the route, by role.
const MaterialSpec kMaterials[] = {
    {"marker", "Transparent", {1, 1, 1, 0.9f}, "prefabs/env/marker.png", {0.3f, 0.9f, 0.4f, 1}, 0},
    {"bay", "Transparent", {1, 1, 1, 1}, "prefabs/env/bay.png", {0.25f, 0.2f, 0.02f, 1}, 0},
    {"finish", "Standard", {1, 1, 1, 1}, "prefabs/env/finish.png", {0, 0, 0, 1}, 0.2f},
    {"stop_sign",
     "Standard",
     {1, 1, 1, 1},
     "prefabs/env/stop_sign.png",
     {0.1f, 0.1f, 0.1f, 1},
     0.3f},
    {"sign80", "Standard", {1, 1, 1, 1}, "prefabs/env/sign80.png", {0.1f, 0.1f, 0.1f, 1}, 0.3f},
    {"pole", "Standard", {0.55f, 0.57f, 0.6f, 1}, "", {0, 0, 0, 1}, 0.5f},
    {"shelter", "Standard", {0.2f, 0.32f, 0.5f, 1}, "", {0, 0, 0, 1}, 0.5f},
    {"glass", "Transparent", {0.6f, 0.75f, 0.85f, 0.35f}, "", {0, 0, 0, 1}, 0.9f},
    {"bench", "Standard", {0.5f, 0.34f, 0.2f, 1}, "", {0, 0, 0, 1}, 0.2f},
    {"coin", "Standard", {1, 0.78f, 0.16f, 1}, "", {0.35f, 0.25f, 0.03f, 1}, 0.85f},
    {"cone", "Standard", {1, 0.42f, 0.05f, 1}, "", {0.12f, 0.04f, 0, 1}, 0.3f},
    {"barrier", "Standard", {0.85f, 0.12f, 0.1f, 1}, "builtin/checker", {0.1f, 0.01f, 0, 1}, 0.3f},
    {"works", "Standard", {1, 0.8f, 0.1f, 1}, "", {0.15f, 0.1f, 0, 1}, 0.3f},
    {"banner", "Standard", {0.12f, 0.4f, 0.85f, 1}, "", {0.04f, 0.12f, 0.3f, 1}, 0.4f},
    {"canopy", "Standard", {0.95f, 0.95f, 0.92f, 1}, "", {0.3f, 0.3f, 0.28f, 1}, 0.4f},
    {"pump", "Standard", {0.15f, 0.55f, 0.25f, 1}, "", {0, 0, 0, 1}, 0.5f},
    {"skin", "Standard", {0.86f, 0.68f, 0.55f, 1}, "", {0, 0, 0, 1}, 0.2f},
    {"coat0", "Standard", {0.7f, 0.18f, 0.16f, 1}, "", {0, 0, 0, 1}, 0.2f},
    {"coat1", "Standard", {0.18f, 0.3f, 0.62f, 1}, "", {0, 0, 0, 1}, 0.2f},
    {"coat2", "Standard", {0.24f, 0.5f, 0.28f, 1}, "", {0, 0, 0, 1}, 0.2f},
    {"coat3", "Standard", {0.75f, 0.6f, 0.2f, 1}, "", {0, 0, 0, 1}, 0.2f},
};

}  // namespace

// Looks the role up in the table and fills the material in once. An unknown role is no error: the
// material is still made and named, so the returned name can be used either way.
std::string MaterialName(const std::string& role) {
    std::string name = "Level/" + role;
    Material* m = Materials::Create(name, "Standard");
    // Colours already present mark a material as filled in. Both ways out below set a main colour,
    // so a later call for the same role stops here and does not overwrite it.
    if (!m->colors().empty()) return name;  // made before
    for (const MaterialSpec& s : kMaterials) {
        if (role != s.role) continue;
        m->shader = s.shader;
        m->setMainColor(s.color);
        if (*s.texture) m->setMainTexture(s.texture);
        // Alpha is left out of the test because the table gives it as 1 even where nothing glows.
        // The texture doubles as emission map, so the glow follows the picture.
        if (s.emission.r > 0 || s.emission.g > 0 || s.emission.b > 0) {
            m->SetColor("_EmissionColor", s.emission);
            if (*s.texture) m->SetTexture("_EmissionMap", s.texture);
        }
        m->SetFloat("_Glossiness", s.gloss);
        return name;
    }
    m->setMainColor({0.6f, 0.6f, 0.6f, 1});  // a role not listed shows as grey
    return name;
}

json Node(const std::string& name, Vec3 position, float yaw) {
    json n = {{"name", name}, {"position", V(position)}};
    if (yaw != 0) n["rotation"] = V({0, yaw, 0});
    return n;
}

// Makes one visible part. The order of components matters: the mesh filter is at 0 and the
// renderer at 1, where FinishLook reaches in to swap the material, so add new ones after them.
// Rotation and tag are written only when set.
json Piece(const std::string& name, const std::string& mesh, Vec3 position, Vec3 scale, Vec3 euler,
           const std::string& material, bool solid, const std::string& tag) {
    json n = {{"name", name}, {"position", V(position)}, {"scale", V(scale)}};
    if (euler.x != 0 || euler.y != 0 || euler.z != 0) n["rotation"] = V(euler);
    if (!tag.empty()) n["tag"] = tag;
    json comps = json::array();
    comps.push_back({{"type", "MeshFilter"}, {"mesh", mesh}});
    comps.push_back({{"type", "MeshRenderer"},
                     {"materials", json::array({{{"asset", MaterialName(material)}}})}});
    // The collider is a box whatever the mesh, so a solid cylinder such as a cone or pole is hit
    // as a box.
    if (solid) comps.push_back({{"type", "BoxCollider"}});
    n["components"] = comps;
    return n;
}

json Trigger(Vec3 centre, Vec3 size) {
    return {{"type", "BoxCollider"}, {"isTrigger", true}, {"center", V(centre)}, {"size", V(size)}};
}

// Lies 2 cm above the bay's plane in StandLook, so the two do not share one height when both are
// on the same spot.
json Marker(float length) {
    return Piece("Marker", "plane", {0, 0.07f, 0}, {3.2f, 1, length}, {}, "marker");
}

namespace {

// A waiting figure: a coat and a head, facing the road.
json Figure(const std::string& name, Vec3 at, int variant) {
    // A yaw of 270 looks along -x, from the pavement back to the lane.
    json n = Node(name, at, 270);
    n["tag"] = "Passenger";
    // The double modulo keeps the coat in 0..3 for a negative variant too: -1 gives -1, then 3, so
    // coat3.
    n["children"] =
        json::array({Piece("Body", "capsule", {0, 0.85f, 0}, {0.5f, 0.68f, 0.38f}, {},
                           "coat" + std::to_string(((variant % 4) + 4) % 4)),
                     Piece("Head", "sphere", {0, 1.72f, 0}, {0.27f, 0.3f, 0.27f}, {}, "skin")});
    return n;
}

// Puts the figures in two staggered columns, odd ones 0.6 m further from the road, each 1.1 m
// beyond the last: z runs -1.8, -0.7, 0.4, 1.5. The coat moves on by one per figure, and a count
// of zero leaves an empty list of children.
json Group(const std::string& name, Vec3 at, int count, int variant, bool active) {
    json g = Node(name, at);
    if (!active) g["active"] = false;
    json kids = json::array();
    for (int i = 0; i < count; ++i)
        kids.push_back(
            Figure("Passenger" + std::to_string(i),
                   {0.6f * static_cast<float>(i % 2), 0, -1.8f + 1.1f * static_cast<float>(i)},
                   variant + i));
    g["children"] = kids;
    return g;
}

// A pole with a round sign on top, the sign's face towards the coming bus.
void Sign(json& kids, const std::string& name, Vec3 at, const std::string& face) {
    kids.push_back(
        Piece(name + "Pole", "box", at + Vec3{0, 1.4f, 0}, {0.1f, 2.8f, 0.1f}, {}, "pole", true));
    // The quarter turn about x makes the disc's flat side face along z, and the small negative z
    // puts it in front of the pole on the side the bus comes from.
    kids.push_back(Piece(name, "cylinder", at + Vec3{0, 2.7f, -0.08f}, {0.85f, 0.04f, 0.85f},
                         {90, 0, 0}, face));
}

}  // namespace

// Lays everything out from the kerb outwards. With kerb at 2.5 the waiting group starts at x 4,
// the shelter's middle is at 4.8 and its glass back at 5.65, so the open side faces the road.
json StopLook(float kerb, int passengers, int variant) {
    json kids = json::array();
    // The shelter on the pavement: roof, glass back, two posts and a bench.
    float x = kerb + 2.3f;
    kids.push_back(Piece("ShelterRoof", "box", {x, 2.65f, 0}, {1.9f, 0.1f, 4.6f}, {}, "shelter"));
    kids.push_back(
        Piece("ShelterBack", "box", {x + 0.85f, 1.35f, 0}, {0.06f, 2.5f, 4.4f}, {}, "glass", true));
    for (float z : {-2.15f, 2.15f})
        kids.push_back(
            Piece("ShelterPost", "box", {x - 0.8f, 1.3f, z}, {0.1f, 2.6f, 0.1f}, {}, "shelter"));
    kids.push_back(Piece("Bench", "box", {x + 0.5f, 0.5f, 0}, {0.45f, 0.08f, 3}, {}, "bench"));
    Sign(kids, "StopSign", {kerb + 0.6f, 0, 6.2f}, "stop_sign");
    kids.push_back(Group("Passengers", {kerb + 1.5f, 0.15f, 0}, passengers, variant, true));
    return kids;
}

json StandLook(float kerb, int passengers, int variant) {
    json kids = json::array();
    kids.push_back(Piece("Bay", "plane", {0, 0.05f, 0}, {3.6f, 1, 15}, {}, "bay"));
    Sign(kids, "StandSign", {kerb + 0.6f, 0, 6.5f}, "stop_sign");
    // Those who get off here appear when the bus opens its door.
    kids.push_back(Group("DropPassengers", {kerb + 1.5f, 0.15f, 0}, passengers, variant, false));
    return kids;
}

json StationLook(float kerb) {
    json kids = json::array();
    // Pumps on an island at the kerb, a canopy reaching over the lane.
    kids.push_back(
        Piece("PumpIsland", "box", {kerb + 1.1f, 0.2f, 0}, {1.2f, 0.4f, 8}, {}, "pole", true));
    for (float z : {-2.2f, 2.2f})
        kids.push_back(
            Piece("Pump", "box", {kerb + 1.1f, 1.2f, z}, {0.7f, 1.6f, 0.9f}, {}, "pump", true));
    for (float z : {-5.5f, 5.5f})
        kids.push_back(Piece("CanopyPillar", "box", {kerb + 1.1f, 2.9f, z}, {0.4f, 5.8f, 0.4f}, {},
                             "pole", true));
    // The right edge always falls at kerb + 2.1 and the left at -1.9, whatever the road's width.
    // With kerb at 2.5 the span is 6.5 and the centre 1.35, so the roof covers -1.9 to 4.6.
    float span = kerb + 4;
    kids.push_back(Piece("Canopy", "box", {kerb + 1.6f - span * 0.5f + 0.5f, 5.9f, 0},
                         {span, 0.5f, 13}, {}, "canopy"));
    return kids;
}

json CheckpointLook(float kerb) {
    // An arch over the whole road: the road runs from 3 kerbs left of the
    // lane to one kerb right of it.
    json kids = json::array();
    // Each post stands 0.7 m outside the road. With kerb at 2.5 they are at -8.2 and 3.2, and the
    // banner is 11.4 wide, centred on -2.5.
    float left = -3 * kerb - 0.7f, right = kerb + 0.7f;
    for (float x : {left, right})
        kids.push_back(Piece("ArchPost", "box", {x, 3, 0}, {0.4f, 6, 0.4f}, {}, "banner", true));
    kids.push_back(Piece("ArchBanner", "box", {(left + right) * 0.5f, 5.7f, 0},
                         {right - left, 0.9f, 0.25f}, {}, "banner"));
    return kids;
}

json CoinLook() {
    return json::array(
        {Piece("CoinFace", "cylinder", {0, 0, 0}, {1.1f, 0.14f, 1.1f}, {0, 0, 90}, "coin")});
}

// Any kind other than "barrier" and "roadworks" gives the row of cones, so a misspelt kind still
// yields a hurdle.
json HurdleLook(const std::string& kind) {
    json kids = json::array();
    auto cone = [&](Vec3 at, int i) {
        kids.push_back(Piece("Cone" + std::to_string(i), "cylinder", at + Vec3{0, 0.4f, 0},
                             {0.42f, 0.8f, 0.42f}, {}, "cone", true, "hurdle"));
    };
    auto barrier = [&](Vec3 at) {
        kids.push_back(Piece("Barrier", "box", at + Vec3{0, 0.75f, 0}, {3.2f, 0.5f, 0.25f}, {},
                             "barrier", true, "hurdle"));
        for (float x : {-1.3f, 1.3f})
            kids.push_back(Piece("BarrierFoot", "box", at + Vec3{x, 0.25f, 0}, {0.2f, 0.5f, 0.9f},
                                 {}, "pole", true, "hurdle"));
    };
    if (kind == "barrier") {
        barrier({0, 0, 0});
    } else if (kind == "roadworks") {
        // The lane closed for a stretch: a barrier ahead, cones along it, a sign.
        barrier({0, 0, 4});
        // Four cones across the lane, at x -1.2, -0.4, 0.4 and 1.2.
        for (int i = 0; i < 4; ++i) cone({-1.2f + 0.8f * static_cast<float>(i), 0, -4}, i);
        kids.push_back(Piece("WorksSign", "box", {1.2f, 1.1f, -6}, {1.0f, 1.0f, 0.1f}, {0, 0, 45},
                             "works", true, "hurdle"));
        // Only a look: it has no collider and no hurdle tag, so it is not a piece the bus can hit.
        kids.push_back(Piece("WorksPit", "box", {0, 0.06f, 0}, {2.6f, 0.12f, 6}, {}, "works"));
    } else {
        // Here the cones stand in line along the lane instead, at z -3, -1, 1 and 3.
        for (int i = 0; i < 4; ++i) cone({0, 0, -3 + 2 * static_cast<float>(i)}, i);
    }
    return kids;
}

// Reuses the checkpoint's arch and finds the banner by name, so renaming "ArchBanner" there would
// leave the finish with a plain one.
json FinishLook(float kerb) {
    json kids = CheckpointLook(kerb);
    // The arch's banner chequered; its posts stay blue.
    for (json& k : kids)
        if (k["name"] == "ArchBanner")
            k["components"][1]["materials"][0]["asset"] = MaterialName("finish");
    kids.push_back(
        Piece("FinishLine", "plane", {-kerb, 0.05f, -4}, {4 * kerb, 1, 1.5f}, {}, "finish"));
    Sign(kids, "TerminalSign", {kerb + 0.6f, 0, 3}, "stop_sign");
    return kids;
}

json SpeedSignLook(float kerb) {
    json kids = json::array();
    Sign(kids, "SpeedLimit", {kerb + 0.8f, 0, 0}, "sign80");
    return kids;
}

}  // namespace kb::route_looks
