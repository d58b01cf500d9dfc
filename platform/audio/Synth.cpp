/*
 * Builds sounds by adding layers into a buffer the caller has already sized. Each generator turns
 * its start and duration into a frame range, computes a value from the time since the start, and
 * adds it through AddSample. Parts outside the buffer are cut off, and nothing limits the sum, so
 * overlapping layers can pass 1 until Normalize rescales the finished buffer. No state is kept
 * between calls, so equal arguments add equal samples.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bf {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// First and one-past-last frame of [start, start + duration) inside the buffer.
std::pair<std::size_t, std::size_t> Span(const PcmData& pcm, double start, double duration) {
    const double rate = pcm.sampleRate;
    // The small tolerance stops a product that lands a hair above a whole number from being pushed
    // to the next frame. Both ends round alike, so back-to-back spans neither overlap nor leave a
    // gap: at 48 kHz, 0 to 0.25 s is frames 0 to 11999 and the next span begins at 12000.
    const double first = std::ceil(std::max(0.0, start) * rate - 1e-9);
    const double last = std::ceil(std::max(0.0, start + duration) * rate - 1e-9);
    const auto frames = static_cast<double>(pcm.Frames());
    return {static_cast<std::size_t>(std::min(first, frames)),
            static_cast<std::size_t>(std::min(last, frames))};
}

double Waveform(Synth::Wave wave, double phase) {  // phase in cycles
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Synth::Wave::Sine:
            return std::sin(kTwoPi * p);
        case Synth::Wave::Square:
            return p < 0.5 ? 1.0 : -1.0;
        case Synth::Wave::Saw:
            return 2.0 * p - 1.0;
        case Synth::Wave::Triangle:
            return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    }
    return 0.0;
}

}  // namespace

// Attack and decay choose the level, then release scales whatever level that is, so a short note
// still fades to its end. With attack 0.1, decay 0.1, sustain 0.5, release 0.1 and duration 0.2, t
// = 0.15 gives 0.75 from the decay, halved to 0.375.
double SynthEnvelope::Gain(double t, double duration) const {
    if (t < 0.0 || t >= duration) return 0.0;
    double level = sustain;
    if (attack > 0.0 && t < attack) {
        level = t / attack;
    } else if (decay > 0.0 && t < attack + decay) {
        level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    }
    const double untilEnd = duration - t;
    if (release > 0.0 && untilEnd < release) level *= untilEnd / release;
    return level;
}

void Synth::AddSample(PcmData& pcm, std::size_t frame, float value, float pan) {
    if (pcm.channels == 1) {
        pcm.At(frame, 0) += value;
        return;
    }
    // Sine/cosine pan law scaled so the centre keeps full amplitude on both sides; toward one side the
    // other fades out.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4.0;
    const float l = static_cast<float>(std::cos(angle) * std::numbers::sqrt2);
    const float r = static_cast<float>(std::sin(angle) * std::numbers::sqrt2);
    // The cap holds the nearer side at full level: pan 0.5 gives about 0.54 left and 1.31 right,
    // and the right becomes 1.
    pcm.At(frame, 0) += value * std::min(1.0f, l);
    pcm.At(frame, 1) += value * std::min(1.0f, r);
    for (int c = 2; c < pcm.channels; ++c) pcm.At(frame, c) += value;
}

void Synth::AddTone(PcmData& pcm, double start, double duration, double frequency, float amplitude, Wave wave,
                    const Envelope& envelope, float pan) {
    const auto [first, last] = Span(pcm, start, duration);
    for (std::size_t f = first; f < last; ++f) {
        // Time counts from the exact start, not from the first frame, so a start between two
        // frames keeps its fractional offset in both envelope and phase.
        const double t = static_cast<double>(f) / pcm.sampleRate - start;
        const double v = amplitude * envelope.Gain(t, duration) * Waveform(wave, frequency * t);
        AddSample(pcm, f, static_cast<float>(v), pan);
    }
}

void Synth::AddSweep(PcmData& pcm, double start, double duration, double fromHz, double toHz, float amplitude,
                     const Envelope& envelope) {
    const auto [first, last] = Span(pcm, start, duration);
    // Growth rate of the pitch curve: 100 to 400 Hz over 2 s gives about 0.693, passing 200 Hz at
    // 1 s. Zero means a steady tone at fromHz, also used when either frequency is not positive and
    // the logarithm would be undefined.
    const double k = duration > 0.0 && fromHz > 0.0 && toHz > 0.0 ? std::log(toHz / fromHz) / duration : 0.0;
    for (std::size_t f = first; f < last; ++f) {
        const double t = static_cast<double>(f) / pcm.sampleRate - start;
        // Phase is the integral of the exponential frequency curve.
        const double cycles = std::abs(k) > 1e-12 ? fromHz * (std::exp(k * t) - 1.0) / k : fromHz * t;
        const double v = amplitude * envelope.Gain(t, duration) * std::sin(kTwoPi * cycles);
        AddSample(pcm, f, static_cast<float>(v), 0.0f);
    }
}

void Synth::AddNoise(PcmData& pcm, double start, double duration, float amplitude, const Envelope& envelope,
                     std::uint32_t seed, float brightness) {
    const auto [first, last] = Span(pcm, start, duration);
    // Xorshift never leaves zero, so a zero seed needs a replacement.
    std::uint32_t state = seed ? seed : 0x9e3779b9u;
    const float b = std::clamp(brightness, 0.0f, 0.99f);
    float previous = 0.0f;
    for (std::size_t f = first; f < last; ++f) {
        // xorshift32: cheap, and the same seed gives the same hit every time.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
        // Brightness 0 leaves the noise white; at 0.9 the lowest frequencies are scaled by 0.1 and
        // the highest by 1.9, so peaks can exceed the amplitude.
        const float v = white - b * previous;  // a one-pole high-pass leaning toward the highs
        previous = white;
        const double t = static_cast<double>(f) / pcm.sampleRate - start;
        AddSample(pcm, f, static_cast<float>(amplitude * envelope.Gain(t, duration) * v), 0.0f);
    }
}

void Synth::AddClick(PcmData& pcm, double time, float amplitude, double frequency, double decaySeconds) {
    // After eight decay times the level is about 0.0003 of the start, low enough to cut.
    const double duration = decaySeconds * 8.0;
    const auto [first, last] = Span(pcm, time, duration);
    for (std::size_t f = first; f < last; ++f) {
        const double t = static_cast<double>(f) / pcm.sampleRate - time;
        // Starts at its full height (a cosine), so the onset is the very first sample.
        const double v = amplitude * std::exp(-t / decaySeconds) * std::cos(kTwoPi * frequency * t);
        AddSample(pcm, f, static_cast<float>(v), 0.0f);
    }
}

void Synth::Mix(PcmData& target, const PcmData& source, double at, float gain) {
    // Frames are added one for one without resampling, so a rate mismatch leaves the target
    // untouched.
    if (source.sampleRate != target.sampleRate || source.channels <= 0) return;
    const auto [first, last] = Span(target, at, source.Seconds());
    for (std::size_t f = first; f < last; ++f) {
        const std::size_t s = f - first;
        if (s >= source.Frames()) break;
        for (int c = 0; c < target.channels; ++c) {
            // A mono source feeds every target channel; otherwise extra target channels repeat the
            // source's last one.
            const int sc = source.channels == 1 ? 0 : std::min(c, source.channels - 1);
            target.At(f, c) += gain * source.At(s, sc);
        }
    }
}

float Synth::Peak(const PcmData& pcm) {
    float peak = 0.0f;
    for (float s : pcm.samples) peak = std::max(peak, std::abs(s));
    return peak;
}

void Synth::Normalize(PcmData& pcm, float peak) {
    const float current = Peak(pcm);
    // Silence has no peak to scale from and would divide by zero.
    if (current <= 0.0f) return;
    const float scale = peak / current;
    for (float& s : pcm.samples) s *= scale;
}

}  // namespace bf
