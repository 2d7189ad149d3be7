/*
 * Creates a world's scene objects under one root and counts the renderers, colliders and lights it
 * makes. Trees, shrubs, lamps and boxes go through Shape, which builds on Piece, and their
 * positions are in root space as long as the parent is a group at the origin. Navigation is
 * separate: Walkable and Obstacle just append to lists, so a solid piece that walkers must go
 * around needs its own Obstacle call.
 */
#include "world/WorldParts.h"

#include <cmath>

#include "platform/physics.h"
#include "world/RoadNetwork.h"

namespace kb {

// The result has 65536 steps and includes both ends: seed, index and salt of 0 give 0, and low
// bits of 0xffff give exactly 1, so scaling by n can yield n itself. Unsigned overflow wraps by
// definition, so large or negative inputs are fine.
float Hash01(unsigned seed, int index, int salt) {
    unsigned h = static_cast<unsigned>(index) * 2654435761u + static_cast<unsigned>(salt) * 40503u +
                 seed * 97531u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    h *= 3266489917u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 65535.f;
}

// Asking again for a name returns the group already there. A new one keeps a zero local offset
// under the root, which Piece relies on.
Transform* WorldParts::Group(const std::string& name) {
    if (Transform* t = root_->Find(name)) return t;
    GameObject* g = GameObject::Create(name);
    g->transform()->SetParent(root_, false);
    return g->transform();
}

GameObject* WorldParts::Piece(Transform* parent, const std::string& name, Vec3 centre, Vec3 scale,
                              Quat rotation) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetParent(parent ? parent : root_, false);
    // Pieces are placed in root space whatever group they sit in; the groups
    // themselves stay at the root's origin.
    g->transform()->setLocalPosition(centre);
    g->transform()->setLocalRotation(rotation);
    g->transform()->setLocalScale(scale);
    return g;
}

GameObject* WorldParts::Shape(Transform* parent, const std::string& name, const std::string& mesh,
                              Vec3 centre, Vec3 scale, Vec3 euler, Material* m, bool solid) {
    GameObject* g = Piece(parent, name, centre, scale, Quat::Euler(euler));
    g->AddComponent<MeshFilter>()->mesh = mesh;
    auto* r = g->AddComponent<MeshRenderer>();
    r->setSharedMaterial(m);
    ++renderers_;
    if (solid) {
        g->AddComponent<BoxCollider>();
        ++colliders_;
    }
    return g;
}

GameObject* WorldParts::Box(Transform* parent, const std::string& name, Vec3 centre, Vec3 size,
                            float yaw, Material* m, bool solid) {
    return Shape(parent, name, "box", centre, size, {0, yaw, 0}, m, solid);
}

void WorldParts::Gable(Transform* parent, Vec3 wallTop, float width, float depth, float yaw,
                       float rise, Material* m) {
    // A box turned 45 degrees about the ridge is a steep gable; a frame
    // squashed upright flattens it to `rise`.
    float side = (depth + 0.9f) / std::sqrt(2.f);
    // Half the diagonal of the square end, which is the ridge height before squashing. For depth 8
    // the diagonal is 8.9, leaving 0.45 of eaves on each side, and this is 4.45; a rise of 2.2
    // then gives a vertical scale near 0.49.
    float full = side / std::sqrt(2.f);
    // The squash sits on a parent because an object's own scale is applied before its rotation; on
    // the turned box itself it would thin the slab instead of lowering the ridge.
    GameObject* frame = Piece(parent, "Roof", wallTop, {1, rise / full, 1}, Quat::Euler(0, yaw, 0));
    GameObject* roof = Piece(frame->transform(), "RoofTiles", {}, {width + 0.6f, side, side},
                             Quat::Euler(45, 0, 0));
    roof->AddComponent<MeshFilter>()->mesh = "box";
    roof->AddComponent<MeshRenderer>()->setSharedMaterial(m);
    ++renderers_;
}

