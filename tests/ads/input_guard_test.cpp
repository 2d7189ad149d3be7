// The input a full-screen ad keeps from the game: frame by frame, what the
// devices report, whether the card is up, and what the game may see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/ad_input_guard.h"
#include "tests/support/case_name.h"

namespace {

using Names = std::vector<std::string>;

// The close button covers x and y from 100 to 200 pixels.
bool OverClose(kb::Vec2 p) {
    // Both edges count as inside, so a finger at (150, 150) is on the button, while one at (500,
    // 150) misses it on x alone.
    return p.x >= 100 && p.x <= 200 && p.y >= 100 && p.y <= 200;
}

// The cases fill this struct by position, so the field order is part of every table row. Whatever
// a row leaves off is expected to be empty, zero or false. For example {true, {"Gas"}, {}, {}, {},
// 0, {}, {}, {"Gas"}} means: card up, Gas held on the device, and the game told only that Gas was
// released.
struct Frame {
    bool cardUp;
    Names held, down, up;  // what the devices report
    std::vector<kb::Touch> touches = {};
    float steer = 0;  // the "Horizontal" axis
    // What the game sees:
    Names seenHeld = {}, seenDown = {}, seenUp = {};
    // Only the number of touches is compared. In the case with a hidden finger 1 and a new finger
    // 2, the devices report two touches and the game must see one.
    size_t seenTouches = 0;
    float seenSteer = 0;
    // Since this defaults to false, each row that does not mention it also checks that the card is
    // not asked to close.
    bool close = false;
};

// The id is what links a finger's frames: a Began and an Ended with the same id are one press,
// even if the position moved between them.
kb::Touch Finger(int id, float x, float y, kb::Touch::Phase phase) {
    return kb::Touch{id, {x, y}, phase};
}
constexpr auto kBegan = kb::Touch::Phase::Began;
constexpr auto kHeld = kb::Touch::Phase::Stationary;
constexpr auto kEnded = kb::Touch::Phase::Ended;

// The frames of a case are one continuous story. What a frame expects depends on the frames before
// it, so rows cannot be reordered or removed on their own.
struct Case {
    const char* name;
    std::vector<Frame> frames;
};

// The pedal cases turn on who owns a press. Gas held from before the card gets a made-up release
// when the card rises and a made-up press when it goes, though the device reports neither. If Gas
// is pressed anew while the card is up, the press belongs to the card, and the game sees nothing
// of it, not even the later release.
const Case kCases[] = {
    {"escape on the card reaches nothing behind, before or after the close",
     {{false, {}, {}, {}},
      {true, {"Back"}, {"Back"}, {}},
      {true, {}, {}, {"Back"}},
      {false, {}, {}, {}},
      {false, {"Back"}, {"Back"}, {}, {}, 0, {"Back"}, {"Back"}}}},
    {"escape still held when the card goes stays the card's until released",
     {{true, {"Back"}, {"Back"}, {}},
      {false, {"Back"}, {}, {}},
      {false, {}, {}, {"Back"}},
      {false, {"Back"}, {"Back"}, {}, {}, 0, {"Back"}, {"Back"}}}},
    {"a pedal held through the card goes up for it and is pressed again after it",
     {{false, {"Gas"}, {"Gas"}, {}, {}, 0, {"Gas"}, {"Gas"}},
      {true, {"Gas"}, {}, {}, {}, 0, {}, {}, {"Gas"}},
      {true, {"Gas"}, {}, {}},
      {false, {"Gas"}, {}, {}, {}, 0, {"Gas"}, {"Gas"}},
      {false, {}, {}, {"Gas"}, {}, 0, {}, {}, {"Gas"}}}},
    {"a pedal pressed again on the card stays the card's until released",
     {{false, {"Gas"}, {"Gas"}, {}, {}, 0, {"Gas"}, {"Gas"}},
      {true, {"Gas"}, {}, {}, {}, 0, {}, {}, {"Gas"}},
      {true, {"Gas"}, {"Gas"}, {"Gas"}},
      {false, {"Gas"}, {}, {}},
      {false, {}, {}, {"Gas"}}}},
    {"a pedal let go as the card goes is not released twice",
     {{false, {"Gas"}, {"Gas"}, {}, {}, 0, {"Gas"}, {"Gas"}},
      {true, {"Gas"}, {}, {}, {}, 0, {}, {}, {"Gas"}},
      {false, {}, {}, {"Gas"}}}},
    {"a key pressed again after the card is the game's again",
     {{true, {"Gas"}, {"Gas"}, {}}, {false, {"Gas"}, {"Gas"}, {"Gas"}, {}, 0, {"Gas"}, {"Gas"}}}},
    {"enter presses the close button, held from before it does not",
     {{false, {"UISubmit"}, {"UISubmit"}, {}, {}, 0, {"UISubmit"}, {"UISubmit"}},
      {true, {"UISubmit"}, {}, {}, {}, 0, {}, {}, {"UISubmit"}},
      {true, {}, {}, {"UISubmit"}},
      {true, {"UISubmit"}, {"UISubmit"}, {}, {}, 0, {}, {}, {}, 0, 0, true}}},
    {"the steering axis reads zero behind the card and comes back after it",
     {{false, {}, {}, {}, {}, -1, {}, {}, {}, 0, -1},
      {true, {}, {}, {}, {}, -1},
      {false, {}, {}, {}, {}, 0.5f, {}, {}, {}, 0, 0.5f}}},
    {"a tap on the close button closes; a tap beside it or a slide onto it does not",
     {{true, {}, {}, {}, {Finger(1, 150, 150, kBegan)}},
      {true, {}, {}, {}, {Finger(1, 150, 150, kEnded)}, 0, {}, {}, {}, 0, 0, true},
      {true, {}, {}, {}, {Finger(2, 500, 150, kBegan)}},
      {true, {}, {}, {}, {Finger(2, 500, 150, kEnded)}},
      {true, {}, {}, {}, {Finger(3, 500, 150, kBegan)}},
      {true, {}, {}, {}, {Finger(3, 150, 150, kEnded)}}}},
    {"a finger down on the card is hidden after it until lifted",
     {{false, {}, {}, {}, {Finger(1, 500, 500, kBegan)}, 0, {}, {}, {}, 1},
      {true, {}, {}, {}, {Finger(1, 500, 500, kHeld)}},
      {false, {}, {}, {}, {Finger(1, 500, 500, kHeld), Finger(2, 9, 9, kBegan)}, 0, {}, {}, {}, 1},
      {false, {}, {}, {}, {Finger(1, 500, 500, kEnded), Finger(2, 9, 9, kHeld)}, 0, {}, {}, {}, 1},
      {false, {}, {}, {}, {Finger(1, 500, 500, kBegan)}, 0, {}, {}, {}, 1}}},
    {"with no card nothing is changed",
     {{false,
       {"Gas", "Left"},
       {"Left"},
       {"Brake"},
       {Finger(4, 1, 2, kBegan)},
       0.25f,
       {"Gas", "Left"},
       {"Left"},
       {"Brake"},
       1,
       0.25f}}},
};

class AdInputGuardTest : public ::testing::TestWithParam<Case> {};

TEST_P(AdInputGuardTest, TheGameSeesOnlyWhatTheCardLeavesIt) {
    // One guard serves all frames of a case, because it must remember which keys and fingers the
    // card has taken. The next case starts with a new one.
    kb::AdInputGuard guard;
    int n = 0;
    for (const Frame& f : GetParam().frames) {
        SCOPED_TRACE("frame " + std::to_string(n++));
        kb::InputState real;
        real.held = f.held;
        real.down = f.down;
        real.up = f.up;
        real.axes = {{"Horizontal", f.steer}};
        real.touches = f.touches;
        real.acceleration = {0.6f, 0, -0.8f};
        // Starting from true means a frame that expects false passes only if Filter writes the
        // flag itself.
        bool close = true;
        kb::InputState seen = guard.Filter(real, f.cardUp, &OverClose, close);
        EXPECT_EQ(seen.held, f.seenHeld);
        EXPECT_EQ(seen.down, f.seenDown);
        EXPECT_EQ(seen.up, f.seenUp);
        EXPECT_EQ(seen.touches.size(), f.seenTouches);
        // This stops the test before axes[0] is read from an empty list. It also demands that the
        // axis stay listed behind the card, with its value at zero, not dropped.
        ASSERT_EQ(seen.axes.size(), 1u);
        EXPECT_EQ(seen.axes[0].second, f.seenSteer);
        EXPECT_EQ(close, f.close);
        // Behind the card the device lies flat: tilt steers nothing.
        EXPECT_EQ(seen.acceleration.x, f.cardUp ? 0.f : 0.6f);
    }
}

// The case names contain spaces and commas, which GoogleTest does not accept in a test name, so a
// name generator is passed in.
INSTANTIATE_TEST_SUITE_P(Frames, AdInputGuardTest, ::testing::ValuesIn(kCases), kbtest::CaseName());

}  // namespace
