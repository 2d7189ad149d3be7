// Rigid bodies: the drag rule, gravity, freezing, kinematic pushing, teleports
// and bit-identical repeat runs.
#include <cmath>
#include <cstring>

#include "physics_fixture.h"

using namespace kb;
using namespace kbtest;

namespace {

float Speed(Rigidbody* rb) {
    return rb->velocity().length();
}

// A 12 t city bus: 2.5 x 3 x 12 m box, standing on the ground.
Rigidbody* MakeBus(Vec3 pos) {
    GameObject* g = GameObject::Create("Bus");
    g->setTag("Player");
    g->transform()->setPosition(pos);
    auto* box = g->AddComponent<BoxCollider>();
    box->size = {2.5f, 3, 12};
    box->center = {0, 1.5f, 0};
    auto* rb = g->AddComponent<Rigidbody>();
    rb->mass = 12000;
    return rb;
}

}  // namespace

// The rule itself: with nothing else acting, each step multiplies the speed by
// 1 / (1 + drag * dt), whatever the mass.
TEST_F(PhysicsTest, DragFollowsTheWrittenRuleForAnyMass) {
    for (float mass : {1.f, 12000.f}) {
        GameObject* g = Make("Probe", {0, 10, 0});
        Box(g, {1, 1, 1});
        Rigidbody* rb = Body(g, mass);
        rb->useGravity = false;
        rb->drag = 3;
        rb->setVelocity({10, 0, 0});
        Steps(25);
        float expected = 10;
        for (int i = 0; i < 25; ++i) expected *= 1.f / (1.f + 3 * kDt);
        EXPECT_FLOAT_EQ(rb->velocity().x, expected) << "mass " << mass;
        Object::Destroy(g);
        Steps(1);
    }
}

// The three drag values the game uses, on a 12 t bus rolling at 72 km/h on a
// flat road: 50 halts it within about a second, 10 halts it, 0.01 hardly
// matters (compared with the bus rolling with no drag at all).
TEST_F(PhysicsTest, DragValuesOfTheGameOnARollingBus) {
    struct Row {
        float drag;
        float seconds;
        float maxSpeed;  // m/s after `seconds`, or negative: compare with no drag
    };
    const Row rows[] = {{50, 1.0f, 0.05f}, {10, 2.0f, 0.05f}, {0.01f, 1.0f, -1}};
    Ground();
    for (const Row& row : rows) {
        Rigidbody* bus = MakeBus({0, 0, 0});
        Rigidbody* reference = MakeBus({50, 0, 0});
        Steps(5);  // settle on the road
        bus->setVelocity({0, 0, 20});
        reference->setVelocity({0, 0, 20});
        bus->drag = row.drag;
        Steps(static_cast<int>(std::lround(row.seconds / kDt)));
        if (row.maxSpeed >= 0) {
            EXPECT_LT(Speed(bus), row.maxSpeed) << "drag " << row.drag;
            EXPECT_GT(Speed(reference), 5.f) << "friction alone must not stop it this fast";
        } else {
            // At most about 1 % of the speed lost to drag in a second.
            EXPECT_GT(Speed(bus), Speed(reference) * 0.985f) << "drag " << row.drag;
            EXPECT_LT(Speed(bus), Speed(reference)) << "drag must act at all";
        }
        Object::Destroy(bus->gameObject());
        Object::Destroy(reference->gameObject());
        Steps(1);
    }
}

TEST_F(PhysicsTest, BodyFallsUnderGravityAndRestsOnStaticGround) {
    GameObject* g = Make("Ball", {0, 10, 0});
    g->AddComponent<SphereCollider>()->radius = 0.5f;
    Rigidbody* rb = Body(g);
    rb->drag = 0;
    const int n = 20;
    Steps(n);
    // Semi-implicit Euler: v += g dt, then x += v dt.
    float g9 = 9.81f;
    EXPECT_NEAR(rb->velocity().y, -g9 * kDt * n, 1e-3f);
    EXPECT_NEAR(g->transform()->position().y, 10 - g9 * kDt * kDt * n * (n + 1) / 2.f, 1e-3f);
    EXPECT_EQ(rb->position().y, g->transform()->position().y);

    Ground();
    Steps(200);
    EXPECT_NEAR(g->transform()->position().y, 0.5f, 0.05f);
    EXPECT_LT(Speed(rb), 0.05f);
}

