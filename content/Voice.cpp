// Drum recipes and the pitched voice. Drums are short closed forms (pitch-swept sines, filtered noise,
// square clusters for metal); the pitched voice is oscillators into a filter with amplitude and filter
// envelopes. Control values (envelopes, cutoffs) are refreshed every kControlRate samples: per-sample
// precision is inaudible there and the tangent in the filter is the costliest step.
#include "content/Voice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "content/Noise.h"
#include "content/Oscillator.h"
#include "content/Svf.h"

namespace bf {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kControlRate = 16;

struct Span {
    std::size_t first = 0;
    std::size_t count = 0;
};

// Turns seconds into a frame range, rounding to the nearest frame and cutting at the stem's end. A
// start before 0 or past the end, or a length that rounds to nothing, gives an empty span, so the
// callers' loops do not run. At 48000 Hz, start 0.5 and 0.25 seconds give first 24000 and count
// 12000; in a stem of 30000 frames the count becomes 6000.
Span FramesOf(const PcmData& stem, double start, double seconds) {
    const auto total = static_cast<std::int64_t>(stem.Frames());
    const auto first = static_cast<std::int64_t>(std::llround(start * stem.sampleRate));
    const auto count = static_cast<std::int64_t>(std::llround(seconds * stem.sampleRate));
    if (first >= total || count <= 0 || first < 0) return {};
    return {static_cast<std::size_t>(first), static_cast<std::size_t>(std::min(count, total - first))};
}

// Mixes onto what the stem already holds, so notes may overlap; nothing limits the sum here. The
// frame must lie inside the stem, which FramesOf ensures for the callers below.
void Add(PcmData& stem, std::size_t frame, double left, double right) {
    stem.At(frame, 0) += static_cast<float>(left);
    stem.At(frame, 1) += static_cast<float>(right);
}

// Equal-power pan gains scaled so the centre is unity on both sides.
std::pair<double, double> PanGains(double pan) {
    // Pan -1 .. 1 maps to an angle of 0 .. 90 degrees. The cap at 1 means a side is never boosted:
    // pan 0.5 gives about 0.54 left, while the right would be 1.31 and stays at 1.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    return {std::min(1.0, std::cos(angle) * std::numbers::sqrt2),
            std::min(1.0, std::sin(angle) * std::numbers::sqrt2)};
}

void Kick(const Instrument& in, float velocity, double start, PcmData& stem, std::uint32_t seed) {
    const double tau = 0.2 * in.decay;
    // Seven time constants bring the body down to about 0.001 of its start, so the cut is not
    // heard. With decay 1 that is 1.4 seconds; the 1.6 second cap takes over for longer decays.
    const Span span = FramesOf(stem, start, std::min(1.6, tau * 7.0));
    const double rate = stem.sampleRate;
    const double end = in.tone;
    Noise noise(seed);
    Svf clickFilter;
    clickFilter.Set(4000.0, 0.0, rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < span.count; ++i) {
        const double t = i / rate;
        // Here tone is the resting pitch in Hz. The sweep starts at 1 + 2.6 + 2.0 = 5.6 times
        // that, so a tone of 50 starts at 280 Hz. The phase is summed frame by frame because the
        // frequency changes; multiplying f by t would bend the pitch wrongly.
        const double f = end + end * 2.6 * std::exp(-t / 0.045) + end * 2.0 * std::exp(-t / 0.007);
        phase += f / rate;
        const double body = std::sin(kTwoPi * phase) * std::exp(-t / tau);
        const double click = clickFilter.Process(noise.Next()) * std::exp(-t / 0.003) * 0.6;
        // Dividing by tanh(1.8) keeps a full-scale body at 1 while quieter parts are lifted: 0.5
        // becomes about 0.76. The click is added afterwards and is not saturated.
        const double v = velocity * (std::tanh(1.8 * body) / std::tanh(1.8) + click);
        Add(stem, span.first + i, v, v);
    }
}

void Snare(const Instrument& in, float velocity, double start, PcmData& stem, std::uint32_t seed) {
    const double tau = 0.14 * in.decay;
    const Span span = FramesOf(stem, start, tau * 6.0);
    const double rate = stem.sampleRate;
    Noise noise(seed);
    Svf high(Svf::Mode::HighPass);
    // Unlike in the kick, tone is a plain factor here: it scales this cutoff and both body sines.
    // Decay stretches only the rattle and the span; the body always fades over 0.055 seconds.
    high.Set(1400.0 * in.tone, 0.1, rate);
    Svf low;
    low.Set(9000.0, 0.0, rate);
    for (std::size_t i = 0; i < span.count; ++i) {
        const double t = i / rate;
        const double body =
            (0.6 * std::sin(kTwoPi * 185.0 * in.tone * t) + 0.3 * std::sin(kTwoPi * 330.0 * in.tone * t)) *
            std::exp(-t / 0.055);
        const double rattle = low.Process(high.Process(noise.Next())) * std::exp(-t / tau);
        const double v = velocity * (0.6 * body + 0.8 * rattle);
        Add(stem, span.first + i, v, v);
    }
}

