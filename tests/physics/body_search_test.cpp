// A collider belongs to the nearest registered body on its object or above
// it; an object whose only body is switched off is passed over. The world
// looks only at objects that hold a registered body, so each case checks that
// the right body (or none) is found: the collider falls with a dynamic body it
// belongs to and stays put when it is static.
#include <string>

#include "physics_fixture.h"
#include "tests/support/case_name.h"

using namespace kb;
using namespace kbtest;

namespace {

struct Case {
    const char* name;
    bool bodyOnTop, bodyInMiddle, middleBodyOn, colliderOnTop;
    bool falls;
};

const Case kCases[] = {
    {"on the body's own object", true, false, false, true, true},
    {"two levels below the body", true, false, false, false, true},
    {"below a body switched off, under one that is on", true, true, false, false, true},
    {"below a body that is on", false, true, true, false, true},
    {"no body anywhere", false, false, false, false, false},
    {"only a body switched off", false, true, false, false, false},
};

class BodySearchTest : public PhysicsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(BodySearchTest, AColliderMovesWithTheBodyItBelongsTo) {
    const Case& c = GetParam();
    GameObject* top = Make("Top", {0, 10, 0});
    GameObject* middle = Make("Middle", {0, 0, 0});
    middle->transform()->SetParent(top->transform(), false);
    GameObject* leaf = Make("Leaf", {0, 0, 0});
    leaf->transform()->SetParent(middle->transform(), false);
    // Unrelated bodies elsewhere, so the search has others to pass over.
    for (int i = 0; i < 3; ++i) Body(Make("Elsewhere", {100.f + 10 * i, 0, 0}), 1, true);
    if (c.bodyOnTop) Body(top);
    if (c.bodyInMiddle) Body(middle)->setEnabled(c.middleBodyOn);
    BoxCollider* box = Box(c.colliderOnTop ? top : leaf, {1, 1, 1});
    Steps(2);
    const float before = box->boundsMin().y;
    Steps(30);
    const float drop = before - box->boundsMin().y;
    if (c.falls)
        EXPECT_GT(drop, 0.5f) << c.name;
    else
        EXPECT_NEAR(drop, 0.f, 1e-5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Owners, BodySearchTest, ::testing::ValuesIn(kCases), kbtest::CaseName());

}  // namespace
