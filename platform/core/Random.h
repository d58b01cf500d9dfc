// Random: the one seedable generator behind every random draw, so a headless run with --seed is reproducible.
#pragma once

#include <cstdint>

namespace bf {

class Random {
  public:
    static void Seed(std::uint64_t seed);
    // Integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // Float in the closed interval [min, max].
    static float Range(float min, float max);
    // Float in [0, 1].
    static float Value();
};

}  // namespace bf