void Clap(const Instrument& in, float velocity, double start, PcmData& stem, std::uint32_t seed) {
    const double tau = 0.12 * in.decay;
    const Span span = FramesOf(stem, start, 0.02 + tau * 6.0);
    const double rate = stem.sampleRate;
    Noise noise(seed);
    Svf band(Svf::Mode::BandPass);
    band.Set(1150.0 * in.tone, 0.35, rate);
    for (std::size_t i = 0; i < span.count; ++i) {
        const double t = i / rate;
        // Three quick slaps and a tail: hands never meet at exactly one instant.
        double env = 0.0;
        // Taking the largest slap instead of the sum keeps the envelope at 1 or below. At 0.011
        // seconds the first slap has dropped to about 0.06 when the second starts at 1.
        for (double at : {0.0, 0.011, 0.022}) {
            if (t >= at) env = std::max(env, std::exp(-(t - at) / 0.004));
        }
        // The tail starts at 0.7 under the third slap and takes over about 1.5 ms later, when the
        // slap has decayed below it.
        if (t >= 0.022) env = std::max(env, 0.7 * std::exp(-(t - 0.022) / tau));
        const double v = velocity * 2.2 * band.Process(noise.Next()) * env;
        Add(stem, span.first + i, v, v);
    }
}

// Closed and open hats and the crash: a cluster of detuned squares (metal) and noise, high-passed.
void Metal(const Instrument& in, float velocity, double start, PcmData& stem, std::uint32_t seed, double tau,
           double highPass, bool wide) {
    const Span span = FramesOf(stem, start, tau * 6.0);
    const double rate = stem.sampleRate;
    static constexpr std::array<double, 6> kRatios = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    Noise noise(seed);
    // A different seed gives the right channel its own noise. It is drawn from only when wide is
    // set; otherwise the left result is reused and the sound stays mono.
    Noise noiseRight(seed ^ 0x5bd1e995u);
    std::array<double, 6> phases{};
    Svf leftHigh(Svf::Mode::HighPass), rightHigh(Svf::Mode::HighPass);
    leftHigh.Set(highPass, 0.2, rate);
    rightHigh.Set(highPass, 0.2, rate);
    for (std::size_t i = 0; i < span.count; ++i) {
        const double t = i / rate;
        double metal = 0.0;
        for (std::size_t k = 0; k < kRatios.size(); ++k) {
            // The table values times 8 and tone are frequencies in Hz, the first being 1642.4 at
            // tone 1. Removing the whole part keeps each phase in 0 .. 1, which the half-cycle
            // test below relies on.
            phases[k] += kRatios[k] * 8.0 * in.tone / rate;
            phases[k] -= std::floor(phases[k]);
            metal += phases[k] < 0.5 ? 1.0 : -1.0;
        }
        metal /= 6.0;
        // The half-millisecond ramp starts at 0, so the squares do not enter with a click.
        const double env = std::exp(-t / tau) * std::min(1.0, t / 0.0005);
        const double n = noise.Next();
        const double l = leftHigh.Process(0.7 * metal + 1.3 * n);
        const double r = wide ? rightHigh.Process(0.7 * metal + 1.3 * noiseRight.Next()) : l;
        Add(stem, span.first + i, velocity * l * env, velocity * r * env);
    }
}

void Riser(float velocity, double start, double length, PcmData& stem, std::uint32_t seed) {
    const Span span = FramesOf(stem, start, length);
    const double rate = stem.sampleRate;
    Noise left(seed), right(seed ^ 0x27d4eb2du);
    Svf bandL(Svf::Mode::BandPass), bandR(Svf::Mode::BandPass);
    for (std::size_t i = 0; i < span.count; ++i) {
        // Progress is measured over the clipped span, so a riser cut short by the stem's end still
        // completes its sweep and fade.
        const double x = static_cast<double>(i) / static_cast<double>(span.count);
        if (i % kControlRate == 0) {
            // The power gives equal time to each octave: halfway the cutoff is about 1775 Hz, not
            // the midpoint of 4675. The first frame always enters this branch, so the filters are
            // set before they are used.
            const double cutoff = 350.0 * std::pow(9000.0 / 350.0, x);
            bandL.Set(cutoff, 0.55, rate);
            bandR.Set(cutoff * 1.03, 0.55, rate);
        }
        // Fades the last 10 ms to avoid a click. At 48000 Hz that is 480 frames, and the last one
        // plays at 1/480. The subtraction is unsigned but at least 1 inside the loop.
        const double fadeOut = std::min(1.0, (span.count - i) / (0.01 * rate));
        const double env = velocity * x * x * fadeOut * 1.6;
        Add(stem, span.first + i, bandL.Process(left.Next()) * env, bandR.Process(right.Next()) * env);
    }
}

