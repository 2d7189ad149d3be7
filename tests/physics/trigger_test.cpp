// Trigger volumes and solid contacts: enter/stay/exit with the other's tag,
// exact overlap, removal while inside, handlers that throw or destroy.
#include <stdexcept>

#include "physics_fixture.h"
#include "platform/log.h"

using namespace kb;
using namespace kbtest;

namespace {

struct Crossing : PhysicsTest {
    GameObject* stop = nullptr;
    Recorder* stopLog = nullptr;
    GameObject* bus = nullptr;
    Recorder* busLog = nullptr;
    Rigidbody* busBody = nullptr;

    void SetUp() override {
        PhysicsTest::SetUp();
        stop = Make("Stop", {10, 1, 0}, "BusStop");
        Box(stop, {4, 2, 4}, true);
        stopLog = stop->AddComponent<Recorder>();
        bus = Make("Bus", {0, 1, 0}, "Player");
        Box(bus, {1, 1, 1});
        busBody = Body(bus, 1, true);
        busLog = bus->AddComponent<Recorder>();
    }
    // Moves the bus by its Transform along x, 0.25 m per step.
    void Drive(int steps) {
        for (int i = 0; i < steps; ++i) {
            bus->transform()->Translate({0.25f, 0, 0});
            Steps(1);
        }
    }
};

}  // namespace

TEST_F(Crossing, EnterStayExitOncePerCrossingWithTags) {
    Drive(80);  // from x = 0 to x = 20, through the stop spanning 8..12
    EXPECT_EQ(stopLog->Count("TriggerEnter:Player"), 1);
    EXPECT_EQ(stopLog->Count("TriggerExit:Player"), 1);
    EXPECT_EQ(busLog->Count("TriggerEnter:BusStop"), 1);
    EXPECT_EQ(busLog->Count("TriggerExit:BusStop"), 1);
    // Inside for the steps the 1 m box overlaps the 4 m volume: about 5 m at 0.25 m a step.
    int stays = stopLog->Count("TriggerStay:Player");
    EXPECT_GE(stays, 17);
    EXPECT_LE(stays, 21);
    EXPECT_EQ(busLog->Count("TriggerStay:BusStop"), stays);
    // Order: enter, stays, exit.
    ASSERT_FALSE(stopLog->log.empty());
    EXPECT_EQ(stopLog->log.front(), "TriggerEnter:Player");
    EXPECT_EQ(stopLog->log.back(), "TriggerExit:Player");
    EXPECT_TRUE(busLog->collisions.empty());
}

