// Svf: a state-variable filter (trapezoidal form), stable while its cutoff moves every few samples, which is
// what filter envelopes and risers do. One instance filters one channel.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bf {

class Svf {
  public:
    enum class Mode { LowPass, BandPass, HighPass };

    explicit Svf(Mode mode = Mode::LowPass) : m_mode(mode) {}

    // resonance 0 (none) .. 1 (self-oscillating edge, kept just below it).
    void Set(double cutoffHz, double resonance, double sampleRate) {
        const double fc = std::clamp(cutoffHz, 10.0, sampleRate * 0.45);
        const double g = std::tan(std::numbers::pi * fc / sampleRate);
        m_k = 2.0 - 1.96 * std::clamp(resonance, 0.0, 1.0);
        m_a1 = 1.0 / (1.0 + g * (g + m_k));
        m_a2 = g * m_a1;
        m_a3 = g * m_a2;
    }

    double Process(double v0) {
        const double v3 = v0 - m_ic2;
        const double v1 = m_a1 * m_ic1 + m_a2 * v3;
        const double v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
        m_ic1 = 2.0 * v1 - m_ic1;
        m_ic2 = 2.0 * v2 - m_ic2;
        switch (m_mode) {
            case Mode::LowPass:
                return v2;
            case Mode::BandPass:
                return v1;
            case Mode::HighPass:
                return v0 - m_k * v1 - v2;
        }
        return v2;
    }

  private:
    Mode m_mode;
    double m_k = 2.0, m_a1 = 1.0, m_a2 = 0.0, m_a3 = 0.0;
    double m_ic1 = 0.0, m_ic2 = 0.0;
};

}  // namespace bf
