// An engine with an empty scene, stepped in frames of 0.1 s, for tween tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "platform/tween.h"

namespace kbtest {

class TweenTest : public ::testing::Test {
  protected:
    TweenTest() { engine.ResetActiveScene("T"); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    static constexpr float kDt = 0.1f;
    kb::Engine engine;
};

inline void ExpectNear(kb::Vec3 a, kb::Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace kbtest
