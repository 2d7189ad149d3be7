// The pieces a world is built from: boxes and primitives with a material and,
// when solid, a collider; trees and street lamps; and the walkable rectangles
// and obstacles the world's navigation mesh is built from.
//
// What must stay true: everything is made under the one root given, in the
// root's local space, and nothing wakes while the root is inactive, so a
// builder can make a whole world and wake it (colliders, lights, the mesh)
// in one activation. A solid piece's collider is the piece's own box.
#pragma once

#include <string>
#include <vector>

#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/render.h"
#include "world/WorldLook.h"

namespace kb {

class WorldParts {
  public:
    WorldParts(Transform* root, const WorldLook& look) : root_(root), look_(look) {}
    const WorldLook& look() const { return look_; }
    Transform* root() const { return root_; }

    // An empty child of the root that groups pieces of one kind.
    Transform* Group(const std::string& name);
    // A box `size` across (x), high (y) and deep (z), centred at `centre`,
    // turned by `yaw` degrees about the vertical.
    GameObject* Box(Transform* parent, const std::string& name, Vec3 centre, Vec3 size, float yaw,
                    Material* m, bool solid = false);
    // Any primitive ("cylinder", "sphere", "plane"), scaled and turned by Euler angles.
    GameObject* Shape(Transform* parent, const std::string& name, const std::string& mesh,
                      Vec3 centre, Vec3 scale, Vec3 euler, Material* m, bool solid = false);
    // A gable roof on walls `width` along the ridge and `depth` across, whose
    // top is at `wallTop`; the ridge runs along `yaw`'s local x.
    void Gable(Transform* parent, Vec3 wallTop, float width, float depth, float yaw, float rise,
               Material* m);
    // An invisible solid box (a merged collider under many visual pieces).
    GameObject* Solid(Transform* parent, const std::string& name, Vec3 centre, Vec3 size,
                      float yaw);
    // A tree standing at `base`: a trunk and a crown, `height` tall.
    void Tree(Transform* parent, Vec3 base, float height, int variant, bool conifer = false);
    // A round shrub in one piece, `height` tall: one draw instead of a tree's two.
    void Shrub(Transform* parent, Vec3 base, float height, int variant);
    // A street lamp at `base` whose head reaches out towards `heading`; a
    // point light at night.
    void Lamp(Transform* parent, Vec3 base, float heading);

    // Walkable ground and obstacles for the navigation mesh (root space).
    void Walkable(Vec3 centre, Vec2 size, float yaw, int area = 0);
    void Obstacle(Vec3 centre, Vec3 size, float yaw);
    std::vector<NavMeshRect>& walkable() { return walkable_; }
    std::vector<NavMeshBox>& obstacles() { return obstacles_; }

    int renderers() const { return renderers_; }
    int colliders() const { return colliders_; }
    int lights() const { return lights_; }

  private:
    GameObject* Piece(Transform* parent, const std::string& name, Vec3 centre, Vec3 scale,
                      Quat rotation);
    Transform* root_;
    WorldLook look_;
    std::vector<NavMeshRect> walkable_;
    std::vector<NavMeshBox> obstacles_;
    int renderers_ = 0, colliders_ = 0, lights_ = 0;
};

// A small deterministic sequence: the same seed and index give the same value
// in 0..1 on every machine.
float Hash01(unsigned seed, int index, int salt);

}  // namespace kb
