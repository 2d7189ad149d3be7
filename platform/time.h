// Game time. Scaled time stands still at timeScale 0 and slows down below 1;
// unscaled time always runs. Game logic reads these, never the wall clock.
#pragma once

namespace kb {

class Time {
  public:
    static float timeScale();
    static void setTimeScale(float s);  // negative values are taken as 0
    // Scaled seconds of this frame (the fixed step while inside FixedUpdate).
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float s);  // clamped to at least 0.0001
    // Scaled seconds since start, and unscaled seconds since start.
    static float time();
    static float unscaledTime();
    static double timeAsDouble();
    static int frameCount();
};

}  // namespace kb
