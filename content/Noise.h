// Noise: a seeded xorshift generator. Content must render to the same bytes on every run, so nothing here
// touches the standard library's distributions, whose output differs between implementations.
#pragma once

#include <cstdint>

namespace bf {

class Noise {
  public:
    explicit Noise(std::uint32_t seed) : m_state(Mix(seed)) {}

    std::uint32_t NextBits() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // Uniform in [-1, 1).
    double Next() { return static_cast<double>(NextBits()) / 2147483648.0 - 1.0; }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(NextBits()) / 4294967296.0; }

    // Spreads nearby seeds (note indices) apart; never returns the stuck state 0.
    static std::uint32_t Mix(std::uint32_t x) {
        x ^= x >> 16;
        x *= 0x7feb352du;
        x ^= x >> 15;
        x *= 0x846ca68bu;
        x ^= x >> 16;
        return x ? x : 0x9e3779b9u;
    }

  private:
    std::uint32_t m_state;
};

}  // namespace bf
