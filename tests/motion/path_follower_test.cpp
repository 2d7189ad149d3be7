// Paths and the follower: walking speed, the pose along the way, one arrival
// with the exact final pose, the enabled switch, new paths, splines, paths on
// moving objects, and paths that are empty or go away.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "platform/log.h"
#include "platform/path_follower.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace {

using kb::Vec3;

// Checks how a follower moves along a path by stepping the engine in tenths of a second and
// comparing the result with positions worked out by hand. PathOf builds waypoints as child
// objects, Walker makes a switched-off follower with a Seat beside it, and the test enables it and
// runs Frames. On arrival the follower calls "sitstate" by name, and the Seat counts the call. The
// fixture's seat pointer refers to the latest Walker's Seat, so a test that still needs an earlier
// one copies the pointer first.
class Seat : public kb::Component {
    KB_TYPE(Seat, kb::Component)
  public:
    int sat = 0;
    // Taken inside the operation, so a test can tell whether the follower had set its last
    // position before calling.
    Vec3 poseWhenSat;
    void sitstate() {
        ++sat;
        poseWhenSat = transform()->position();
    }
};
KB_REFLECT(Seat) {
    t.op("sitstate", &Seat::sitstate);
}

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class PathFollowerTest : public ::testing::Test {
  protected:
    PathFollowerTest() { engine.ResetActiveScene("T"); }
    // Ten frames make one second at time scale 1, so a walker at speed 2 covers 0.2 units per
    // frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.1f);
    }
    // A path object whose children are the points, each facing `yaw` degrees.
    kb::SplinePath* PathOf(const std::vector<Vec3>& points, kb::Transform* parent = nullptr) {
        auto* go = kb::GameObject::Create("Pickpath");
        if (parent) go->transform()->SetParent(parent, false);
        for (size_t i = 0; i < points.size(); ++i) {
            auto* p = kb::GameObject::Create("p" + std::to_string(i));
            p->transform()->SetParent(go->transform(), false);
            p->transform()->setLocalPosition(points[i]);
            // Yaw grows by 30 degrees per waypoint (0, 30, 60 and so on), so a test can tell which
            // rotations the follower blends.
            p->transform()->setLocalEulerAngles({0, 30.f * static_cast<float>(i), 0});
        }
        return go->AddComponent<kb::SplinePath>();
    }
    kb::SplineFollower* Walker(kb::SplinePath* path, float speed) {
        auto* go = kb::GameObject::Create("Passenger");
        seat = go->AddComponent<Seat>();
        auto* f = go->AddComponent<kb::SplineFollower>();
        // Off until the test enables it, so path, speed and operation are in place before the walk
        // begins.
        f->setEnabled(false);
        f->path = path;
        f->speed = speed;
        f->arriveOperation = "sitstate";
        return f;
    }
    kb::Engine engine;
    Seat* seat = nullptr;
};

