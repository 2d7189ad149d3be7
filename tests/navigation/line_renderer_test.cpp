// The line strip: the count and the points always agree, out-of-range indices
// change nothing, and scene files carry the strip.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "platform/line_renderer.h"
#include "platform/log.h"

namespace kb {
namespace {

// Each test starts with a fresh engine and a LineRenderer on an object named "guide". The name
// matters: the out-of-range test counts log messages by it.
class Lines : public ::testing::Test {
  protected:
    Lines() {
        engine.ResetActiveScene("T");
        line = GameObject::Create("guide")->AddComponent<LineRenderer>();
    }
    Engine engine;
    LineRenderer* line = nullptr;
};

TEST_F(Lines, CountGrowsAndShrinksKeepingTheFirstPoints) {
    line->setPositionCount(3);
    for (int i = 0; i < 3; ++i) line->SetPosition(i, {float(i), 1.5f, 0});
    line->setPositionCount(5);
    ASSERT_EQ(line->positionCount(), 5);
    EXPECT_EQ(line->GetPosition(2), (Vec3{2, 1.5f, 0}));
    // Growing from 3 to 5 points keeps point 2 as it was set, and the added index 4 reads as zero.
    EXPECT_EQ(line->GetPosition(4), Vec3{});
    line->setPositionCount(2);
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), (Vec3{1, 1.5f, 0}));
    // A negative count empties the strip instead of being ignored, which would leave the 2 points
    // from above.
    line->setPositionCount(-4);
    EXPECT_EQ(line->positionCount(), 0);
    // Setting the points also sets the count, here from 0 to 3 with no call to setPositionCount.
    line->SetPositions({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    EXPECT_EQ(line->positionCount(), 3);
}

TEST_F(Lines, IndicesOutsideTheStripChangeNothing) {
    line->setPositionCount(2);
    line->SetPosition(0, {1, 1, 1});
    MemoryLogSink log;
    // With two points the valid indices are 0 and 1, so 2 is the first one past the end and -1 the
    // first one below.
    for (int bad : {-1, 2, 1000}) {
        line->SetPosition(bad, {9, 9, 9});
        EXPECT_EQ(line->GetPosition(bad), Vec3{});
    }
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(0), (Vec3{1, 1, 1}));
    EXPECT_EQ(line->GetPosition(1), Vec3{});
    // Three bad indices, each with one write and one read, give 3 x 2 = 6 messages, so reads
    // report as well as writes and repeats are not merged.
    EXPECT_EQ(log.Count("LineRenderer 'guide'"), 6);
    EXPECT_TRUE(log.Contains("index 2 outside 0..1"));
}

TEST_F(Lines, LocalStripsFollowTheirObject) {
    line->transform()->setPosition({10, 0, 0});
    line->SetPositions({{0, 0, 0}, {0, 0, 5}});
    // In world space the object's x of 10 is not added to the points. With useWorldSpace off it
    // is, and (0, 0, 5) becomes (10, 0, 5).
    EXPECT_EQ(line->WorldPositions()[1], (Vec3{0, 0, 5}));
    line->useWorldSpace = false;
    EXPECT_EQ(line->WorldPositions()[1], (Vec3{10, 0, 5}));
    line->startWidth = 10;
    line->endWidth = 5;
    // The width runs linearly along the strip: halfway between 10 and 5 is 7.5.
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 7.5f);
}

TEST_F(Lines, OnlyEnabledStripsOnActiveObjectsAreVisible) {
    auto* other = GameObject::Create("other")->AddComponent<LineRenderer>();
    auto* hidden = GameObject::Create("hidden")->AddComponent<LineRenderer>();
    hidden->gameObject()->SetActive(false);
    // Comparing whole vectors pins the order too: `line` was created before `other` and must come
    // first.
    EXPECT_EQ(LineRenderer::Visible(), (std::vector<LineRenderer*>{line, other}));
    line->setEnabled(false);
    EXPECT_EQ(LineRenderer::Visible(), (std::vector<LineRenderer*>{other}));
}

TEST_F(Lines, SceneFieldsCarryPointsAndLooks) {
    const TypeInfo& t = LineRenderer::StaticType();
    std::string err;
    ASSERT_TRUE(ReadFields(t, line,
                           json::parse(R"({"positions": [[0,0,0],[1,2,3]], "startWidth": 10,
                                           "endColor": [1,0,0,1], "material": "GuideLine"})"),
                           nullptr, err))
        << err;
    // The JSON gives no count; it follows from the two entries in "positions".
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), (Vec3{1, 2, 3}));
    EXPECT_EQ(line->material, "GuideLine");
    EXPECT_EQ(line->endColor, (Color{1, 0, 0, 1}));
    json out = WriteFields(t, line, nullptr);
    EXPECT_EQ(out["positions"].size(), 2u);
    EXPECT_EQ(out["startWidth"], 10);
}

}  // namespace
}  // namespace kb
