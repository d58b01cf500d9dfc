#include "content/Score.h"

#include <cmath>
#include <utility>

namespace bf {

Score::Score(double bpm, int bars, double tailSeconds) : m_bpm(bpm), m_bars(bars), m_tail(tailSeconds) {}

double Score::Seconds(double beat) const {
    // Swing warps each beat piecewise-linearly: the first eighth stretches, the second shrinks, and beat
    // boundaries stay where they are.
    const double whole = std::floor(beat);
    const double p = beat - whole;
    const double s = m_swing;
    const double warped = p < 0.5 ? p * (1.0 + s) : 0.5 * (1.0 + s) + (p - 0.5) * (1.0 - s);
    return (whole + warped) * SecondsPerBeat();
}

Track& Score::AddTrack(std::string name, const Instrument& instrument, float gain, float pan) {
    Track track;
    track.name = std::move(name);
    track.instrument = instrument;
    track.gain = gain;
    track.pan = pan;
    m_tracks.push_back(std::move(track));
    return m_tracks.back();
}

void Score::AddCue(double beat, double holdBeats, float strength) {
    m_cues.push_back({beat, holdBeats, strength});
}

}  // namespace bf