// Hears a touch begin and end, with no stay handler of its own.
struct EntersAndExits : Component {
    int enters = 0, exits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

// Stays are only made for pairs where some component may have a stay handler;
// a handler that arrives in the middle of a touch hears the rest of it, and
// the enter and exit reach every side as before.
TEST_F(Crossing, StaysReachTheirHandlersEvenOneAddedDuringTheTouch) {
    Object::Destroy(busLog);
    auto* counter = stop->AddComponent<EntersAndExits>();
    Object::Destroy(stopLog);
    Drive(44);  // the bus's front at 11.5: inside the stop since about step 28
    ASSERT_EQ(counter->enters, 1);
    auto* late = stop->AddComponent<Recorder>();
    Drive(36);  // out again by x = 20
    EXPECT_EQ(counter->enters, 1);
    EXPECT_EQ(counter->exits, 1);
    EXPECT_EQ(late->Count("TriggerEnter:Player"), 0);
    EXPECT_EQ(late->Count("TriggerExit:Player"), 1);
    // The bus stays inside until its back passes x = 12.5 (step 50): the steps
    // from the handler's arrival to then.
    EXPECT_GE(late->Count("TriggerStay:Player"), 4);
    EXPECT_LE(late->Count("TriggerStay:Player"), 7);
}

TEST_F(Crossing, ABodyOfSeveralCollidersEntersOnce) {
    GameObject* rear = Make("Rear", {0, 0, 0}, "Untagged");
    rear->transform()->SetParent(bus->transform(), false);
    rear->transform()->setLocalPosition({-1, 0, 0});
    Box(rear, {1, 1, 1});
    Box(bus, {0.5f, 0.5f, 0.5f});  // a second collider on the body's own object
    Drive(80);
    EXPECT_EQ(stopLog->Count("TriggerEnter:Player"), 1);
    EXPECT_EQ(stopLog->Count("TriggerExit:Player"), 1);
    EXPECT_EQ(stopLog->Count("TriggerEnter:Untagged"), 0);
}

TEST_F(Crossing, DeactivatedInsideExitsOnceAndReentersWhenBack) {
    Drive(36);  // x = 9, inside
    ASSERT_EQ(stopLog->Count("TriggerEnter:Player"), 1);
    bus->SetActive(false);
    // The exit is heard at once, not a step later.
    EXPECT_EQ(stopLog->Count("TriggerExit:Player"), 1);
    Steps(5);
    EXPECT_EQ(stopLog->Count("TriggerExit:Player"), 1);
    EXPECT_EQ(busLog->Count("TriggerExit:BusStop"), 0) << "an inactive object hears nothing";
    size_t before = stopLog->log.size();
    Steps(3);
    EXPECT_EQ(stopLog->log.size(), before) << "nothing while the bus is away";
    bus->SetActive(true);
    Steps(1);
    EXPECT_EQ(stopLog->Count("TriggerEnter:Player"), 2);
    Drive(60);
    EXPECT_EQ(stopLog->Count("TriggerExit:Player"), 2);
}

TEST_F(Crossing, DisablingTheTriggerColliderEndsThePairOnce) {
    Drive(36);
    stop->GetComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(busLog->Count("TriggerExit:BusStop"), 1);
    // The stop's object is still active, so its own components hear the end too.
    EXPECT_EQ(stopLog->Count("TriggerExit:Player"), 1);
    Drive(4);
    EXPECT_EQ(busLog->Count("TriggerExit:BusStop"), 1);
    EXPECT_EQ(busLog->Count("TriggerStay:BusStop"), stopLog->Count("TriggerStay:Player"));
}

TEST_F(Crossing, DestroyedInsideExitsOnceAndHearsNothingMore) {
    Drive(36);
    Object::Destroy(bus);
    Steps(1);  // destruction at the end of this frame
    EXPECT_EQ(stopLog->Count("TriggerExit:Player"), 1);
    Steps(3);
    EXPECT_EQ(stopLog->Count("TriggerExit:Player"), 1);
}

namespace {

// A coin that destroys itself when the player touches it (and counts what it hears).
class Coin : public Component {
  public:
    explicit Coin(int* counter) : heard(*counter) {}
    int& heard;
    void OnTriggerEnter(Collider&) override {
        ++heard;
        Object::Destroy(gameObject());
    }
    void OnTriggerStay(Collider&) override { ++heard; }
    void OnTriggerExit(Collider&) override { ++heard; }
};

class Thrower : public Component {
  public:
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

}  // namespace

TEST_F(Crossing, ObjectDestroyedByItsHandlerIsOutOfTheNextStepOfTheSameFrame) {
    GameObject* coin = Make("Coin", {5, 1, 0}, "Coins");
    coin->AddComponent<SphereCollider>()->isTrigger = true;
    int heard = 0;
    coin->AddComponent<Coin>(&heard);
    for (int i = 0; i < 20; ++i) bus->transform()->Translate({0.25f, 0, 0});  // x = 5: on the coin
    engine.Frame(3 * kDt);  // three fixed steps before the frame's destruction
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(busLog->Count("TriggerEnter:Coins"), 1);
    EXPECT_EQ(busLog->Count("TriggerStay:Coins"), 0);
    EXPECT_EQ(busLog->Count("TriggerExit:Coins"), 1);
}

TEST_F(Crossing, AHandlerThatThrowsIsLoggedAndOthersStillHear) {
    MemoryLogSink logs;
    stop->AddComponent<Thrower>();
    auto* second = stop->AddComponent<Recorder>();
    Drive(80);
    EXPECT_TRUE(logs.Contains("OnTriggerEnter"));
    EXPECT_TRUE(logs.Contains("boom"));
    EXPECT_EQ(second->Count("TriggerEnter:Player"), 1);
    EXPECT_EQ(second->Count("TriggerExit:Player"), 1);
}

TEST_F(PhysicsTest, TriggerOverlapIsExactNotBoundingBoxes) {
    GameObject* zone = Make("Zone", {0, 0, 0}, "stand");
    auto* sphere = zone->AddComponent<SphereCollider>();
    sphere->radius = 1;
    sphere->isTrigger = true;
    Recorder* zoneLog = zone->AddComponent<Recorder>();
    GameObject* probe = Make("Probe", {0.8f, 0.8f, 0.8f}, "Player");
    Box(probe, {0.2f, 0.2f, 0.2f});
    Body(probe, 1, true);
    Steps(3);
    // The bounding boxes overlap, the shapes do not (nearest corner 1.21 from the centre).
    Vec3 zl = sphere->boundsMin(), zh = sphere->boundsMax();
    Vec3 pl = probe->GetComponent<BoxCollider>()->boundsMin(),
         ph = probe->GetComponent<BoxCollider>()->boundsMax();
    ASSERT_TRUE(zl.x < ph.x && pl.x < zh.x && zl.y < ph.y && pl.y < zh.y && zl.z < ph.z &&
                pl.z < zh.z);
    EXPECT_TRUE(zoneLog->log.empty());
    probe->transform()->setPosition({0.55f, 0.55f, 0.55f});  // corner 0.78 from the centre
    Steps(1);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Player"), 1);
}

TEST_F(PhysicsTest, PairsWithoutAnyBodyDoNotReport) {
    GameObject* zone = Make("Zone", {0, 0, 0}, "Waypoint");
    Box(zone, {2, 2, 2}, true);
    Recorder* zoneLog = zone->AddComponent<Recorder>();
    GameObject* wall = Make("Wall", {0.5f, 0, 0});
    Box(wall, {1, 1, 1});
    GameObject* other = Make("Other", {-0.5f, 0, 0});
    Box(other, {1, 1, 1}, true);
    Steps(3);
    EXPECT_TRUE(zoneLog->log.empty());
    // A kinematic body makes a trigger report another trigger.
    Body(other, 1, true);
    Steps(1);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Untagged"), 1);
}

TEST_F(PhysicsTest, CollisionBetweenTwoDynamicBoxes) {
    GameObject* a = Make("A", {0, 5, 0}, "TrafficCar");
    Box(a, {1, 1, 1});
    Rigidbody* ra = Body(a);
    ra->useGravity = false;
    Recorder* la = a->AddComponent<Recorder>();
    GameObject* b = Make("B", {3, 5, 0}, "Player");
    Box(b, {1, 1, 1});
    Rigidbody* rb = Body(b);
    rb->useGravity = false;
    Recorder* lb = b->AddComponent<Recorder>();
    ra->setVelocity({4, 0, 0});
    Steps(40);
    ASSERT_EQ(la->Count("CollisionEnter:Player"), 1);
    ASSERT_EQ(lb->Count("CollisionEnter:TrafficCar"), 1);
    const Collision& ca = la->collisions.front();
    EXPECT_EQ(ca.gameObject, b);
    EXPECT_EQ(ca.rigidbody, rb);
    EXPECT_EQ(ca.collider, b->GetComponent<BoxCollider>());
    EXPECT_NEAR(ca.relativeVelocity.x, 4, 0.2f);
    ASSERT_GT(ca.contactCount(), 0);
    EXPECT_LT(ca.GetContact(0).normal.x, -0.9f) << "normal points from the other towards this";
    const Collision& cb = lb->collisions.front();
    EXPECT_NEAR(cb.relativeVelocity.x, -4, 0.2f);
    EXPECT_GT(cb.GetContact(0).normal.x, 0.9f);
    // B was pushed on: momentum went across.
    EXPECT_GT(rb->velocity().x, 1.f);
    // Pull them apart: one exit each.
    b->transform()->setPosition({50, 5, 0});
    rb->setVelocity({});
    ra->setVelocity({});
    Steps(2);
    EXPECT_EQ(la->Count("CollisionExit:Player"), 1);
    EXPECT_EQ(lb->Count("CollisionExit:TrafficCar"), 1);
    EXPECT_EQ(la->Count("TriggerEnter:Player"), 0);
}

TEST_F(PhysicsTest, RestingOnTheGroundStaysInContact) {
    Ground();
    GameObject* g = Make("Crate", {0, 0.5f, 0}, "hurdle");
    Box(g, {1, 1, 1});
    Body(g);
    Recorder* log = g->AddComponent<Recorder>();
    Steps(100);
    EXPECT_EQ(log->Count("CollisionEnter:Untagged"), 1);
    EXPECT_EQ(log->Count("CollisionExit:Untagged"), 0);
    EXPECT_GE(log->Count("CollisionStay:Untagged"), 90);
}

// A trigger riding on a kinematic body moved with MovePosition is where the
// body is in the same step, not a step behind.
TEST_F(PhysicsTest, TriggerOnAMovedKinematicBodyKeepsUp) {
    GameObject* post = Make("Post", {5, 0, 0}, "Finish");
    Box(post, {1, 1, 1});
    GameObject* car = Make("Car", {0, 0, 0}, "Player");
    Rigidbody* rb = Body(car, 1, true);
    GameObject* nose = Make("Nose", {0, 0, 0}, "Untagged");
    nose->transform()->SetParent(car->transform(), false);
    nose->AddComponent<SphereCollider>()->isTrigger = true;
    Recorder* log = nose->AddComponent<Recorder>();
    Steps(2);
    rb->MovePosition({5, 0, 0});
    Steps(1);
    EXPECT_EQ(log->Count("TriggerEnter:Finish"), 1);
    EXPECT_EQ(car->transform()->position(), (Vec3{5, 0, 0}));
}

// A persistent object standing in a level trigger when the level goes hears the
// exit once, and nothing more after.
TEST_F(Crossing, SceneChangeEndsPairsOfSurvivors) {
    Drive(36);
    Object::DontDestroyOnLoad(bus);
    engine.ResetActiveScene("Next");
    EXPECT_EQ(busLog->Count("TriggerExit:BusStop"), 1);
    size_t heard = busLog->log.size();
    Drive(8);
    EXPECT_EQ(busLog->log.size(), heard);
}

// A bus halted at a station falls asleep; the station still hears it stay every
// step (the refill counts those steps).
TEST_F(PhysicsTest, SleepingBodyKeepsStayingInATrigger) {
    Ground();
    GameObject* station = Make("Station", {0, 1, 0}, "Untagged");
    Box(station, {6, 2, 14}, true);
    Recorder* log = station->AddComponent<Recorder>();
    GameObject* bus = Make("Bus", {0, 0, 0}, "Player");
    Box(bus, {2.5f, 3, 12})->center = {0, 1.5f, 0};
    Rigidbody* rb = Body(bus, 12000);
    Steps(300);
    ASSERT_TRUE(rb->IsSleeping());
    EXPECT_EQ(log->Count("TriggerEnter:Player"), 1);
    EXPECT_EQ(log->Count("TriggerStay:Player"), 299);
    EXPECT_EQ(log->Count("TriggerExit:Player"), 0);
}
