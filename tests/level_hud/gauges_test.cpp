// The gauges and the rules they carry: fuel bands with the low-fuel warning
// raised once per attempt, an empty tank failing the level, the speed text
// and needle in either unit, and the speed limit.
#include <gtest/gtest.h>

#include <algorithm>

#include "hud_fixture.h"

namespace {

using kb::HUDListner;

class GaugesTest : public kbtest::HudTest {
  protected:
    // Puts `fill` of the tank in and lets the bus report it.
    void Fuel(float fill) {
        bus->fuelTank = fill * bus->fuelTankCapacity;
        Frame();
    }
    bool Warned() const { return Shown(hud->Fuelwarning) && Shown(hud->watchvideorefuel); }
    bool Green() const { return hud->Fuelbar->color == hud->FuelFullColor; }
};

TEST_F(GaugesTest, FuelBandsRaiseTheLowFuelWarningOncePerAttempt) {
    Build();
    struct Step {
        float fill;
        bool warned, green, lowfuel;
    };
    for (Step s : {Step{0.8f, false, true, false}, Step{0.4f, false, false, false},
                   Step{0.2f, true, false, true}, Step{0.25f, true, false, true},
                   Step{0.95f, false, true, true},  // refuelled: the warning goes
                   Step{0.2f, false, false, true},  // a second drop warns no more
                   Step{0.005f, false, false, true}}) {
        SCOPED_TRACE(s.fill);
        Fuel(s.fill);
        EXPECT_NEAR(hud->Fuelbar->fillAmount, s.fill, 1e-3f);
        EXPECT_EQ(Warned(), s.warned);
        EXPECT_EQ(Green(), s.green);
        EXPECT_EQ(hud->lowfuel, s.lowfuel);
        EXPECT_FALSE(gc->levelFail);
    }
}

class EmptyTankTest : public GaugesTest, public testing::WithParamInterface<bool> {};

TEST_P(EmptyTankTest, FailsTheLevelThreeSecondsLaterWarnedOrNot) {
    const bool lowByDefault = GetParam();
    level->ByDefaultFuellow = lowByDefault;
    Build();
    Fuel(0.2f);
    EXPECT_EQ(Warned(), !lowByDefault);  // a level that starts low never warns
    Fuel(0);
    EXPECT_TRUE(gc->levelFail);
    // The failure shows its first panel, the revive offer, three seconds later.
    Run(2.9f);
    EXPECT_FALSE(Shown(hud->RevivePanel));
    Run(0.2f);
    EXPECT_TRUE(Shown(hud->RevivePanel));
    EXPECT_EQ(LogCount("LevelFail_Delay"), 1);  // the empty steps after it ask no more
}
INSTANTIATE_TEST_SUITE_P(LowByDefault, EmptyTankTest, testing::Bool());

TEST_F(GaugesTest, SpeedTextAndNeedleFollowTheBusInEitherUnit) {
    Build();
    hud->Setstatus_speed(47.6f);
    EXPECT_EQ(hud->Speed->text, "48");
    bus->StartEngine();
    hud->onpress_Gas();
    Run(4);
    ASSERT_GT(bus->speed, 5);
    EXPECT_EQ(hud->Speed->text, std::to_string(std::lround(bus->speed)));
    EXPECT_NEAR(hud->KMHNeedleRotation, bus->speed, 0.01f);
    float z = hud->KMHNeedle->localEulerAngles().z;
    EXPECT_NEAR(z - 360, -hud->KMHNeedleRotation, 0.05f);
    EXPECT_EQ(hud->SpeedUnit->text, "KM/H");

    kb::VehicleSettings::units = kb::SpeedUnits::MPH;
    Frame();
    EXPECT_NEAR(hud->KMHNeedleRotation, bus->speed * 0.62f, 0.01f);
    EXPECT_EQ(hud->Speed->text, std::to_string(std::lround(bus->speed * 0.62f)));
    EXPECT_EQ(hud->SpeedUnit->text, "MPH");
}

struct LimitCase {
    bool limit;
    float speed;
    bool fails;
};
class SpeedLimitTest : public GaugesTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(SpeedLimitTest, PassingEightyFailsOnlyWhereTheLevelHasASpeedLimit) {
    const LimitCase c = GetParam();
    level->IsSpeedLimit = c.limit;
    Build();
    EXPECT_EQ(Shown(hud->Speedlimitwarning), c.limit);
    hud->Setstatus_speed(c.speed);
    EXPECT_EQ(gc->levelFail, c.fails);
    Run(2.9f);
    EXPECT_FALSE(Shown(hud->RevivePanel));
    Run(0.2f);
    EXPECT_EQ(Shown(hud->RevivePanel), c.fails);  // the failure's first panel
}
INSTANTIATE_TEST_SUITE_P(Cases, SpeedLimitTest,
                         testing::Values(LimitCase{false, 85, false}, LimitCase{true, 79.9f, false},
                                         LimitCase{true, 80, false}, LimitCase{true, 85, true}),
                         [](const testing::TestParamInfo<LimitCase>& i) {
                             // Named by their values: the padding of the record
                             // would make the default names differ run to run.
                             int tenths = static_cast<int>(std::lround(i.param.speed * 10));
                             return std::string(i.param.limit ? "Limit" : "NoLimit") + "At" +
                                    std::to_string(tenths / 10) + "_" + std::to_string(tenths % 10);
                         });

TEST_F(GaugesTest, DrivingPastTheLimitFailsTheLevel) {
    level->IsSpeedLimit = true;
    Build();
    ASSERT_TRUE(kb::UI::Click(Find("MissionStatement")->path() + "/Window/Start"));
    StartEngine();
    Key("Gas", true);
    float below = 0;  // the fastest the bus went while the level still ran
    for (int i = 0; i < 2500 && !gc->levelFail; ++i) {
        below = std::max(below, bus->speed);
        Frame();
    }
    ASSERT_TRUE(gc->levelFail);
    EXPECT_GT(bus->speed, 80);  // failed as the bus went past 80 km/h ...
    EXPECT_LE(below, 80.5f);    // ... and not before
    Key("Gas", false);
    Run(3.1f);
    EXPECT_TRUE(Shown(hud->RevivePanel));
}

TEST_F(GaugesTest, CoinsLevelNumberAndTheBackKey) {
    Build();
    prefs().goldCoins = 1234;
    prefs().Set_LastSelectedLevelOfCurrentGameMode(2);
    hud->set_StatusLevelNo();
    Frame();
    EXPECT_EQ(hud->Earningtext->text, "1234");
    EXPECT_EQ(hud->LevelNo->text, "3");
    EXPECT_FALSE(Shown(hud->Quit_Panel));
    Key("Back", true);
    EXPECT_TRUE(Shown(hud->Quit_Panel));
    Key("Back", false);
}

}  // namespace
