// Oscillator: one band-limited oscillator for the content synthesiser. Saw and pulse edges are smoothed with
// a polynomial step (PolyBLEP), so high leads and basses do not alias into a harsh fizz the way naive waves
// do; that costs a few multiplies per sample, cheap enough to render whole songs at build time.
#pragma once

#include <cmath>
#include <numbers>

namespace bf {

class Oscillator {
  public:
    enum class Wave { Sine, Triangle, Saw, Square, Pulse };

    Oscillator(Wave wave, double phase, double pulseWidth = 0.25)
        : m_wave(wave), m_phase(phase - std::floor(phase)), m_width(pulseWidth) {}

    // One sample at `cyclesPerSample` (frequency / rate), then the phase advances.
    double Next(double cyclesPerSample) {
        const double t = m_phase;
        const double dt = cyclesPerSample;
        double v = 0.0;
        switch (m_wave) {
            case Wave::Sine:
                v = std::sin(2.0 * std::numbers::pi * t);
                break;
            case Wave::Triangle:
                v = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
                break;
            case Wave::Saw:
                v = 2.0 * t - 1.0 - Blep(t, dt);
                break;
            case Wave::Square:
            case Wave::Pulse: {
                const double w = m_wave == Wave::Square ? 0.5 : m_width;
                v = (t < w ? 1.0 : -1.0) + Blep(t, dt) - Blep(Wrap(t - w + 1.0), dt);
                // A narrow pulse sits off centre; keep it around zero so it mixes like the others.
                v -= 2.0 * w - 1.0;
                break;
            }
        }
        m_phase = Wrap(m_phase + dt);
        return v;
    }

  private:
    static double Wrap(double p) { return p - std::floor(p); }
    // Correction around a unit step at phase 0.
    static double Blep(double t, double dt) {
        if (dt <= 0.0) return 0.0;
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }

    Wave m_wave;
    double m_phase;
    double m_width;
};

}  // namespace bf