TEST_F(PathFollowerTest, WalksAtItsSpeedFacingTheWayAndArrivesOnceOnTheLastWaypoint) {
    kb::SplinePath* path = PathOf({{0, 0, 0}, {3, 0, 0}, {3, 0, 4}});
    EXPECT_EQ(path->waypointCount(), 3);
    // The legs are 3 and 4 units, so at 2 units per second the walk takes 3.5 s, or 35 frames.
    EXPECT_FLOAT_EQ(path->length(), 7.f);
    kb::SplineFollower* f = Walker(path, 2.f);
    int heard = 0;
    f->AddArriveListener([&](kb::SplineFollower& who) {
        ++heard;
        EXPECT_EQ(&who, f);
        EXPECT_EQ(seat->sat, 0);  // C++ listeners hear it before the bound operation
    });
    Frames(2);
    ExpectNear(f->transform()->position(), {0, 0, 0});  // off: stands still
    f->setEnabled(true);
    Frames(10);  // 1 s at 2 units/s
    ExpectNear(f->transform()->position(), {2, 0, 0});
    ExpectNear(f->transform()->forward(), {1, 0, 0});
    EXPECT_NEAR(f->progress(), 2.f / 7.f, 1e-5f);
    Frames(20);  // 3 s: round the corner, 3 units up the second leg
    ExpectNear(f->transform()->position(), {3, 0, 3});
    ExpectNear(f->transform()->forward(), {0, 0, 1});
    EXPECT_EQ(seat->sat, 0);
    EXPECT_TRUE(f->walking());
    Frames(4);  // 3.4 s: 6.8 of 7
    EXPECT_EQ(seat->sat, 0);
    Frames(1);
    EXPECT_EQ(seat->sat, 1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(seat->poseWhenSat, (Vec3{3, 0, 4}));  // the pose is final before the notice
    EXPECT_TRUE(f->arrived());
    EXPECT_FLOAT_EQ(f->progress(), 1.f);
    Frames(20);
    EXPECT_EQ(seat->sat, 1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(f->transform()->position(), (Vec3{3, 0, 4}));
}

TEST_F(PathFollowerTest, WaypointOrientationEndsOnTheLastWaypointsRotation) {
    kb::SplinePath* path = PathOf({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}});
    kb::SplineFollower* f = Walker(path, 1.f);
    f->orientation = kb::SplineFollower::Orientation::Waypoints;
    f->setEnabled(true);
    Frames(10);  // half-way along the first segment: 15 degrees
    EXPECT_NEAR(kb::Angle(f->transform()->rotation(), kb::Quat::Euler(0, 15, 0)), 0.f, 0.05f);
    Frames(40);
    EXPECT_EQ(seat->sat, 1);
    EXPECT_NEAR(kb::Angle(f->transform()->rotation(), path->GetWaypoint(2).rotation), 0.f, 1e-3f);
    EXPECT_EQ(f->transform()->position(), path->GetWaypoint(2).position);
}

TEST_F(PathFollowerTest, SwitchingOnAgainOrANewPathStartsFromTheBeginning) {
    kb::SplinePath* a = PathOf({{0, 0, 0}, {1, 0, 0}});
    kb::SplinePath* b = PathOf({{10, 0, 0}, {10, 0, 1}});
    kb::SplineFollower* f = Walker(a, 1.f);
    f->setEnabled(true);
    ExpectNear(f->transform()->position(), {0, 0, 0});
    // One unit at 0.1 per frame needs ten frames; the eleventh covers rounding in the summed
    // steps, which could leave the tenth just short.
    Frames(11);
    EXPECT_EQ(seat->sat, 1);
    f->setEnabled(false);
    f->setEnabled(true);  // walks the same path again
    ExpectNear(f->transform()->position(), {0, 0, 0});
    Frames(11);
    EXPECT_EQ(seat->sat, 2);
    Frames(1);
    // A new path while on: straight to its start, then along it.
    f->path = b;
    // Assigning the field takes effect in the next frame, which places the walker at the start
    // without a step along the path; the five frames after it then give 0.5.
    Frames(1);
    ExpectNear(f->transform()->position(), {10, 0, 0});
    Frames(5);
    ExpectNear(f->transform()->position(), {10, 0, 0.5f});
    // SetPath moves the walker at once: the position is checked with no frame in between.
    f->SetPath(a);
    ExpectNear(f->transform()->position(), {0, 0, 0});
    EXPECT_FALSE(f->arrived());
}

TEST_F(PathFollowerTest, CatmullRomPassesThroughEveryWaypointAndEndsExactly) {
    kb::SplinePath* path = PathOf({{0, 0, 0}, {2, 0, 2}, {4, 0, 0}, {6, 0, 2}});
    path->interpolation = kb::SplinePath::Interpolation::CatmullRom;
    // Each leg spans 2 by 2, about 2.83 units, so the three straight legs add up to about 8.49.
    // The curve must be longer than that but stay under about 10.18.
    const float chord = 3 * std::sqrt(8.f);
    EXPECT_GT(path->length(), chord);
    EXPECT_LT(path->length(), chord * 1.2f);
    // Each waypoint lies on the curve at its arc length.
    const auto& s = path->samples();
    // The sampled points must include the waypoints themselves; sampling that stepped over one
    // would let a walker cut past it.
    for (int w = 0; w < 4; ++w) {
        bool found = false;
        for (const Vec3& p : s.points)
            found = found || kb::Distance(p, path->GetWaypoint(w).position) < 1e-5f;
        EXPECT_TRUE(found) << w;
    }
    Vec3 pos, tangent;
    path->Evaluate(0, pos, tangent);
    EXPECT_GT(kb::Dot(tangent, Vec3{1, 0, 1}.normalized()), 0.95f);  // leaves along the first leg
    kb::SplineFollower* f = Walker(path, 3.f);
    f->setEnabled(true);
    float walked = 0;
    Vec3 last = f->transform()->position();
    while (seat->sat == 0 && walked < 100) {
        Frames(1);
        walked += kb::Distance(last, f->transform()->position());
        last = f->transform()->position();
    }
    EXPECT_EQ(seat->sat, 1);
    EXPECT_EQ(f->transform()->position(), (Vec3{6, 0, 2}));
    // The straight step between two frames cuts the curve slightly, so the sum comes out a little
    // under the length; hence the 1 percent.
    EXPECT_NEAR(walked, path->length(), path->length() * 0.01f);
}

TEST_F(PathFollowerTest, PathOnAMovingBusCarriesTheWalkWithIt) {
    auto* bus = kb::GameObject::Create("Bus");
    bus->transform()->setPosition({100, 0, 0});
    bus->transform()->setEulerAngles({0, 90, 0});  // the bus faces +x: local +z is world +x
    kb::SplinePath* path = PathOf({{0, 0, 0}, {0, 0, 4}}, bus->transform());
    kb::SplineFollower* f = Walker(path, 1.f);
    f->setEnabled(true);
    Frames(10);
    ExpectNear(f->transform()->position(), {101, 0, 0});
    // The move is along world z; in the bus's own axes it would push the path along x instead. Ten
    // frames later the walker is 2 units along the path, and its position follows from where the
    // bus is now: x is 100 + 2, z is 5.
    bus->transform()->Translate({0, 0, 5});
    Frames(10);
    ExpectNear(f->transform()->position(), {102, 0, 5});
    Frames(20);
    ExpectNear(seat->poseWhenSat, {104, 0, 5});
}

TEST_F(PathFollowerTest, ListedWaypointsAreLocalToThePathObject) {
    auto* go = kb::GameObject::Create("Droppath");
    go->transform()->setPosition({0, 1, 0});
    auto* path = go->AddComponent<kb::SplinePath>();
    path->useChildren = false;
    path->waypoints = {{{0, 0, 0}, kb::Quat::identity()}, {{0, 0, 2}, kb::Quat::Euler(0, 180, 0)}};
    EXPECT_EQ(path->waypointCount(), 2);
    EXPECT_EQ(path->GetWaypoint(1).position, (Vec3{0, 1, 2}));
    EXPECT_EQ(path->GetWaypoint(5).position, Vec3{});  // out of range: an identity pose
    // Read from an object file too.
    std::string err;
    ASSERT_TRUE(kb::ReadFields(kb::SplinePath::StaticType(), path,
                               kb::json::parse(R"({"interpolation": "CatmullRom",
                                   "waypoints": [{"position": [0,0,0], "rotation": [0,0,0]},
                                                 {"position": [4,0,0], "rotation": [0,90,0]}]})"),
                               nullptr, err))
        << err;
    EXPECT_EQ(path->interpolation, kb::SplinePath::Interpolation::CatmullRom);
    // The list just read replaces the earlier one: the length goes from 2 to 4, which for two
    // waypoints is the straight line even with CatmullRom.
    EXPECT_FLOAT_EQ(path->length(), 4.f);
    EXPECT_FALSE(kb::ReadFields(kb::SplinePath::StaticType(), path,
                                kb::json::parse(R"({"interpolation": "Bezier"})"), nullptr, err));
}

