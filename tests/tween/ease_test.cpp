// Ease curves: known values in the middle, continuity at both ends (a formula
// off by a term jumps there), overshoot where the curve is meant to, and the
// names content files use.
#include <gtest/gtest.h>

#include "platform/reflect.h"
#include "platform/tween.h"

namespace {

using kb::Ease;

// One row of the curve table that the first two tests loop over, so a curve added here gets both
// the shape checks and the name round trip.
struct EaseCase {
    Ease ease;
    float mid;        // value at t = 0.5
    bool overshoots;  // leaves 0..1 somewhere inside
};

// The middle values can be worked out by hand: InCubic is 0.5 cubed, 0.125, and OutCubic mirrors
// it as 1 - 0.125 = 0.875; InExpo is 2^-5 = 0.03125. The In and Out rows of a family add up to 1
// apart from rounding, and the InOut rows pass through 0.5.
const EaseCase kCases[] = {
    {Ease::Linear, 0.5f, false},        {Ease::InQuad, 0.25f, false},
    {Ease::OutQuad, 0.75f, false},      {Ease::InOutQuad, 0.5f, false},
    {Ease::InCubic, 0.125f, false},     {Ease::OutCubic, 0.875f, false},
    {Ease::InOutCubic, 0.5f, false},    {Ease::InQuart, 0.0625f, false},
    {Ease::OutQuart, 0.9375f, false},   {Ease::InOutQuart, 0.5f, false},
    {Ease::InSine, 0.29289f, false},    {Ease::OutSine, 0.70711f, false},
    {Ease::InOutSine, 0.5f, false},     {Ease::InExpo, 0.03125f, false},
    {Ease::OutExpo, 0.96875f, false},   {Ease::InOutExpo, 0.5f, false},
    {Ease::InBack, -0.08770f, true},    {Ease::OutBack, 1.08770f, true},
    {Ease::InOutBack, 0.5f, true},      {Ease::InElastic, -0.01563f, true},
    {Ease::OutElastic, 1.01563f, true}, {Ease::InOutElastic, 0.5f, true},
    {Ease::InBounce, 0.23438f, false},  {Ease::OutBounce, 0.76563f, false},
    {Ease::InOutBounce, 0.5f, false},
};

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndPassTheirMiddleValue) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(kb::EaseName(c.ease));
        // The ends are compared exactly: a formula that only comes close to 0 or 1 fails here.
        EXPECT_EQ(kb::EaseValue(c.ease, 0.f), 0.f);
        EXPECT_EQ(kb::EaseValue(c.ease, 1.f), 1.f);
        // Out-of-range and NaN input is held at the ends.
        EXPECT_EQ(kb::EaseValue(c.ease, -2.f), 0.f);
        EXPECT_EQ(kb::EaseValue(c.ease, 3.f), 1.f);
        EXPECT_EQ(kb::EaseValue(c.ease, std::nanf("")), 0.f);
        EXPECT_NEAR(kb::EaseValue(c.ease, 0.5f), c.mid, 2e-4f);
        // Continuous into the pinned ends.
        EXPECT_NEAR(kb::EaseValue(c.ease, 1e-4f), 0.f, 2e-3f);
        // The tolerance leaves room for the exponential curves: 1 - 2^(-10t) is still about
        // 0.00098 short of 1 at this point, while a wrong term would miss by far more.
        EXPECT_NEAR(kb::EaseValue(c.ease, 1 - 1e-4f), 1.f, 2e-3f);
        bool outside = false;
        // Samples the inside of the curve in steps of 0.005. The 1e-6 margin keeps float rounding
        // from counting as overshoot, and the flag is compared both ways, so a curve marked true
        // must really leave the range.
        for (int i = 1; i < 200; ++i) {
            float v = kb::EaseValue(c.ease, i / 200.f);
            outside = outside || v < -1e-6f || v > 1 + 1e-6f;
        }
        EXPECT_EQ(outside, c.overshoots);
    }
}

TEST(EaseTest, NamesRoundTripAndAcceptTheEasePrefixInAnyCase) {
    for (const auto& c : kCases) {
        Ease back = Ease::Linear;
        ASSERT_TRUE(kb::EaseFromName(kb::EaseName(c.ease), back));
        EXPECT_EQ(back, c.ease);
    }
    Ease e = Ease::Linear;
    EXPECT_TRUE(kb::EaseFromName("easeOutBack", e));
    EXPECT_EQ(e, Ease::OutBack);
    EXPECT_TRUE(kb::EaseFromName("INOUTSINE", e));
    EXPECT_EQ(e, Ease::InOutSine);
    EXPECT_FALSE(kb::EaseFromName("wobbly", e));
    // The prefix alone names no curve once it is taken off, so it is refused.
    EXPECT_FALSE(kb::EaseFromName("ease", e));
}

TEST(EaseTest, ContentFieldsTakeNamesOrNumbersAndRejectUnknownNames) {
    kb::ShineEffect shine;
    const kb::TypeInfo& type = kb::ShineEffect::StaticType();
    std::string err;
    ASSERT_TRUE(
        kb::ReadFields(type, &shine, kb::json::parse(R"({"ease":"easeInOutSine"})"), nullptr, err))
        << err;
    EXPECT_EQ(shine.ease, Ease::InOutSine);
    // A number is taken as the enum's own value, 2 being OutQuad, so reordering the enum would
    // change what numeric content means.
    ASSERT_TRUE(kb::ReadFields(type, &shine, kb::json::parse(R"({"ease":2})"), nullptr, err));
    EXPECT_EQ(shine.ease, Ease::OutQuad);
    EXPECT_FALSE(
        kb::ReadFields(type, &shine, kb::json::parse(R"({"ease":"wobbly"})"), nullptr, err));
    // The error must quote the offending name so that it can be found in the content.
    EXPECT_NE(err.find("wobbly"), std::string::npos);
    EXPECT_FALSE(kb::ReadFields(type, &shine, kb::json::parse(R"({"ease":99})"), nullptr, err));
    EXPECT_EQ(shine.ease, Ease::OutQuad);  // a bad value leaves the field alone
    // The field was last set from a number, yet it is written as a name, without the prefix.
    EXPECT_EQ(kb::WriteFields(type, &shine, nullptr)["ease"], "OutQuad");
}

}  // namespace
