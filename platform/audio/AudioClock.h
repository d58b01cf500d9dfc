// AudioClock: turns a jittery measured playback position into the one value the whole frame sees. The device
// reports its position once per callback, so the raw value moves in steps of a buffer; this clock advances by
// the real time since its last sample at the device's estimated rate, leans an eighth of the way toward each
// new measurement, snaps forward when it falls more than two game frames behind, and never moves backwards
// while playing. The rate is estimated over the whole run since the last reset, so a device whose crystal
// runs a little fast or slow is followed without a standing lag, and one slow frame cannot move it.
#pragma once

#include <algorithm>
#include <cstdint>

namespace bf {

class AudioClock {
  public:
    static constexpr double kSnapFrames = 1600.0;  // two 60 fps frames at 48 kHz
    static constexpr double kRate = 48000.0;       // device frames per second, nominal
    // The rate is trusted once this much real time stands behind it; far beyond any real crystal's error, a
    // figure means a stall or a seek, not a rate.
    static constexpr double kRateBaselineFrames = kRate;
    static constexpr double kMaxRateError = 0.005;

    // The audible position now, from the frames handed to the device (`timeline`), the device's buffered
    // latency and the real time since that block was taken (both in frames): what is queued and not heard.
    static double Audible(double timeline, double latencyFrames, double sinceBlockFrames) {
        return timeline - std::max(0.0, latencyFrames - std::max(0.0, sinceBlockFrames));
    }

    // Start over at `frames` (play, seek, resume). The rate estimate is the device's and is kept.
    void Reset(double frames) {
        m_value = frames;
        m_started = true;
        m_anchorPending = true;
        m_lastNs = 0;  // the time spent stopped or paused is not play
    }

    // One step per game frame: `measured` is the position the device reports now, `elapsedFrames` the real
    // time since the previous step in frames. Returns the smoothed position.
    double Step(double measured, double elapsedFrames) {
        if (!m_started) {
            Reset(measured);
            m_anchorPending = false;
            m_anchor = measured;
            m_hostFrames = 0;
            return m_value;
        }
        if (m_anchorPending) {
            m_anchorPending = false;
            m_anchor = measured;
            m_hostFrames = 0;
        } else {
            m_hostFrames += elapsedFrames;
            EstimateRate(measured);
        }
        const double predicted = m_value + elapsedFrames * m_rate;
        const double error = measured - predicted;
        double next = error > kSnapFrames ? measured : predicted + error / 8.0;
        // Far ahead of the device (it stalled): hold rather than run back.
        if (next < m_value) next = m_value;
        m_value = next;
        return m_value;
    }

    // Step at a point in real time (steady clock, ns): the elapsed time is what passed since the last sample,
    // so the frame's own length, however long, never enters the value.
    double StepAt(double measured, std::int64_t nowNs) {
        const double elapsed =
            m_lastNs != 0 && nowNs > m_lastNs ? static_cast<double>(nowNs - m_lastNs) * 1e-9 * kRate : 0.0;
        Step(measured, elapsed);
        m_lastNs = nowNs;
        return m_value;
    }

    double Value() const { return m_value; }
    double Rate() const { return m_rate; }

  private:
    void EstimateRate(double measured) {
        if (m_hostFrames < kRateBaselineFrames) return;
        const double rate = (measured - m_anchor) / m_hostFrames;
        if (rate > 1.0 - kMaxRateError && rate < 1.0 + kMaxRateError) m_rate = rate;
    }

    double m_value = 0.0;
    bool m_started = false;
    double m_rate = 1.0;        // device frames per nominal frame of real time
    double m_anchor = 0.0;      // the first measurement since the last reset
    double m_hostFrames = 0.0;  // real time since that measurement, in nominal frames
    bool m_anchorPending = false;
    std::int64_t m_lastNs = 0;
};

}  // namespace bf