// Record surface noise: sparse crackles over a faint hiss.
void Vinyl(float velocity, double start, double length, PcmData& stem, std::uint32_t seed) {
    const Span span = FramesOf(stem, start, length);
    const double rate = stem.sampleRate;
    Noise noise(seed);
    Svf hiss;
    hiss.Set(4500.0, 0.0, rate);
    Svf pop(Svf::Mode::BandPass);
    pop.Set(2500.0, 0.2, rate);
    double crackle = 0.0;
    for (std::size_t i = 0; i < span.count; ++i) {
        if (noise.Unit() < 0.00035) crackle += (noise.Unit() < 0.5 ? -1.0 : 1.0) * (0.3 + noise.Unit());
        // A crackle halves in about ten frames. The level is one running value, so crackles that
        // come close together add up before the band-pass shapes them.
        crackle *= 0.93;
        const double h = hiss.Process(noise.Next()) * 0.05;
        const double v = velocity * (pop.Process(crackle) * 0.9 + h);
        // Each frame gets a new pan from the same noise sequence as the hiss and crackles, so
        // adding or removing a draw anywhere in this loop changes all the sound after it for a
        // given seed.
        const double pan = noise.Unit() * 0.2 - 0.1;
        Add(stem, span.first + i, v * (1.0 - pan), v * (1.0 + pan));
    }
}