TEST_F(PhysicsTest, GravitySettingAndUseGravity) {
    GameObject* a = Make("A", {0, 10, 0});
    Box(a, {1, 1, 1});
    Rigidbody* ra = Body(a);
    GameObject* b = Make("B", {5, 10, 0});
    Box(b, {1, 1, 1});
    Rigidbody* rbNo = Body(b);
    rbNo->useGravity = false;
    Physics::setGravity({0, 0, 5});
    EXPECT_EQ(Physics::gravity(), (Vec3{0, 0, 5}));
    Steps(10);
    EXPECT_NEAR(ra->velocity().z, 5 * kDt * 10, 1e-4f);
    EXPECT_NEAR(ra->velocity().y, 0, 1e-6f);
    EXPECT_EQ(rbNo->velocity(), Vec3{});
    EXPECT_EQ(b->transform()->position(), (Vec3{5, 10, 0}));
}

// Each row: the flags, then which position axes and whether rotation may change
// while the body is thrown with spin under gravity.
TEST_F(PhysicsTest, FrozenAxesStayPut) {
    using RC = RigidbodyConstraints;
    struct Row {
        RC flags;
        bool moveX, moveY, moveZ, rotate;
    };
    const Row rows[] = {
        {RC::None, true, true, true, true},
        {RC::FreezePositionY, true, false, true, true},
        {RC::FreezePositionX | RC::FreezePositionZ, false, true, false, true},
        {RC::FreezeRotation, true, true, true, false},
        {RC::FreezeAll, false, false, false, false},
    };
    for (const Row& row : rows) {
        GameObject* g = Make("Thrown", {0, 20, 0});
        Box(g, {1, 2, 3});
        Rigidbody* rb = Body(g);
        rb->constraints = row.flags;
        rb->setVelocity({2, 3, -4});
        rb->setAngularVelocity({1, 2, 3});
        Vec3 p0 = g->transform()->position();
        Quat q0 = g->transform()->rotation();
        Steps(25);
        Vec3 p = g->transform()->position();
        int flags = static_cast<int>(row.flags);
        EXPECT_EQ(p.x != p0.x, row.moveX) << flags;
        EXPECT_EQ(p.y != p0.y, row.moveY) << flags;
        EXPECT_EQ(p.z != p0.z, row.moveZ) << flags;
        EXPECT_EQ(!(g->transform()->rotation() == q0), row.rotate) << flags;
        if (!row.moveY) {
            EXPECT_EQ(rb->velocity().y, 0.f) << flags;
        }
        if (!row.rotate) {
            EXPECT_EQ(rb->angularVelocity(), Vec3{}) << flags;
        }
        Object::Destroy(g);
        Steps(1);
    }
}

TEST_F(PhysicsTest, KinematicBodyPushesADynamicOneAndIsNotPushed) {
    Ground();
    GameObject* crate = Make("Crate", {3, 0.5f, 0});
    Box(crate, {1, 1, 1});
    Body(crate, 50);
    GameObject* pusher = Make("Pusher", {0, 0.6f, 0});
    Box(pusher, {1, 1, 1});
    Rigidbody* kin = Body(pusher, 1, true);
    Steps(5);
    for (int i = 1; i <= 150; ++i) {  // 2 m/s along +x for 3 s
        kin->MovePosition({2.f * kDt * i, 0.6f, 0});
        Steps(1);
    }
    // The pusher arrived where it was sent, moving at the speed it was moved at;
    // the crate went ahead of it.
    EXPECT_NEAR(pusher->transform()->position().x, 6.f, 1e-4f);
    EXPECT_NEAR(kin->velocity().x, 2.f, 1e-3f);
    EXPECT_EQ(pusher->transform()->position().y, 0.6f);
    EXPECT_GT(crate->transform()->position().x, 6.5f);

    // Moving a kinematic body by its Transform pushes as well.
    for (int i = 1; i <= 50; ++i) {
        pusher->transform()->setPosition({6.f + 2.f * kDt * i, 0.6f, 0});
        Steps(1);
    }
    EXPECT_GT(crate->transform()->position().x, 8.5f);
}

