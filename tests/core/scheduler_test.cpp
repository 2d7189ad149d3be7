// Named scheduled calls: scaled time, stable order, cancellation, and the rule
// that a call scheduled during a pass waits for the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace {

// Schedules operations by name on Timer components and records each call that runs. Timer's
// operations append a text of label, operation and frame number to this shared list, so order and
// timing can be read from it afterwards. The tests schedule, advance the engine frame by frame and
// compare the list. It outlives each fixture, so SetUp empties it.
std::vector<std::string> g_calls;

class Timer : public kb::Component {
    KB_TYPE(Timer, kb::Component)
  public:
    std::string label = "t";
    void A() { g_calls.push_back(label + ".A@" + std::to_string(kb::Time::frameCount())); }
    void B() { g_calls.push_back(label + ".B@" + std::to_string(kb::Time::frameCount())); }
    // Schedules itself again at once: must not run twice in one pass.
    void Chain() {
        g_calls.push_back(label + ".Chain@" + std::to_string(kb::Time::frameCount()));
        Invoke("Chain", 0);
    }
};
KB_REFLECT(Timer) {
    // Invoke finds its target by these strings, so a method that is missing here cannot be
    // scheduled.
    t.op("A", &Timer::A).op("B", &Timer::B).op("Chain", &Timer::Chain);
}

class SchedulerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_calls.clear();
        engine.ResetActiveScene("T");
        timer = kb::GameObject::Create("timer")->AddComponent<Timer>();
    }
    // The time scale is changed through a static call, so it is set back to 1 even when a test
    // stops early.
    void TearDown() override { kb::Time::setTimeScale(1); }
    kb::Engine engine;
    Timer* timer = nullptr;
};

TEST_F(SchedulerTest, DelayFollowsScaledTimeAtEachTimeScale) {
    struct Case {
        float timeScale;
        int framesOfTenthSecond;  // frames of 0.1 s unscaled after which a 1 s delay has run
    };
    // The frame count is 1 s divided by the scaled step. At 0.03 a frame adds 0.003 s, so 333
    // frames reach 0.999 s and frame 334 reaches 1.002 s.
    for (Case c : {Case{1, 10}, Case{0.5f, 20}, Case{0.03f, 334}}) {
        SCOPED_TRACE(c.timeScale);
        g_calls.clear();
        kb::Time::setTimeScale(c.timeScale);
        timer->Invoke("A", 1.0f);
        // Stops one frame short and then runs one more, so a call that is early or late by a
        // single frame is caught.
        for (int i = 0; i < c.framesOfTenthSecond - 1; ++i) engine.Frame(0.1f);
        EXPECT_TRUE(g_calls.empty());
        engine.Frame(0.1f);
        EXPECT_EQ(g_calls.size(), 1u);
    }
}

TEST_F(SchedulerTest, NothingRunsWhilePausedAndTheRestRunsAfter) {
    timer->Invoke("A", 0.5f);
    engine.Frame(0.25f);
    kb::Time::setTimeScale(0);
    engine.RunFor(10, 0.1f);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(timer->IsInvoking("A"));
    kb::Time::setTimeScale(1);
    // The second half of the delay: 0.25 s ran before the pause, and the 10 s at scale 0 counted
    // for nothing. Quarters are exact in binary, so the sum is exactly 0.5.
    engine.Frame(0.25f);
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(SchedulerTest, EqualDueTimesRunInTheOrderScheduled) {
    auto* other = kb::GameObject::Create("other")->AddComponent<Timer>();
    other->label = "o";
    // The order mixes the two components and puts B before A, so sorting by name or grouping by
    // object would not pass.
    timer->Invoke("B", 0.2f);
    other->Invoke("A", 0.2f);
    timer->Invoke("A", 0.2f);
    engine.RunFor(0.3f, 0.1f);
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0].substr(0, 3), "t.B");
    EXPECT_EQ(g_calls[1].substr(0, 3), "o.A");
    EXPECT_EQ(g_calls[2].substr(0, 3), "t.A");
}

TEST_F(SchedulerTest, ACallAddedDuringAPassRunsInTheNextFrame) {
    timer->Invoke("Chain", 0);
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    engine.Frame(0.1f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"t.Chain@1", "t.Chain@2", "t.Chain@3"}));
}

TEST_F(SchedulerTest, RepeatingCallsKeepTheirPeriodUntilCancelledByName) {
    timer->InvokeRepeating("A", 0.5f, 1.0f);
    timer->Invoke("B", 10.f);
    engine.RunFor(2.6f, 0.1f);  // due at 0.5, 1.5, 2.5
    EXPECT_EQ(g_calls.size(), 3u);
    timer->CancelInvoke("A");
    EXPECT_FALSE(timer->IsInvoking("A"));
    EXPECT_TRUE(timer->IsInvoking("B"));
    // Covers the times 3.5, 4.5 and 5.5 at which A would have run again. B is due at 10 s and is
    // not reached.
    engine.RunFor(3, 0.1f);
    EXPECT_EQ(g_calls.size(), 3u);
    timer->CancelInvoke();
    EXPECT_FALSE(timer->IsInvoking());
}

TEST_F(SchedulerTest, DestroyedTargetNeverRunsAndUnknownOperationIsLogged) {
    timer->Invoke("A", 0.5f);
    kb::Object::Destroy(timer->gameObject());
    engine.RunFor(1, 0.1f);
    EXPECT_TRUE(g_calls.empty());

    kb::MemoryLogSink sink;
    auto* fresh = kb::GameObject::Create("fresh")->AddComponent<Timer>();
    fresh->Invoke("NoSuchOp", 0);
    // The unknown name is turned down inside Invoke: nothing is queued, and the log line is there
    // without any frame having run.
    EXPECT_FALSE(fresh->IsInvoking());
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0], "Trying to Invoke method: Timer.NoSuchOp couldn't be called.");
}

}  // namespace
