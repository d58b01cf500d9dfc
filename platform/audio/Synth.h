// Synth: small building blocks for making sound in code — tones with envelopes, pitch sweeps (kick drums),
// noise bursts (snares, hats), sharp clicks at exact times, mixing and normalising. The build uses it for
// test audio and the content tool for whole songs, so every generator adds into an existing buffer at a time
// in seconds and never grows it: lay out the length first with PcmData::Silence.
#pragma once

#include <cstdint>

#include "platform/audio/PcmData.h"

namespace bf {

// Attack, decay and release in seconds; sustain as a level. The release happens inside the note's duration,
// so a note never rings past it.
struct SynthEnvelope {
    double attack = 0.005;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.01;
    double Gain(double t, double duration) const;
};

class Synth {
  public:
    enum class Wave { Sine, Square, Saw, Triangle };
    using Envelope = SynthEnvelope;

    // pan: -1 left .. +1 right (equal power); ignored for mono buffers.
    static void AddTone(PcmData& pcm, double start, double duration, double frequency, float amplitude,
                        Wave wave = Wave::Sine, const Envelope& envelope = {}, float pan = 0.0f);
    // A sine gliding exponentially from one pitch to another: a kick drum with a falling pitch and a short
    // envelope.
    static void AddSweep(PcmData& pcm, double start, double duration, double fromHz, double toHz,
                         float amplitude, const Envelope& envelope = {});
    // White noise, optionally brightened (0 = plain, toward 1 = only the highs, for hats).
    static void AddNoise(PcmData& pcm, double start, double duration, float amplitude,
                         const Envelope& envelope, std::uint32_t seed, float brightness = 0.0f);
    // A click whose first sample lies exactly at `time`: a fast-decaying burst, sharp enough to time against.
    static void AddClick(PcmData& pcm, double time, float amplitude, double frequency = 2000.0,
                         double decaySeconds = 0.002);
    // Adds `source` (same rate and channel count, or mono into stereo) at `at` seconds.
    static void Mix(PcmData& target, const PcmData& source, double at, float gain = 1.0f);

    static float Peak(const PcmData& pcm);
    // Scales so the loudest sample is `peak`; silence stays silence.
    static void Normalize(PcmData& pcm, float peak = 0.9f);

  private:
    static void AddSample(PcmData& pcm, std::size_t frame, float value, float pan);
};

}  // namespace bf