TEST_F(PhysicsTest, KinematicSwitchStopsTheBodyAndReleasesItAtRest) {
    GameObject* g = Make("Bus", {0, 10, 0});
    Box(g, {1, 1, 1});
    Rigidbody* rb = Body(g);
    rb->setVelocity({5, 0, 0});
    Steps(5);
    rb->isKinematic = true;
    Steps(1);
    Vec3 held = g->transform()->position();
    Steps(20);
    EXPECT_EQ(g->transform()->position(), held);
    rb->isKinematic = false;
    Steps(1);
    EXPECT_EQ(rb->velocity().x, 0.f);
    EXPECT_LT(g->transform()->position().y, held.y);  // falls again
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsAndVelocitiesCanBeReset) {
    GameObject* g = Make("Bus", {0, 10, 0});
    Box(g, {1, 1, 1});
    Rigidbody* rb = Body(g);
    rb->setVelocity({5, 0, 0});
    rb->setAngularVelocity({0, 1, 0});
    Steps(10);
    g->transform()->setPosition({100, 50, 0});
    g->transform()->setRotation(Quat::Euler(0, 90, 0));
    rb->setVelocity({});
    rb->setAngularVelocity({});
    Steps(1);
    Vec3 p = g->transform()->position();
    EXPECT_EQ(p.x, 100.f);
    EXPECT_NEAR(p.y, 50 - 9.81f * kDt * kDt, 1e-4f);
    Quat q = g->transform()->rotation(), want = Quat::Euler(0, 90, 0);
    EXPECT_NEAR(q.y, want.y, 1e-5f);
    EXPECT_NEAR(q.w, want.w, 1e-5f);

    // The same through the body's own pose.
    rb->setPosition({-3, 7, 1});
    EXPECT_EQ(g->transform()->position(), (Vec3{-3, 7, 1}));
    EXPECT_EQ(rb->position(), (Vec3{-3, 7, 1}));
}

TEST_F(PhysicsTest, ForceModes) {
    struct Row {
        ForceMode mode;
        float expectedVx;  // after one step, mass 4, input 8 along x
    };
    const Row rows[] = {{ForceMode::Force, 8.f / 4 * kDt},
                        {ForceMode::Acceleration, 8.f * kDt},
                        {ForceMode::Impulse, 8.f / 4},
                        {ForceMode::VelocityChange, 8.f}};
    for (const Row& row : rows) {
        GameObject* g = Make("Box", {0, 10, 0});
        Box(g, {1, 1, 1});
        Rigidbody* rb = Body(g, 4);
        rb->useGravity = false;
        Steps(1);
        rb->AddForce({8, 0, 0}, row.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, row.expectedVx, 1e-5f) << static_cast<int>(row.mode);
        Steps(1);  // a force lasts one step; the velocity stays
        EXPECT_NEAR(rb->velocity().x, row.expectedVx, 1e-5f) << static_cast<int>(row.mode);
        Object::Destroy(g);
        Steps(1);
    }
}

TEST_F(PhysicsTest, SleepAndWakeUp) {
    GameObject* g = Make("Box", {0, 10, 0});
    Box(g, {1, 1, 1});
    Rigidbody* rb = Body(g);
    Steps(2);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    Vec3 p = g->transform()->position();
    Steps(10);
    EXPECT_EQ(g->transform()->position(), p);
    rb->WakeUp();
    Steps(10);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_LT(g->transform()->position().y, p.y);
}

