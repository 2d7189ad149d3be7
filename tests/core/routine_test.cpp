// Timed step lists: each kind of wait, stopping by name, and stopping when the
// object is deactivated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace {

class Door : public kb::Component {
    KB_TYPE(Door, kb::Component)
  public:
    std::vector<std::string> steps;
    bool flag = false;
    kb::Routine OpenThenClose() {
        steps.push_back("open");
        co_await kb::WaitForSeconds{2};
        steps.push_back("close");
    }
    kb::Routine Realtime() {
        co_await kb::WaitForSecondsRealtime{1};
        steps.push_back("real");
    }
    kb::Routine Frames() {
        // The frame number is part of the step, so the test sees in which frame each half ran.
        steps.push_back("f" + std::to_string(kb::Time::frameCount()));
        co_await kb::NextFrame{};
        steps.push_back("f" + std::to_string(kb::Time::frameCount()));
    }
    kb::Routine Until() {
        // The lambda captures this, so the condition reads the Door's current flag each time it is
        // evaluated.
        co_await kb::WaitUntil{[this] { return flag; }};
        steps.push_back("until");
    }
    kb::Routine Inner() {
        co_await kb::WaitForSeconds{1};
        steps.push_back("inner");
    }
    kb::Routine Outer() {
        // Waits for Inner to finish, so "inner" is listed before "outer".
        co_await Inner();
        steps.push_back("outer");
    }
    kb::Routine Throws() {
        co_await kb::NextFrame{};
        throw std::runtime_error("bad step");
    }
};
KB_REFLECT(Door) {}

class RoutineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.ResetActiveScene("T");
        door = kb::GameObject::Create("door")->AddComponent<Door>();
    }
    // The time scale is set through a static call and not on the engine member, so it is put back
    // to 1 for the next test.
    void TearDown() override { kb::Time::setTimeScale(1); }
    kb::Engine engine;
    Door* door = nullptr;
};

TEST_F(RoutineTest, RunsToTheFirstWaitAtOnceThenWaitsScaledTime) {
    door->StartCoroutine(door->OpenThenClose());
    EXPECT_EQ(door->steps, (std::vector<std::string>{"open"}));
    // 1.9 s stays short of the 2 s wait; the 0.2 s that follow bring the total to 2.1 s.
    engine.RunFor(1.9f, 0.1f);
    EXPECT_EQ(door->steps.size(), 1u);
    engine.RunFor(0.2f, 0.1f);
    EXPECT_EQ(door->steps, (std::vector<std::string>{"open", "close"}));
}

TEST_F(RoutineTest, PauseHoldsScaledWaitsButNotRealtimeOnes) {
    door->StartCoroutine(door->OpenThenClose());
    door->StartCoroutine(door->Realtime());
    kb::Time::setTimeScale(0);
    // At scale 0 these 5 s add nothing to the scaled wait but end the 1 s realtime one. The door
    // still needs its full 2 s afterwards, hence 2.1 s more.
    engine.RunFor(5, 0.1f);
    EXPECT_EQ(door->steps, (std::vector<std::string>{"open", "real"}));
    kb::Time::setTimeScale(1);
    engine.RunFor(2.1f, 0.1f);
    EXPECT_EQ(door->steps.back(), "close");
}

TEST_F(RoutineTest, NextFrameConditionAndNestedRoutines) {
    engine.Frame(0.1f);  // frame 1
    door->StartCoroutine(door->Frames());
    engine.Frame(0.1f);
    // "f1" was written by StartCoroutine itself, before the second frame ran.
    EXPECT_EQ(door->steps, (std::vector<std::string>{"f1", "f2"}));

    door->steps.clear();
    door->StartCoroutine(door->Until());
    door->StartCoroutine(door->Outer());
    // After 0.5 s the flag is still false and Inner is halfway through its 1 s. The next 0.6 s
    // bring Inner to 1.1 s.
    engine.RunFor(0.5f, 0.1f);
    EXPECT_TRUE(door->steps.empty());
    door->flag = true;
    engine.RunFor(0.6f, 0.1f);
    EXPECT_EQ(door->steps, (std::vector<std::string>{"until", "inner", "outer"}));
}

TEST_F(RoutineTest, StoppingByNameAllOrDeactivationEndsTheRoutine) {
    struct Case {
        const char* how;
    };
    for (const char* how : {"name", "all", "deactivate", "destroy"}) {
        SCOPED_TRACE(how);
        engine.ResetActiveScene("T");
        door = kb::GameObject::Create("door")->AddComponent<Door>();
        door->StartCoroutine("OpenThenClose", door->OpenThenClose());
        // One frame passes first, so the routine is stopped while it waits.
        engine.Frame(0.1f);
        // In the "destroy" case door no longer points to a live object. The reference tells this,
        // and steps is read only while it holds.
        kb::Ref<Door> ref(door);
        std::string h = how;
        if (h == "name") door->StopCoroutine("OpenThenClose");
        if (h == "all") door->StopAllCoroutines();
        if (h == "deactivate") door->gameObject()->SetActive(false);
        if (h == "destroy") kb::Object::Destroy(door->gameObject());
        engine.RunFor(3, 0.1f);
        // Activating the object again must not resume the old routine: the next 3 s would be
        // enough for its 2 s wait.
        if (h == "deactivate") door->gameObject()->SetActive(true);
        engine.RunFor(3, 0.1f);
        if (ref) {
            EXPECT_EQ(door->steps, (std::vector<std::string>{"open"}));
        }
    }
}

TEST_F(RoutineTest, AThrowingStepIsLoggedAndEndsOnlyThatRoutine) {
    kb::MemoryLogSink sink;
    door->StartCoroutine(door->Throws());
    // Started after the throwing routine and due later, so "close" shows that the exception did
    // not stop the others.
    door->StartCoroutine(door->OpenThenClose());
    engine.RunFor(2.2f, 0.1f);
    EXPECT_TRUE(sink.Contains("bad step"));
    EXPECT_EQ(door->steps.back(), "close");
}

}  // namespace
