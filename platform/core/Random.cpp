// One generator for the whole program. The draws map raw 64-bit output to ranges by hand rather than through
// the standard distributions, whose results differ between standard libraries, so a seed replays the same
// run everywhere.
#include "platform/core/Random.h"

#include <algorithm>
#include <limits>
#include <random>

namespace bf {
namespace {

constexpr std::uint64_t kDefaultSeed = 0x5eedbea7f0110001ull;

std::mt19937_64& Generator() {
    static std::mt19937_64 generator(kDefaultSeed);
    return generator;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    Generator().seed(seed);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Reject the top sliver that would make small values more likely than large ones.
    const std::uint64_t limit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % span;
    std::uint64_t r;
    do {
        r = Generator()();
    } while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::Range(float min, float max) {
    // 53 random bits over 2^53 - 1 steps: both ends of [0, 1] can come up.
    const double t = static_cast<double>(Generator()() >> 11) / 9007199254740991.0;
    const double v = min + (static_cast<double>(max) - min) * t;
    return std::clamp(static_cast<float>(v), std::min(min, max), std::max(min, max));
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

}  // namespace bf