GameObject* WorldParts::Solid(Transform* parent, const std::string& name, Vec3 centre, Vec3 size,
                              float yaw) {
    GameObject* g = Piece(parent, name, centre, size, Quat::Euler(0, yaw, 0));
    g->AddComponent<BoxCollider>();
    ++colliders_;
    return g;
}

void WorldParts::Tree(Transform* parent, Vec3 base, float height, int variant, bool conifer) {
    float trunkH = height * (conifer ? 0.3f : 0.45f);
    float trunkW = 0.18f + height * 0.03f;
    // Not solid: trees and lamps stand off the road, and hundreds of small
    // colliders would cost every physics step more than they give.
    Shape(parent, "Trunk", "cylinder", base + Vec3{0, trunkH * 0.5f, 0}, {trunkW, trunkH, trunkW},
          {}, look_.Get("trunk"));
    if (conifer) {
        float w = height * 0.36f;
        Shape(parent, "Crown", "sphere", base + Vec3{0, trunkH + (height - trunkH) * 0.45f, 0},
              {w, height - trunkH * 0.6f, w}, {}, look_.Get("conifer"));
    } else {
        // The width is 0.42, 0.50 or 0.58 of the height by variant. At height 10 the trunk is 4.5
        // and the crown, centred at 7 and 5.8 high, reaches from 4.1 to 9.9, so it overlaps the
        // trunk top.
        float w = height * (0.42f + 0.08f * static_cast<float>(variant % 3));
        Shape(parent, "Crown", "sphere", base + Vec3{0, trunkH + height * 0.25f, 0},
              {w, height * 0.58f, w}, {0, static_cast<float>(variant * 37 % 180), 0},
              look_.Leaves(variant));
    }
}

void WorldParts::Shrub(Transform* parent, Vec3 base, float height, int variant) {
    float w = height * 0.8f;
    // Centred at 0.4 of its height, the bush sinks a tenth of it into the ground, so its round
    // underside does not hover.
    Shape(parent, "Bush", "sphere", base + Vec3{0, height * 0.4f, 0}, {w, height, w},
          {0, static_cast<float>(variant * 37 % 180), 0}, look_.Leaves(variant));
}

void WorldParts::Lamp(Transform* parent, Vec3 base, float heading) {
    const float h = 6.5f;
    Shape(parent, "LampPole", "cylinder", base + Vec3{0, h * 0.5f, 0}, {0.18f, h, 0.18f}, {},
          look_.Get("lamp_pole"));
    Vec3 reach = ForwardOf(heading);
    GameObject* head = Box(parent, "LampHead", base + reach * 0.8f + Vec3{0, h - 0.05f, 0},
                           {0.36f, 0.16f, 1.7f}, heading, look_.Get("lamp_head"));
    if (look_.night()) {
        GameObject* l = GameObject::Create("LampLight");
        // The light hangs beside the head, not under it: the head's stretched scale would distort
        // this offset, which is given in root space. Taking the head's parent also covers a null
        // parent argument.
        l->transform()->SetParent(head->transform()->parent(), false);
        l->transform()->setLocalPosition(base + reach * 1.4f + Vec3{0, h - 0.4f, 0});
        auto* light = l->AddComponent<Light>();
        light->type = LightType::Point;
        light->color = {1, 0.84f, 0.58f, 1};
        light->intensity = 1.6f;
        light->range = 17;
        light->shadows = false;
        ++lights_;
    }
}

void WorldParts::Walkable(Vec3 centre, Vec2 size, float yaw, int area) {
    NavMeshRect r;
    r.center = centre;
    r.size = size;
    r.yaw = yaw;
    r.area = area;
    walkable_.push_back(r);
}

void WorldParts::Obstacle(Vec3 centre, Vec3 size, float yaw) {
    NavMeshBox b;
    b.center = centre;
    b.size = size;
    b.yaw = yaw;
    obstacles_.push_back(b);
}

}  // namespace kb
