/*
 * Reads the chosen song frames in blocks of 16-bit samples, passes them as floats through a single
 * resampler, and packs the output into a new 16-bit clip that carries its start and rate.
 */
#include "platform/audio/RateExcerpt.h"

#include <algorithm>
#include <vector>

#include "platform/audio/Resampler.h"

namespace bf {

int RateExcerpt::Clamp(int percent) {
    return std::clamp(percent, kMinPercent, kMaxPercent);
}

ClipPtr RateExcerpt::Make(const AudioClip& song, std::int64_t from, std::int64_t to, int percent) {
    percent = Clamp(percent);
    from = std::clamp<std::int64_t>(from, 0, song.Frames());
    // The lower bound is the start as already clamped, so a reversed range becomes empty and gives
    // null.
    to = std::clamp<std::int64_t>(to, from, song.Frames());
    if (to <= from) return nullptr;

    // Slowing to r is converting from a rate of r × 48 kHz to 48 kHz: 480 Hz per percent keeps both rates
    // whole, so the ratio is exact.
    Resampler stretch(AudioClip::kSampleRate / 100 * percent, AudioClip::kSampleRate, AudioClip::kChannels);
    AudioClip::Reader reader(song);
    constexpr std::size_t kChunk = 4096;
    std::vector<std::int16_t> in(kChunk * AudioClip::kChannels);
    std::vector<float> chunk(in.size());
    std::vector<float> out;
    // At 50 percent, 24000 Hz converts to 48000 Hz, so 1000 song frames need room for 2000 clip
    // frames.
    out.reserve(static_cast<std::size_t>(
        Resampler::OutputFrames(to - from, AudioClip::kSampleRate / 100 * percent, AudioClip::kSampleRate) *
        AudioClip::kChannels));
    for (std::int64_t at = from; at < to;) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(kChunk, to - at));
        reader.Read(at, in.data(), n);
        for (std::size_t i = 0; i < n * AudioClip::kChannels; ++i) chunk[i] = in[i] * (1.0f / 32768.0f);
        stretch.Push(chunk.data(), n, out);
        at += static_cast<std::int64_t>(n);
    }
    // Must come after the last block: it drains the frames the converter still holds and pads with
    // silence to the length reserved above. At 100 percent it adds nothing.
    stretch.Finish(out);

    std::vector<std::int16_t> samples(out.size());
    std::transform(out.begin(), out.end(), samples.begin(), AudioClip::ToInt16);
    return AudioClip::FromSamples(song.Name() + " (practice)", std::move(samples),
                                  AudioClip::SongSpan{from, Rate(percent)});
}

}  // namespace bf
