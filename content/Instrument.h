// Instrument: what one track of a score sounds like. Drums are fixed recipes with a tone and a decay; every
// pitched part (bass, lead, pluck, pad, keys, chip square) is the one subtractive/FM voice described by a
// Patch, so a song's sound is a handful of numbers next to its notes.
#pragma once

#include "content/Oscillator.h"

namespace bf {

struct Patch {
    Oscillator::Wave wave = Oscillator::Wave::Saw;
    double pulseWidth = 0.25;
    int unison = 1;             // stacked voices, spread by detune and across the stereo field
    double detuneCents = 0.0;   // spread between the outermost voices
    double stereoSpread = 0.0;  // 0 mono .. 1 voices at the far left and right
    double subLevel = 0.0;      // a sine one octave below, for weight
    // Amplitude: linear attack, exponential decay to sustain, exponential release after the note ends.
    double attack = 0.005, decay = 0.2, sustain = 0.7, release = 0.08;
    // Low-pass: base cutoff, plus an envelope that starts `envelopeHz` higher and falls with filterDecay.
    double cutoffHz = 20000.0, resonance = 0.0, envelopeHz = 0.0, filterDecay = 0.2;
    double keyTrack = 0.0;  // 1: the cutoff follows the pitch fully
    double drive = 0.0;     // tanh saturation amount; 0 is clean
    // Vibrato starts after a delay, so short notes stay in tune.
    double vibratoCents = 0.0, vibratoHz = 5.0, vibratoDelay = 0.25;
    // FM: a sine modulator at fmRatio times the pitch whose index decays; with wave Sine this is an electric
    // piano or bell.
    double fmRatio = 0.0, fmIndex = 0.0, fmDecay = 0.3;
    double glideFrom = 0.0;  // semitones the note slides in from (chip and lead flourishes)
};

struct Instrument {
    enum class Kind { Kick, Snare, Clap, HiHat, OpenHat, Crash, Riser, Vinyl, Synth };

    Kind kind = Kind::Synth;
    Patch patch;       // Synth only
    double tone = 1;   // drums: pitch factor (kick: end pitch in Hz)
    double decay = 1;  // drums: length factor

    static Instrument Drum(Kind kind, double tone = 1.0, double decay = 1.0) {
        Instrument i;
        i.kind = kind;
        i.tone = tone;
        i.decay = decay;
        return i;
    }
    static Instrument Synth(const Patch& patch) {
        Instrument i;
        i.patch = patch;
        return i;
    }
};

}  // namespace bf
