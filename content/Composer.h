// Composer: writes notes into a Score from short texts, so a song reads like a lead sheet instead of a wall
// of numbers. Melody lines are tokens "PITCH:BEATS" ("e5:0.5", "r:1" for a rest; the length carries over
// when omitted); a trailing "!" marks the note as a chart tap and "~" as a held chart note over its length,
// so the chart is written from the very notes the player hears. "|" asserts a bar line. Drum and bass lines
// are step strings on a grid. Malformed text throws std::invalid_argument naming the token.
#pragma once

#include <string_view>
#include <vector>

#include "content/Score.h"

namespace bf {

class Composer {
  public:
    explicit Composer(Score& score) : m_score(score) {}

    // "c4" is 60; sharps "#", flats "b".
    static int Pitch(std::string_view name);
    // Chord tones from a symbol ("Am", "Fmaj7", "G", "Dm9", "Esus4", "C/E" is not supported), the root in
    // the given octave, stacked upwards.
    static std::vector<int> Chord(std::string_view symbol, int octave = 3);
    static int Root(std::string_view symbol, int octave = 2);

    // A melody line from `beat`; returns the beat after it.
    double Line(Track& track, double beat, std::string_view text, float velocity = 0.8f, int transpose = 0);
    // One pattern of steps from `beat`: '.' rest, 'x' hit, 'X' accent, 'g' ghost.
    void Steps(Track& track, double beat, std::string_view steps, int stepsPerBeat = 4, int pitch = 60,
               float velocity = 0.8f);
    // Chart taps on a step grid, for hits the player follows on a drum rather than the melody: 'x' tap.
    void CueSteps(double beat, std::string_view steps, int stepsPerBeat = 4);
    // A bass line on a chord: 'r' root, 'o' the octave above, 'f' the fifth, '-' holds the previous note,
    // '.' rest.
    void Bass(Track& track, double beat, std::string_view chord, std::string_view steps, int octave = 2,
              int stepsPerBeat = 4, float velocity = 0.85f);
    // The chord held for `beats`.
    void Pad(Track& track, double beat, double beats, std::string_view chord, int octave = 3,
             float velocity = 0.6f);
    // Chord tones in the order given by digits (indices into the chord, '+' after a digit: an octave up),
    // one every stepBeats, repeated for `beats`; each note sounds for gate × stepBeats.
    void Arp(Track& track, double beat, double beats, std::string_view chord, std::string_view order,
             double stepBeats, int octave = 4, float velocity = 0.6f, double gate = 0.6);
    // One note, for effects that only need a start and a length (risers, crashes, record noise).
    void Hit(Track& track, double beat, double beats = 1.0, float velocity = 0.8f, int pitch = 60);

    // Chords for one bar each.
    void PadBars(Track& track, int firstBar, const std::vector<std::string_view>& chords, int octave = 3,
                 float velocity = 0.6f);

    static double BarBeat(int bar) { return bar * Score::kBeatsPerBar; }

  private:
    Score& m_score;
};

}  // namespace bf