namespace {

// A small pile-up: boxes dropped onto each other and a pushed row, scripted.
std::vector<float> ScriptedRun() {
    Engine engine;
    engine.ResetActiveScene("Run");
    engine.clock().fixedDeltaTime = kDt;
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {100, 1, 100};
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i) {
        GameObject* g = GameObject::Create("B");
        g->transform()->setPosition({0.3f * static_cast<float>(i % 3),
                                     1.f + 1.1f * static_cast<float>(i),
                                     0.2f * static_cast<float>(i % 2)});
        g->transform()->setRotation(Quat::Euler(7.f * static_cast<float>(i), 3, 0));
        if (i % 2)
            g->AddComponent<SphereCollider>()->radius = 0.45f;
        else
            g->AddComponent<BoxCollider>();
        auto* rb = g->AddComponent<Rigidbody>();
        rb->mass = 1 + static_cast<float>(i);
        bodies.push_back(rb);
    }
    std::vector<float> out;
    for (int f = 0; f < 150; ++f) {
        if (f == 60) bodies[3]->AddForce({300, 0, 50}, ForceMode::Impulse);
        engine.Frame(kDt);
        for (Rigidbody* rb : bodies) {
            Vec3 p = rb->transform()->position();
            Quat q = rb->transform()->rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
    }
    return out;
}

}  // namespace

TEST(PhysicsDeterminism, SameScriptGivesBitIdenticalPoses) {
    std::vector<float> a = ScriptedRun();
    std::vector<float> b = ScriptedRun();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // And something did move.
    EXPECT_NE(a[1], a[a.size() - 7 * 12 + 1]);
}

// Resting bodies fall asleep; what changes around them must still reach them.
TEST_F(PhysicsTest, SleepingBodiesNoticeTheirSurroundingsChange) {
    GameObject* ground = Ground();
    GameObject* g = Make("Crate", {0, 0.5f, 0}, "Player");
    Box(g, {1, 1, 1});
    Rigidbody* rb = Body(g);
    Steps(200);
    ASSERT_TRUE(rb->IsSleeping());
    // A trigger switched on around the sleeping crate reports it.
    GameObject* zone = Make("Zone", {0, 0.5f, 0}, "stand");
    Box(zone, {3, 3, 3}, true);
    auto* log = zone->AddComponent<Recorder>();
    Steps(1);
    EXPECT_EQ(log->Count("TriggerEnter:Player"), 1);
    // A trigger moved by its Transform away from it reports the exit.
    zone->transform()->setPosition({10, 0.5f, 0});
    Steps(1);
    EXPECT_EQ(log->Count("TriggerExit:Player"), 1);
    // The ground taken away: the crate falls.
    ground->SetActive(false);
    Steps(30);
    EXPECT_LT(g->transform()->position().y, -0.5f);
}

TEST_F(PhysicsTest, CentreOfMassAutomaticOrSet) {
    GameObject* g = Make("Bus", {10, 20, 0});
    Box(g, {2, 3, 10})->center = {0, 1.5f, 0};
    GameObject* roof = Make("Roof", {0, 0, 0});
    roof->transform()->SetParent(g->transform(), false);
    roof->transform()->setLocalPosition({0, 4, 0});
    Box(roof, {2, 1, 10});  // a third of the volume of the body box
    Rigidbody* rb = Body(g, 100);
    rb->useGravity = false;
    Steps(1);
    // Volume-weighted: (60 * 1.5 + 20 * 4) / 80 = 2.125 above the pivot.
    EXPECT_NEAR(rb->worldCenterOfMass().y, 22.125f, 1e-4f);
    // A push through the centre of mass does not turn the body; one above it does.
    rb->AddForceAtPosition({0, 0, 500}, rb->worldCenterOfMass(), ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().length(), 0, 1e-5f);
    EXPECT_NEAR(rb->velocity().z, 5, 1e-4f);
    Vec3 top = rb->worldCenterOfMass() + Vec3{0, 1, 0};
    EXPECT_GT(rb->GetPointVelocity(top).z, 4.99f);
    rb->AddForceAtPosition({0, 0, 500}, top, ForceMode::Impulse);
    Steps(1);
    EXPECT_GT(std::fabs(rb->angularVelocity().x), 0.01f);

    // A set centre of mass replaces the automatic one.
    rb->automaticCenterOfMass = false;
    rb->centerOfMass = {0, 0.5f, 0};
    rb->setAngularVelocity({});
    g->transform()->setRotation(Quat::identity());
    Steps(1);
    Vec3 pivot = g->transform()->position();
    EXPECT_NEAR(rb->worldCenterOfMass().y - pivot.y, 0.5f, 1e-4f);
}
