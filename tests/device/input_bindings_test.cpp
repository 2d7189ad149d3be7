// The bindings file: the shipped file loads and maps the driving controls; a
// broken file is a clear error that leaves the previous bindings in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/core/engine.h"
#include "engine/device/input_bindings.h"

namespace kb {
namespace {

// Tests how bindings JSON becomes an InputBindings value, both from the shipped file and from
// texts written in the tests. LoadInputBindings takes a path relative to the content directory, so
// tests that use it first create an Engine configured with the directory returned here. That
// directory comes from KB_SOURCE_DIR, or from the working directory when the variable is not set.
// Refused texts must name the faulty member and leave the target as it was.
std::string SourceContent() {
    const char* src = std::getenv("KB_SOURCE_DIR");
    return std::string(src ? src : ".") + "/content";
}

// Compares whole strings with their letter case, so "back" on the pad and "Back" as a button name
// are different things.
bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(InputBindingsFile, ShippedFileMapsTheDrivingControls) {
    Engine engine(EngineConfig{SourceContent(), 1});
    InputBindings b;
    std::string err;
    ASSERT_TRUE(LoadInputBindings("input/bindings.json", b, err)) << err;
    // EXPECT lets the loop go on, so a single run reports each missing name.
    for (const char* name : {"Gas", "Brake", "Left", "Right", "Boost", "Horn", "Engine",
                             "LeftIndicator", "RightIndicator", "Pause", "Back"})
        EXPECT_NE(b.Find(name), nullptr) << name;
    // The loop above does not stop the test, so this check guards the pointer before it is
    // followed.
    ASSERT_NE(b.Find("Gas"), nullptr);
    EXPECT_TRUE(Has(b.Find("Gas")->keys, "W"));
    EXPECT_TRUE(Has(b.Find("Gas")->keys, "Up"));
    EXPECT_TRUE(Has(b.Find("Brake")->keys, "S"));
    EXPECT_TRUE(Has(b.Find("Left")->keys, "A"));
    EXPECT_TRUE(Has(b.Find("Right")->keys, "Right"));
    EXPECT_TRUE(Has(b.Find("Back")->keys, "Escape"));
    EXPECT_TRUE(Has(b.Find("Back")->pad, "back"));
    EXPECT_FALSE(b.tilt.leftKeys.empty());
    EXPECT_FALSE(b.tilt.rightKeys.empty());
    // Buttons keep the file's order (the front end resolves them in that order).
    EXPECT_EQ(b.buttons.front().name, "Gas");
}

// Uses a text of its own, so the numbers can be checked exactly without tying the test to the
// shipped tuning. It needs one button, because a file without buttons is refused.
TEST(InputBindingsFile, ReadsTiltAndThreshold) {
    InputBindings b;
    std::string err;
    ASSERT_TRUE(ParseInputBindings(
        R"({"buttons":{"Back":{"keys":["Escape"]}},
            "tilt":{"leftKeys":["J"],"rightKeys":["L"],"amount":0.25,"controllerSensor":false},
            "axisThreshold":0.3})",
        b, err))
        << err;
    EXPECT_EQ(b.tilt.leftKeys, std::vector<std::string>{"J"});
    EXPECT_FLOAT_EQ(b.tilt.amount, 0.25f);
    EXPECT_FALSE(b.tilt.controllerSensor);
    EXPECT_FLOAT_EQ(b.axisThreshold, 0.3f);
}

struct BadCase {
    const char* text;
    const char* mentions;  // the error must point at the fault
};

// Shows the JSON text itself as the name of a failing case.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.text;
}

class BadBindings : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadBindings, AreRefusedWithAPointedErrorAndChangeNothing) {
    // Starts from filled bindings, not an empty value, so a parser that clears or half fills its
    // target before finding the fault is caught by the count or by the loss of "Back".
    InputBindings b = InputBindings::Defaults();
    const size_t before = b.buttons.size();
    std::string err;
    EXPECT_FALSE(ParseInputBindings(GetParam().text, b, err));
    // Looks for a part of the message, so its wording can change as long as the faulty member is
    // still named.
    EXPECT_NE(err.find(GetParam().mentions), std::string::npos) << err;
    EXPECT_EQ(b.buttons.size(), before);
    EXPECT_NE(b.Find("Back"), nullptr);
}

