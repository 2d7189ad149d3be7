// A collider without a body follows every Transform above it: the world does
// not read the pose of an unchanged chain again, so each way a chain can
// change (a parent or grandparent moved, turned or scaled, a new parent, a
// move undone before the step) must still reach the world's copy, and an
// untouched chain must stay where it was.
#include <string>

#include "physics_fixture.h"
#include "tests/support/case_name.h"

using namespace kb;
using namespace kbtest;

namespace {

struct Case {
    const char* name;
    bool trigger;
    void (*change)(Transform* grand, Transform* parent, Transform* self, Transform* other);
    Vec3 center;  // where the collider's box stands after the change
    float size;   // its edge after the change
};

const Case kCases[] = {
    {"untouched", false, [](Transform*, Transform*, Transform*, Transform*) {}, {10, 0, 0}, 1},
    {"parent moved",
     false,
     [](Transform*, Transform* p, Transform*, Transform*) {
         p->setLocalPosition({10, 0, 5});
     },
     {10, 0, 5},
     1},
    {"grandparent moved",
     false,
     [](Transform* g, Transform*, Transform*, Transform*) {
         g->setLocalPosition({0, 0, -7});
     },
     {10, 0, -7},
     1},
    {"grandparent turned", false,
     [](Transform* g, Transform*, Transform*, Transform*) {
         g->setLocalRotation(Quat::Euler({0, 90, 0}));
     },
     Quat::Euler({0, 90, 0}) * Vec3{10, 0, 0}, 1},
    {"grandparent scaled",
     false,
     [](Transform* g, Transform*, Transform*, Transform*) {
         g->setLocalScale({2, 2, 2});
     },
     {20, 0, 0},
     2},
    {"reparented",
     false,
     [](Transform*, Transform*, Transform* s, Transform* o) { s->SetParent(o, false); },
     {-20, 0, 30},
     1},
    {"moved, stepped, put back",
     false,
     [](Transform* g, Transform*, Transform*, Transform*) {
         g->setLocalPosition({0, 0, 9});
         Engine::current()->Frame(kDt);
         g->setLocalPosition({0, 0, 0});
     },
     {10, 0, 0},
     1},
    {"trigger, parent moved",
     true,
     [](Transform*, Transform* p, Transform*, Transform*) {
         p->setLocalPosition({10, 0, 5});
     },
     {10, 0, 5},
     1},
    {"trigger, grandparent moved",
     true,
     [](Transform* g, Transform*, Transform*, Transform*) {
         g->setLocalPosition({0, 0, -7});
     },
     {10, 0, -7},
     1},
    {"trigger, untouched",
     true,
     [](Transform*, Transform*, Transform*, Transform*) {},
     {10, 0, 0},
     1},
};

class PoseFollowTest : public PhysicsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PoseFollowTest, ColliderPoseAndRaysFollowTheChain) {
    const Case& c = GetParam();
    GameObject* grand = Make("Grand", {0, 0, 0});
    GameObject* parent = Make("Parent", {0, 0, 0});
    parent->transform()->SetParent(grand->transform(), false);
    parent->transform()->setLocalPosition({10, 0, 0});
    GameObject* self = Make("Self", {0, 0, 0}, "box");
    self->transform()->SetParent(parent->transform(), false);
    GameObject* other = Make("Other", {-20, 0, 30});
    BoxCollider* box = Box(self, {1, 1, 1}, c.trigger);
    // Two steps first, so that the pose is read once and then left unread.
    Steps(2);
    ASSERT_NEAR(box->boundsMin().x, 9.5f, 1e-4f);

    const Vec3 before{10, 0, 0};
    c.change(grand->transform(), parent->transform(), self->transform(), other->transform());
    Steps(1);

    const float h = c.size / 2;
    const Vec3 lo = box->boundsMin(), hi = box->boundsMax();
    EXPECT_NEAR(lo.x, c.center.x - h, 1e-4f) << c.name;
    EXPECT_NEAR(lo.y, c.center.y - h, 1e-4f) << c.name;
    EXPECT_NEAR(lo.z, c.center.z - h, 1e-4f) << c.name;
    EXPECT_NEAR(hi.x, c.center.x + h, 1e-4f) << c.name;
    EXPECT_NEAR(hi.y, c.center.y + h, 1e-4f) << c.name;
    EXPECT_NEAR(hi.z, c.center.z + h, 1e-4f) << c.name;

    const auto q = QueryTriggerInteraction::Collide;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.center + Vec3{0, 10, 0}, {0, -1, 0}, hit, 100, ~0, q)) << c.name;
    EXPECT_EQ(hit.collider, box) << c.name;
    EXPECT_NEAR(hit.point.y, c.center.y + h, 1e-4f) << c.name;
    if (Distance(before, c.center) > 2 * c.size) {
        RaycastHit stale;
        EXPECT_FALSE(Physics::Raycast(before + Vec3{0, 10, 0}, {0, -1, 0}, stale, 100, ~0, q))
            << c.name << ": still hit where it stood";
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, PoseFollowTest, ::testing::ValuesIn(kCases), kbtest::CaseName());

}  // namespace
