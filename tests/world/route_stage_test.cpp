// A stage of the route's chain: done once the bus has stood in it long
// enough, which hands over to the next stage; moving, other vehicles and
// short stays do not count.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "platform/physics.h"
#include "world/RouteStage.h"

namespace {

class RouteStageTest : public ::testing::Test {
  protected:
    RouteStageTest() { engine.ResetActiveScene("Stage"); }

    // A 200 m long stage trigger along +z, the next stage inactive.
    kb::RouteStage* MakeStage() {
        next = kb::GameObject::Create("NextPoint");
        next->SetActive(false);
        kb::GameObject* g = kb::GameObject::Create("Point");
        auto* box = g->AddComponent<kb::BoxCollider>();
        box->isTrigger = true;
        box->size = {4, 4, 200};
        box->center = {0, 2, 90};
        auto* stage = g->AddComponent<kb::RouteStage>();
        stage->next = next;
        return stage;
    }
    // A bus-sized body floating at the stage's start, moving at `speed` along it.
    kb::Rigidbody* MakeBus(const std::string& tag, float speed) {
        kb::GameObject* bus = kb::GameObject::Create("Bus");
        bus->setTag(tag);
        bus->transform()->setPosition({0, 2, 0});
        bus->AddComponent<kb::BoxCollider>()->size = {2.5f, 3, 12};
        auto* rb = bus->AddComponent<kb::Rigidbody>();
        rb->useGravity = false;
        rb->mass = 12000;
        rb->setVelocity({0, 0, speed});
        return rb;
    }
    kb::Engine engine;
    kb::GameObject* next = nullptr;
};

TEST_F(RouteStageTest, OnlyTheBusStandingLongEnoughFinishesTheStage) {
    struct Case {
        const char* tag;
        float speed;
        float seconds;
        bool done;
    };
    const Case cases[] = {
        {"Player", 0, 3.5f, true},
        {"Player", 0, 2.5f, false},
        {"Player", 4, 3.5f, false},
        {"TrafficCar", 0, 3.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.speed) + " m/s for " +
                     std::to_string(c.seconds) + " s");
        engine.ResetActiveScene("Stage");
        kb::RouteStage* stage = MakeStage();
        MakeBus(c.tag, c.speed);
        engine.RunFor(c.seconds, 0.02f);
        EXPECT_EQ(stage->done, c.done);
        EXPECT_EQ(next->activeSelf(), c.done);
        EXPECT_EQ(stage->gameObject()->activeSelf(), !c.done);
    }
}

TEST_F(RouteStageTest, DrivingOffStartsTheWaitAfresh) {
    kb::RouteStage* stage = MakeStage();
    kb::Rigidbody* bus = MakeBus("Player", 0);
    engine.RunFor(2.f, 0.02f);
    EXPECT_GT(stage->held, 1.5f);
    bus->setVelocity({0, 0, 3});  // rolling on: the count drops
    engine.RunFor(0.5f, 0.02f);
    EXPECT_EQ(stage->held, 0);
    bus->setVelocity({0, 0, 0});
    engine.RunFor(2.f, 0.02f);
    EXPECT_FALSE(stage->done);  // 2 s of a fresh wait is not enough
    engine.RunFor(1.2f, 0.02f);
    EXPECT_TRUE(stage->done);
    EXPECT_TRUE(next->activeSelf());
}

}  // namespace
