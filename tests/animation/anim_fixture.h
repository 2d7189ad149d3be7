// An engine over a throw-away content folder, stepped in 0.1 s frames, and a
// component that records the operations animation events call.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "platform/animation.h"
#include "platform/reflect.h"
#include "tests/core/content_fixture.h"

namespace kbtest {

// Records event calls; `intensity` is a float field clips may animate.
class EventProbe : public kb::Component {
    KB_TYPE(EventProbe, kb::Component)
  public:
    float intensity = 0;
    std::vector<std::string> calls;
    void AnimationEnd() { calls.push_back("AnimationEnd"); }
    void Step(std::string s) { calls.push_back("Step:" + s); }
    void Hide() {
        calls.push_back("Hide");
        gameObject()->SetActive(false);
    }
};

class AnimTest : public ::testing::Test {
  protected:
    AnimTest() : engine(kb::EngineConfig{content.dir(), 1}) { engine.ResetActiveScene("T"); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.1f);
    }
    TempContent content;
    kb::Engine engine;
};

inline void ExpectNear(kb::Vec3 a, kb::Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace kbtest