TEST_F(PathFollowerTest, MissingEmptyOrVanishingPathsNeverRaiseAnArrival) {
    kb::MemoryLogSink log;
    // No path at all.
    kb::SplineFollower* none = Walker(nullptr, 1.f);
    // The next Walker call overwrites seat, so this one is saved for the check below.
    Seat* noneSeat = seat;
    none->setEnabled(true);
    // A path with no waypoints.
    kb::SplineFollower* empty = Walker(PathOf({}), 1.f);
    Seat* emptySeat = seat;
    empty->setEnabled(true);
    // A path removed mid-walk.
    kb::SplinePath* doomed = PathOf({{0, 0, 0}, {5, 0, 0}});
    kb::SplineFollower* f = Walker(doomed, 1.f);
    f->setEnabled(true);
    Frames(10);
    kb::Object::Destroy(doomed->gameObject());
    Frames(60);
    EXPECT_EQ(noneSeat->sat + emptySeat->sat + seat->sat, 0);
    EXPECT_FALSE(f->walking());
    // The wide tolerance leaves room for one more step of 0.1 before the destroyed path is
    // dropped.
    ExpectNear(f->transform()->position(), {1, 0, 0}, 0.11f);
    // A single waypoint is reached at once; paused time does not walk.
    kb::SplineFollower* one = Walker(PathOf({{7, 0, 7}}), 1.f);
    one->setEnabled(true);
    Frames(1);
    EXPECT_EQ(seat->sat, 1);
    EXPECT_EQ(one->transform()->position(), (Vec3{7, 0, 7}));
    kb::SplineFollower* paused = Walker(PathOf({{0, 0, 0}, {1, 0, 0}}), 1.f);
    paused->setEnabled(true);
    // At normal scale these 30 frames would cover 3 units, three times the path's length, and
    // arrive.
    kb::Time::setTimeScale(0);
    Frames(30);
    // The time scale is global, so it is put back before the walk below and for tests that run
    // later.
    kb::Time::setTimeScale(1);
    EXPECT_EQ(paused->distance(), 0.f);
    // An operation name that nothing answers is reported.
    paused->arriveOperation = "sitDown";
    Frames(11);
    EXPECT_TRUE(
        log.Contains("SplineFollower on 'Passenger': no operation 'sitDown' on 'Passenger'"));
}

}  // namespace
