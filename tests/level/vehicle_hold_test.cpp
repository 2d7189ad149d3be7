// Holding the bus: the strongest held reason decides, and releasing one reason
// never undoes another.
#include <gtest/gtest.h>

#include "level/VehicleHold.h"

namespace {

// One call replayed on the hold; a release uses only the reason, so its effect is left as {}.
struct Step {
    const char* reason;
    bool hold;  // false: release
    kb::HoldEffect effect;
};

TEST(VehicleHoldTest, TheStrongestHeldReasonDecides) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        float drag;
        bool kinematic, controlsHidden, pauseHidden;
    };
    // Values run drag, kinematic, controls hidden, pause hidden, the same order as the
    // expectations in each case.
    const kb::HoldEffect stop{50, false, true, false};
    // Weaker drag than the stop but it also hides pause: held together they must give drag 50 and
    // pause hidden, so the drag is the maximum while a flag set by either reason counts.
    const kb::HoldEffect end{10, false, true, true};
    // A drag of -1 asks for no drag of its own: held alone, this reason must leave freeDrag, not
    // -1.
    const kb::HoldEffect pause{-1, false, true, true};
    const kb::HoldEffect finish{-1, true, false, false};
    const Case cases[] = {
        {"nothing held", {}, kb::VehicleHold::freeDrag, false, false, false},
        {"a stop", {{"stop", true, stop}}, 50, false, true, false},
        {"pause resumed during a stop keeps the stop",
         {{"stop", true, stop}, {"hud", true, pause}, {"hud", false, {}}},
         50,
         false,
         true,
         false},
        {"the stop released during the pause keeps the pause",
         {{"stop", true, stop}, {"hud", true, pause}, {"stop", false, {}}},
         kb::VehicleHold::freeDrag,
         false,
         true,
         true},
        {"largest drag wins", {{"end", true, end}, {"stop", true, stop}}, 50, false, true, true},
        {"a reason held again replaces its effect",
         {{"end", true, end}, {"end", true, {-1, false, true, true}}},
         kb::VehicleHold::freeDrag,
         false,
         true,
         true},
        {"releasing what is not held changes nothing",
         {{"finish", true, finish}, {"stop", false, {}}},
         kb::VehicleHold::freeDrag,
         true,
         false,
         false},
        {"everything released",
         {{"stop", true, stop}, {"stop", false, {}}},
         0.01f,
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh hold per case, so no reason leaks into the next one.
        kb::VehicleHold h;
        // Only the state after the last step is compared, not the ones in between.
        for (const Step& s : c.steps) {
            if (s.hold)
                h.Hold(s.reason, s.effect);
            else
                h.Release(s.reason);
        }
        EXPECT_FLOAT_EQ(h.drag(), c.drag);
        EXPECT_EQ(h.kinematic(), c.kinematic);
        EXPECT_EQ(h.controlsHidden(), c.controlsHidden);
        EXPECT_EQ(h.pauseHidden(), c.pauseHidden);
    }
}

TEST(VehicleHoldTest, DescribeNamesTheHeldReasons) {
    kb::VehicleHold h;
    EXPECT_EQ(h.Describe(), "none");
    h.Hold("stop", {50});
    h.Hold("end", {10});
    // "stop" was held first yet comes second, so the text does not follow the order of the Hold
    // calls.
    EXPECT_EQ(h.Describe(), "end,stop");
}

}  // namespace
