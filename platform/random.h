// The one seeded random source of the game. Integer ranges exclude their upper
// end, float ranges include it, as game code expects. The generator is our own
// (xoshiro128**) so that a seed gives the same sequence on every platform.
#pragma once

#include <cstdint>

namespace kb {

class Random {
  public:
    static void InitState(uint32_t seed);
    // min <= result < max; returns min when max <= min.
    static int Range(int min, int max);
    // min <= result <= max.
    static float Range(float min, float max);
    // 0 <= value <= 1.
    static float value();
};

}  // namespace kb
