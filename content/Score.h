// Score: a composed song as data — tempo, length in bars, tracks of notes on a beat grid, and the chart cues
// the composer marked on the notes a player should follow. The renderer turns it into audio and the chart
// builder into chart notes, both through Seconds(), so swing and tempo move the audio and the chart together.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "content/Instrument.h"

namespace bf {

struct ScoreNote {
    double beat = 0;    // start, in beats from the start of the song
    double length = 0;  // in beats
    int pitch = 60;     // MIDI note number; drums ignore it
    float velocity = 0.8f;
};

struct Track {
    std::string name;
    Instrument instrument;
    float gain = 1.0f;
    float pan = 0.0f;        // -1 left .. +1 right
    float delaySend = 0.0f;  // into the song's tempo-synced echo
    float reverbSend = 0.0f;
    float duck = 0.0f;        // 0..1: how far the track dips under each kick (side-chain pumping)
    double lowPassHz = 0.0;   // a gentle darkening of the whole track; 0 leaves it open
    double highPassHz = 0.0;  // thins a track out of the bass; 0 leaves it full
    std::vector<ScoreNote> notes;
};

struct Cue {
    double beat = 0;
    double holdBeats = 0;  // > 0: a held note lasting this long
    float strength = 1.0f;
};

class Score {
  public:
    Score(double bpm, int bars, double tailSeconds = 2.5);

    double Bpm() const { return m_bpm; }
    int Bars() const { return m_bars; }
    double Beats() const { return m_bars * kBeatsPerBar; }
    static constexpr int kBeatsPerBar = 4;

    // 0 is straight; 0.33 pushes every off-beat eighth two thirds of the way to the next beat (triplet feel).
    void SetSwing(double swing) { m_swing = swing; }
    double Swing() const { return m_swing; }
    // Echo length in beats (0.75: a dotted eighth).
    void SetDelayBeats(double beats) { m_delayBeats = beats; }
    double DelayBeats() const { return m_delayBeats; }

    // Song time of a beat position, swing applied.
    double Seconds(double beat) const;
    double SecondsPerBeat() const { return 60.0 / m_bpm; }
    // Music plus the tail in which echoes and reverb ring out.
    double LengthSeconds() const { return Seconds(Beats()) + m_tail; }

    // The reference stays valid while more tracks are added (composers hold several at once).
    Track& AddTrack(std::string name, const Instrument& instrument, float gain = 1.0f, float pan = 0.0f);
    std::deque<Track>& Tracks() { return m_tracks; }
    const std::deque<Track>& Tracks() const { return m_tracks; }

    void AddCue(double beat, double holdBeats = 0.0, float strength = 1.0f);
    const std::vector<Cue>& Cues() const { return m_cues; }

  private:
    double m_bpm;
    int m_bars;
    double m_tail;
    double m_swing = 0.0;
    double m_delayBeats = 0.75;
    std::deque<Track> m_tracks;
    std::vector<Cue> m_cues;
};

}  // namespace bf
