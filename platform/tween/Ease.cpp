/*
 * Turns a tween's linear progress into eased progress with one stateless closed-form formula per
 * curve. Progress outside the open range 0 to 1 is answered before the switch, so the formulas
 * only handle values strictly between. The bounce curve alone needs several pieces, which a local
 * helper holds.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/core/Math.h"  // kPi

namespace bf {

namespace {

// Four parabolas of equal steepness that meet at 1. At x = 1/2.75 the first gives 1 and the second
// gives 0.25 + 0.75 = 1, so changing one constant opens a jump.
float OutBounce(float x) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (x < 1 / d) return n * x * x;
    if (x < 2 / d) {
        x -= 1.5f / d;
        return n * x * x + 0.75f;
    }
    if (x < 2.5f / d) {
        x -= 2.25f / d;
        return n * x * x + 0.9375f;
    }
    x -= 2.625f / d;
    return n * x * x + 0.984375f;
}

}  // namespace

float EaseValue(Ease ease, float x) {
    // The ends are exact so that a finished tween lands exactly on its end value.
    if (x <= 0) return 0;
    // Without this, OutElastic would end near 1.0005.
    if (x >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return x;
        case Ease::InQuad:
            return x * x;
        case Ease::OutQuad:
            return -x * (x - 2);
        case Ease::InOutQuad:
            return x < 0.5f ? 2 * x * x : 1 - 2 * (1 - x) * (1 - x);
        case Ease::InCubic:
            return x * x * x;
        case Ease::OutCubic: {
            const float u = 1 - x;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (x < 0.5f) return 4 * x * x * x;
            const float u = 1 - x;
            return 1 - 4 * u * u * u;
        }
        case Ease::InQuart:
            return x * x * x * x;
        case Ease::OutQuart: {
            const float u = 1 - x;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (x < 0.5f) return 8 * x * x * x * x;
            const float u = 1 - x;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InSine:
            return 1 - std::cos(x * kPi / 2);
        case Ease::OutSine:
            return std::sin(x * kPi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(x * kPi)) / 2;
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            // c3 = c1 + 1 makes the curve start at 0: u = -1 gives 1 - c3 + c1. The peak is about
            // 1.1, near x = 0.58.
            constexpr float c3 = c1 + 1;
            const float u = x - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Ease::OutElastic: {
            constexpr float c4 = 2 * kPi / 3;
            return std::pow(2.0f, -10 * x) * std::sin((x * 10 - 0.75f) * c4) + 1;
        }
        case Ease::OutBounce:
            return OutBounce(x);
    }
    return x;
}

}  // namespace bf