// Faults are named by their path with positions from zero: in ["W", 3] the 3 is
// "buttons.Gas.keys[1]". Misspelt or unknown members such as "kyes", "extra" and "middle" are
// errors and are not skipped, since a typing slip would otherwise leave a control dead without a
// word. A button or axis that binds nothing is refused for the same reason.
INSTANTIATE_TEST_SUITE_P(
    Files, BadBindings,
    ::testing::Values(
        BadCase{"", ""}, BadCase{"{\"buttons\": {", ""}, BadCase{"[1,2]", "object"},
        BadCase{"{}", "buttons"}, BadCase{R"({"buttons":{}})", "buttons"},
        BadCase{R"({"buttons":{"Gas":["W"]}})", "buttons.Gas"},
        BadCase{R"({"buttons":{"Gas":{"kyes":["W"]}}})", "kyes"},
        BadCase{R"({"buttons":{"Gas":{"keys":"W"}}})", "buttons.Gas.keys"},
        BadCase{R"({"buttons":{"Gas":{"keys":["W", 3]}}})", "buttons.Gas.keys[1]"},
        BadCase{R"({"buttons":{"Gas":{"keys":[""]}}})", "buttons.Gas.keys[0]"},
        BadCase{R"({"buttons":{"Gas":{}}})", "binds nothing"},
        BadCase{R"({"buttons":{"":{"keys":["W"]}}})", "empty name"},
        BadCase{R"({"buttons":{"Gas":{"keys":["W"]}},"tilt":{"amount":7}})", "tilt.amount"},
        BadCase{R"({"buttons":{"Gas":{"keys":["W"]}},"tilt":{"controllerSensor":1}})",
                "tilt.controllerSensor"},
        BadCase{R"({"buttons":{"Gas":{"keys":["W"]}},"axisThreshold":"high"})", "axisThreshold"},
        BadCase{R"({"buttons":{"Gas":{"keys":["W"]}},"extra":1})", "extra"},
        BadCase{R"({"buttons":{"Gas":{"keys":["W"]}},"axes":[1]})", "axes"},
        BadCase{R"({"buttons":{"Gas":{"keys":["W"]}},"axes":{"H":{}}})", "axes.H: binds nothing"},
        BadCase{R"({"buttons":{"Gas":{"keys":["W"]}},"axes":{"H":{"negative":{"keys":"A"}}}})",
                "axes.H.negative.keys"},
        BadCase{R"({"buttons":{"Gas":{"keys":["W"]}},"axes":{"H":{"stick":"leftx"}}})",
                "axes.H.stick"},
        BadCase{R"({"buttons":{"Gas":{"keys":["W"]}},"axes":{"H":{"middle":{}}}})", "middle"}));

TEST(InputBindingsFile, ShippedFileMapsTheSideModesOnKeysAndPad) {
    Engine engine(EngineConfig{SourceContent(), 1});
    InputBindings b;
    std::string err;
    ASSERT_TRUE(LoadInputBindings("input/bindings.json", b, err)) << err;
    for (const char* name : {"Submit", "Cancel", "Fire1"}) {
        const ButtonBinding* one = b.Find(name);
        // Stops at a missing name, because the next lines follow the pointer.
        ASSERT_NE(one, nullptr) << name;
        EXPECT_FALSE(one->keys.empty()) << name;
        EXPECT_FALSE(one->pad.empty()) << name;
    }
    EXPECT_TRUE(Has(b.Find("Submit")->keys, "Return"));
    EXPECT_TRUE(Has(b.Find("Cancel")->keys, "Escape"));
    // An axis has a negative and a positive side with keys of their own, plus a list of stick
    // axes.
    const AxisBinding* h = b.FindAxis("Horizontal");
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(Has(h->negative.keys, "Left"));
    EXPECT_TRUE(Has(h->positive.keys, "Right"));
    EXPECT_TRUE(Has(h->stick, "leftx"));
    // The built-in fallback offers the same names, so a broken file still plays.
    InputBindings d = InputBindings::Defaults();
    for (const char* name : {"Submit", "Cancel", "Fire1"}) EXPECT_NE(d.Find(name), nullptr);
    EXPECT_NE(d.FindAxis("Horizontal"), nullptr);
}

TEST(InputBindingsFile, MissingOrOutsideFileIsAnError) {
    Engine engine(EngineConfig{SourceContent(), 1});
    InputBindings b;
    std::string err;
    EXPECT_FALSE(LoadInputBindings("input/none.json", b, err));
    EXPECT_NE(err.find("input/none.json"), std::string::npos);
    // A path that climbs out of the content directory must fail like a missing file does.
    EXPECT_FALSE(LoadInputBindings("../CMakeLists.txt", b, err));
    // b started empty, so neither failed load may have put anything into it, fallback bindings
    // included.
    EXPECT_TRUE(b.buttons.empty());
}

}  // namespace
}  // namespace kb
