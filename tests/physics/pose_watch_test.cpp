// The pose watch tells a collider whether anything on the way to its root
// changed since it last read its pose. Its nodes are shared between siblings
// and compared once per pass, so each case below checks that sharing never
// hides a change from one of them: a sibling reading late, a change between
// two passes, a new parent, a Transform seen for the first time, a trim.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/physics/pose_watch.h"
#include "tests/support/case_name.h"

using namespace kb;
using kb::physics_detail::PoseWatch;

namespace {

struct Watched {
    int slot = -1;
    uint32_t generation = 0;
    uint64_t readPass = 0;
};

// True when `w` must read its pose again; marks it read in this pass.
bool Stale(PoseWatch& pw, Watched& w, const Transform* t) {
    int n = pw.NodeOf(t, w.slot, w.generation);
    bool stale = pw.ChangedAt(n, t) > w.readPass;
    w.readPass = pw.pass();
    return stale;
}

struct Scene {
    GameObject* root;
    GameObject* group;
    GameObject* a;
    GameObject* b;
    GameObject* other;
};

struct Case {
    const char* name;
    void (*change)(Scene& s, PoseWatch& pw);
    bool aStale, bStale;  // after the change, at the next pass
};

const Case kCases[] = {
    {"nothing", [](Scene&, PoseWatch&) {}, false, false},
    {"group moved",
     [](Scene& s, PoseWatch&) {
         s.group->transform()->setLocalPosition({1, 0, 0});
     },
     true, true},
    {"root turned",
     [](Scene& s, PoseWatch&) {
         s.root->transform()->setLocalRotation(Quat::Euler({0, 30, 0}));
     },
     true, true},
    {"root scaled",
     [](Scene& s, PoseWatch&) {
         s.root->transform()->setLocalScale({1, 2, 1});
     },
     true, true},
    {"one sibling moved",
     [](Scene& s, PoseWatch&) {
         s.a->transform()->setLocalPosition({0, 3, 0});
     },
     true, false},
    {"sibling reparented",
     [](Scene& s, PoseWatch&) { s.b->transform()->SetParent(s.other->transform(), false); }, false,
     true},
    {"moved and put back before the pass",
     [](Scene& s, PoseWatch&) {
         s.group->transform()->setLocalPosition({5, 0, 0});
         s.group->transform()->setLocalPosition({0, 0, 0});
     },
     false, false},
    // The nodes are dropped: everything is read afresh, nothing is missed.
    {"trimmed",
     [](Scene&, PoseWatch& pw) {
         pw.Trim(0);
         for (int i = 0; i < 300; ++i) {
             GameObject* g = GameObject::Create("filler");
             int slot = -1;
             uint32_t gen = 0;
             pw.NodeOf(g->transform(), slot, gen);
         }
         pw.Trim(0);
     },
     true, true},
};

class PoseWatchTest : public ::testing::TestWithParam<Case> {
  protected:
    Engine engine;
    void SetUp() override { engine.ResetActiveScene("T"); }
};

TEST_P(PoseWatchTest, EverySiblingSeesEachChangeAboveIt) {
    const Case& c = GetParam();
    Scene s{GameObject::Create("root"), GameObject::Create("group"), GameObject::Create("a"),
            GameObject::Create("b"), GameObject::Create("other")};
    s.group->transform()->SetParent(s.root->transform(), false);
    s.a->transform()->SetParent(s.group->transform(), false);
    s.b->transform()->SetParent(s.group->transform(), false);
    PoseWatch pw;
    Watched wa, wb;
    pw.BeginPass();
    EXPECT_TRUE(Stale(pw, wa, s.a->transform())) << c.name << ": first look";
    pw.BeginPass();
    EXPECT_FALSE(Stale(pw, wa, s.a->transform())) << c.name;
    // b is first seen a pass after a: its nodes above are a's, already compared.
    EXPECT_TRUE(Stale(pw, wb, s.b->transform())) << c.name << ": b's first look";

    c.change(s, pw);
    pw.BeginPass();
    // a looks first, so b meets nodes compared in this pass already.
    EXPECT_EQ(Stale(pw, wa, s.a->transform()), c.aStale) << c.name << ": a";
    EXPECT_EQ(Stale(pw, wb, s.b->transform()), c.bStale) << c.name << ": b";

    // The change is told once: at the pass after, both stand still.
    pw.BeginPass();
    EXPECT_FALSE(Stale(pw, wa, s.a->transform())) << c.name << ": a again";
    EXPECT_FALSE(Stale(pw, wb, s.b->transform())) << c.name << ": b again";
}

// A change made after one sibling looked in this pass reaches the other
// sibling in the next pass, not never.
TEST_F(PoseWatchTest, AChangeInsideAPassIsSeenAtTheNext) {
    GameObject* group = GameObject::Create("group");
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->transform()->SetParent(group->transform(), false);
    b->transform()->SetParent(group->transform(), false);
    PoseWatch pw;
    Watched wa, wb;
    pw.BeginPass();
    Stale(pw, wa, a->transform());
    Stale(pw, wb, b->transform());
    pw.BeginPass();
    EXPECT_FALSE(Stale(pw, wa, a->transform()));
    group->transform()->setLocalPosition({0, 0, 4});
    EXPECT_FALSE(Stale(pw, wb, b->transform())) << "compared already in this pass";
    pw.BeginPass();
    EXPECT_TRUE(Stale(pw, wa, a->transform()));
    EXPECT_TRUE(Stale(pw, wb, b->transform()));
}

INSTANTIATE_TEST_SUITE_P(Changes, PoseWatchTest, ::testing::ValuesIn(kCases), kbtest::CaseName());

}  // namespace
