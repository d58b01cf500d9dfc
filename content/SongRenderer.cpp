/*
 * Turns a score into a mastered stereo mix. Each track becomes a stem as long as the song, which
 * is scaled by gain, pan and duck before it is added to the dry mix and, by its send amounts, to
 * the echo and room buses, so the sends pump with the track. The echo must run before the reverb,
 * which takes in some of its output. Notes and duck dips are both timed through Score::Seconds, so
 * swing moves them together.
 */
#include "content/SongRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/MasterBus.h"
#include "content/Noise.h"
#include "content/PingPongDelay.h"
#include "content/Reverb.h"
#include "content/Svf.h"
#include "content/Voice.h"

namespace bf {

namespace {

// Each channel has its own filter because state carries from frame to frame.
void FilterStem(PcmData& stem, Svf::Mode mode, double hz) {
    Svf left(mode), right(mode);
    left.Set(hz, 0.1, stem.sampleRate);
    right.Set(hz, 0.1, stem.sampleRate);
    for (std::size_t f = 0; f < stem.Frames(); ++f) {
        stem.At(f, 0) = static_cast<float>(left.Process(stem.At(f, 0)));
        stem.At(f, 1) = static_cast<float>(right.Process(stem.At(f, 1)));
    }
}

}  // namespace

PcmData SongRenderer::Render(const Score& score) {
    PcmData mix = PcmData::Silence(score.LengthSeconds(), kSampleRate, 2);
    const std::size_t frames = mix.Frames();
    PcmData echoBus = PcmData::Silence(score.LengthSeconds(), kSampleRate, 2);
    PcmData roomBus = PcmData::Silence(score.LengthSeconds(), kSampleRate, 2);

    const bool ducks = std::any_of(score.Tracks().begin(), score.Tracks().end(),
                                   [](const Track& t) { return t.duck > 0.0f; });
    const std::vector<float> duck = ducks ? DuckCurve(score, frames) : std::vector<float>{};

    for (std::size_t ti = 0; ti < score.Tracks().size(); ++ti) {
        const Track& track = score.Tracks()[ti];
        PcmData stem = RenderStem(score, ti, frames);
        // Pan acts as a balance: the near side is capped at full gain while the far side fades.
        // Centre gives 1 on both sides; pan 0.5 gives about 0.54 left and 1 right.
        const double angle = (std::clamp(track.pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4.0;
        const auto left =
            static_cast<float>(track.gain * std::min(1.0, std::cos(angle) * std::numbers::sqrt2));
        const auto right =
            static_cast<float>(track.gain * std::min(1.0, std::sin(angle) * std::numbers::sqrt2));
        for (std::size_t f = 0; f < frames; ++f) {
            // The curve is empty when no track ducks, so it may be read only behind this test. A
            // duck of 0.6 leaves 0.4 of the level at the bottom of a dip.
            const float d = track.duck > 0.0f ? 1.0f - track.duck * (1.0f - duck[f]) : 1.0f;
            const float l = stem.At(f, 0) * left * d;
            const float r = stem.At(f, 1) * right * d;
            mix.At(f, 0) += l;
            mix.At(f, 1) += r;
            echoBus.At(f, 0) += l * track.delaySend;
            echoBus.At(f, 1) += r * track.delaySend;
            roomBus.At(f, 0) += l * track.reverbSend;
            roomBus.At(f, 1) += r * track.reverbSend;
        }
    }

    // Uses the plain beat length, without swing: 0.75 beats at 120 bpm is 0.375 s.
    PingPongDelay::Process(echoBus, score.DelayBeats() * score.SecondsPerBeat());
    for (std::size_t i = 0; i < mix.samples.size(); ++i) {
        mix.samples[i] += echoBus.samples[i];
        roomBus.samples[i] += 0.3f * echoBus.samples[i];  // echoes sit in the same room
    }
    Reverb::Process(roomBus);
    for (std::size_t i = 0; i < mix.samples.size(); ++i) mix.samples[i] += roomBus.samples[i];

    MasterBus::Process(mix);
    return mix;
}

PcmData SongRenderer::RenderStem(const Score& score, std::size_t trackIndex, std::size_t frames) {
    const Track& track = score.Tracks()[trackIndex];
    PcmData stem;
    stem.sampleRate = kSampleRate;
    stem.channels = 2;
    stem.samples.assign(frames * 2, 0.0f);
    const Instrument::Kind kind = track.instrument.kind;
    const bool cymbal = kind == Instrument::Kind::HiHat || kind == Instrument::Kind::OpenHat;
    for (std::size_t ni = 0; ni < track.notes.size(); ++ni) {
        ScoreNote note = track.notes[ni];
        const double start = score.Seconds(note.beat);
        // Warping both ends lets swing change the length: at 120 bpm and swing 0.33, an on-beat
        // eighth lasts 0.3325 s and an off-beat one 0.1675 s.
        const double length = score.Seconds(note.beat + note.length) - start;
        // The seed depends only on track and note position, so renders repeat exactly, but
        // inserting a track or note reseeds those after it.
        const auto seed = Noise::Mix(static_cast<std::uint32_t>(trackIndex * 0x10000u + ni + 1));
        // A drummer never hits the hats twice alike; a fixed pattern of small level changes keeps a run of
        // sixteenths from sounding like a machine gun.
        if (cymbal) note.velocity *= static_cast<float>(0.9 + 0.2 * Noise(seed ^ 0xa5a5a5a5u).Unit());
        Voice::Render(track.instrument, note, start, length, stem, seed);
    }
    if (track.lowPassHz > 0.0) FilterStem(stem, Svf::Mode::LowPass, track.lowPassHz);
    if (track.highPassHz > 0.0) FilterStem(stem, Svf::Mode::HighPass, track.highPassHz);
    return stem;
}

std::vector<float> SongRenderer::DuckCurve(const Score& score, std::size_t frames) {
    std::vector<float> curve(frames, 1.0f);
    const double attack = 0.004, recover = 0.11;
    // Stops after four recovery constants, 0.444 s, where the curve is back to about 0.98.
    const auto span = static_cast<std::size_t>((attack + recover * 4.0) * kSampleRate);
    for (const Track& track : score.Tracks()) {
        // Each kick note dips the curve fully, whatever its velocity or its track's gain.
        if (track.instrument.kind != Instrument::Kind::Kick) continue;
        for (const ScoreNote& note : track.notes) {
            const auto first = static_cast<std::size_t>(std::llround(score.Seconds(note.beat) * kSampleRate));
            for (std::size_t i = 0; i < span && first + i < frames; ++i) {
                const double t = static_cast<double>(i) / kSampleRate;
                // Dips fast, recovers along a curve that sounds like breathing rather than a gate.
                const double depth = t < attack ? t / attack : std::exp(-(t - attack) / recover);
                // Where kicks overlap, the deeper dip wins; the dips do not multiply.
                curve[first + i] = std::min(curve[first + i], static_cast<float>(1.0 - depth));
            }
        }
    }
    return curve;
}

}  // namespace bf