void Pitched(const Patch& p, const ScoreNote& note, double start, double length, PcmData& stem,
             std::uint32_t seed) {
    // Six release time constants leave about 0.0025 of the level at the cut.
    const double releaseTail = p.release * 6.0;
    const Span span = FramesOf(stem, start, length + releaseTail);
    if (span.count == 0) return;
    const double rate = stem.sampleRate;
    const double base = Voice::Frequency(note.pitch);
    Noise noise(seed);

    const int voices = std::max(1, p.unison);
    std::vector<Oscillator> oscillators;
    std::vector<double> detune, gainL, gainR;
    for (int v = 0; v < voices; ++v) {
        oscillators.emplace_back(p.wave, noise.Unit(), p.pulseWidth);
        // Spaces the voices evenly: three get -1, 0 and 1. A single voice is handled apart because
        // the formula would divide by zero. detuneCents is the full width, so 20 cents puts those
        // three at -10, 0 and +10.
        const double spread = voices == 1 ? 0.0 : 2.0 * v / (voices - 1) - 1.0;  // -1 .. 1
        detune.push_back(std::pow(2.0, spread * p.detuneCents * 0.5 / 1200.0));
        const auto [l, r] = PanGains(spread * p.stereoSpread);
        // Dividing by the square root keeps the loudness about even as voices are added, since
        // their phases are unrelated: four voices play at half gain each.
        gainL.push_back(l / std::sqrt(static_cast<double>(voices)));
        gainR.push_back(r / std::sqrt(static_cast<double>(voices)));
    }
    Oscillator sub(Oscillator::Wave::Sine, 0.0);
    double fmPhase = 0.0;
    Svf filterL, filterR;
    // A filter this far open with no upward envelope is bypassed altogether, so resonance and key
    // tracking then have no effect.
    const bool filtered = p.cutoffHz < 19000.0 || p.envelopeHz > 0.0;
    // Relative to middle C: with keyTrack 1 the cutoff doubles for each octave up, with 0 it
    // ignores the pitch.
    const double keyFactor = std::pow(base / 261.63, p.keyTrack);
    const double drive = p.drive > 0.0 ? std::tanh(1.0 + p.drive) : 1.0;

    double ampAtRelease = 0.0;
    double amp = 0.0, pitchRatio = 1.0, fmIndex = 0.0;
    for (std::size_t i = 0; i < span.count; ++i) {
        const double t = i / rate;
        // Frame 0 always refreshes, so the level, pitch and filters are set before their first use
        // and then held for 16 frames.
        if (i % kControlRate == 0) {
            if (t < length) {
                if (t < p.attack) {
                    amp = t / p.attack;
                } else {
                    amp = p.sustain + (1.0 - p.sustain) * std::exp(-(t - p.attack) / std::max(1e-4, p.decay));
                }
                // Remembers the last held level so the release starts wherever the envelope was,
                // even mid-attack: a 0.05 second note with a 0.1 second attack is released from
                // about 0.5.
                ampAtRelease = amp;
            } else {
                amp = ampAtRelease * std::exp(-(t - length) / std::max(1e-4, p.release));
            }
            double cents = 0.0;
            if (p.vibratoCents > 0.0 && t > p.vibratoDelay) {
                const double depth = std::min(1.0, (t - p.vibratoDelay) / 0.3) * p.vibratoCents;
                cents = depth * std::sin(kTwoPi * p.vibratoHz * (t - p.vibratoDelay));
            }
            // glideFrom is in semitones: -12 starts an octave low and is about 4.4 semitones low
            // after 0.035 seconds.
            const double glide = p.glideFrom * std::exp(-t / 0.035);
            pitchRatio = std::pow(2.0, (cents / 100.0 + glide) / 12.0);
            fmIndex = p.fmIndex * std::exp(-t / std::max(1e-4, p.fmDecay));
            if (filtered) {
                const double cutoff = (p.cutoffHz + p.envelopeHz * std::exp(-t / p.filterDecay)) * keyFactor;
                filterL.Set(cutoff, p.resonance, rate);
                filterR.Set(cutoff, p.resonance, rate);
            }
        }
        const double f = base * pitchRatio;
        double modulation = 0.0;
        if (p.fmRatio > 0.0) {
            fmPhase += f * p.fmRatio / rate;
            fmPhase -= std::floor(fmPhase);
            modulation = fmIndex * std::sin(kTwoPi * fmPhase);
        }
        double l = 0.0, r = 0.0;
        for (int v = 0; v < voices; ++v) {
            // Phase modulation: the modulator bends the carrier's frequency for this sample.
            const double s = oscillators[v].Next(f * detune[v] * (1.0 + modulation * 0.5) / rate);
            l += s * gainL[v];
            r += s * gainR[v];
        }
        if (p.subLevel > 0.0) {
            // The sub runs an octave below the note and follows its vibrato and glide, but not the
            // detuning or modulation. Added before the filter and drive, it is shaped by both.
            const double s = sub.Next(f * 0.5 / rate) * p.subLevel;
            l += s;
            r += s;
        }
        if (filtered) {
            l = filterL.Process(l);
            r = filterR.Process(r);
        }
        if (p.drive > 0.0) {
            l = std::tanh(l * (1.0 + p.drive)) / drive;
            r = std::tanh(r * (1.0 + p.drive)) / drive;
        }
        // Smooth the very start so a voice never begins on a step.
        const double g = note.velocity * amp * std::min(1.0, t / 0.0015);
        Add(stem, span.first + i, l * g, r * g);
    }
}

}  // namespace

double Voice::Frequency(int midiPitch) {
    // Note 69 is 440 Hz and twelve steps double it, so note 60 gives about 261.63.
    return 440.0 * std::pow(2.0, (midiPitch - 69) / 12.0);
}

// Picks the recipe by kind. Drums ignore length and ring by their decay, the riser and vinyl fill
// the length, and only the synth uses the pitch and patch. A kind without a case adds nothing to
// the stem.
void Voice::Render(const Instrument& instrument, const ScoreNote& note, double start, double length,
                   PcmData& stem, std::uint32_t seed) {
    using Kind = Instrument::Kind;
    switch (instrument.kind) {
        case Kind::Kick:
            Kick(instrument, note.velocity, start, stem, seed);
            break;
        case Kind::Snare:
            Snare(instrument, note.velocity, start, stem, seed);
            break;
        case Kind::Clap:
            Clap(instrument, note.velocity, start, stem, seed);
            break;
        case Kind::HiHat:
            Metal(instrument, note.velocity, start, stem, seed, 0.032 * instrument.decay, 7000.0, false);
            break;
        case Kind::OpenHat:
            Metal(instrument, note.velocity, start, stem, seed, 0.2 * instrument.decay, 6500.0, false);
            break;
        case Kind::Crash:
            Metal(instrument, note.velocity, start, stem, seed, 0.9 * instrument.decay, 4000.0, true);
            break;
        case Kind::Riser:
            Riser(note.velocity, start, length, stem, seed);
            break;
        case Kind::Vinyl:
            Vinyl(note.velocity, start, length, stem, seed);
            break;
        case Kind::Synth:
            Pitched(instrument.patch, note, start, length, stem, seed);
            break;
    }
}

}  // namespace bf
