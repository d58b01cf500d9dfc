// AudioClock: turns a jittery measured playback position into the one value the whole frame sees. The device
// reports its position once per callback, so the raw value moves in steps of a buffer; this clock advances by
// the real frame time, leans an eighth of the way toward each new measurement, snaps forward when it falls
// more than two game frames behind, and never moves backwards while playing.
#pragma once

namespace bf {

class AudioClock {
  public:
    static constexpr double kSnapFrames = 1600.0;  // two 60 fps frames at 48 kHz

    // Start over at `frames` (play, seek, resume).
    void Reset(double frames) {
        m_value = frames;
        m_started = true;
    }
    // One step per game frame: `measured` is the position the device reports now, `elapsedFrames` the real
    // time since the previous step in frames. Returns the smoothed position.
    double Step(double measured, double elapsedFrames) {
        if (!m_started) {
            Reset(measured);
            return m_value;
        }
        const double predicted = m_value + elapsedFrames;
        const double error = measured - predicted;
        double next = error > kSnapFrames ? measured : predicted + error / 8.0;
        // Far ahead of the device (it stalled): hold rather than run back.
        if (next < m_value) next = m_value;
        m_value = next;
        return m_value;
    }
    double Value() const { return m_value; }

  private:
    double m_value = 0.0;
    bool m_started = false;
};

}  // namespace bf
