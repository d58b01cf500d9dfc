/*
 * Builds clips from samples in memory or over a stream, and reads both kinds back. When m_stream
 * is set, m_samples stays empty and Sample, ToPcm and Reader take their frames from the stream.
 * FromPcm converts its input and ends in FromSamples, and the frame count is fixed at
 * construction.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/audio/AudioStream.h"
#include "platform/audio/Mp3Stream.h"
#include "platform/audio/Resampler.h"

namespace bf {

AudioClip::AudioClip(Token, std::string name, std::vector<std::int16_t> samples)
    : m_name(std::move(name)), m_samples(std::move(samples)) {
    if (m_samples.size() % kChannels != 0) m_samples.pop_back();  // a torn last frame is dropped
    m_frames = static_cast<std::int64_t>(m_samples.size() / kChannels);
}

// Members initialise in declaration order, so m_stream must stay declared before m_frames, which
// reads it; a null stream gives zero frames.
AudioClip::AudioClip(Token, std::string name, std::unique_ptr<AudioStream> stream)
    : m_name(std::move(name)), m_stream(std::move(stream)), m_frames(m_stream ? m_stream->Frames() : 0) {}

AudioClip::~AudioClip() = default;

ClipPtr AudioClip::FromStream(std::string name, std::unique_ptr<AudioStream> stream) {
    return std::make_shared<const AudioClip>(Token{}, std::move(name), std::move(stream));
}

// For held samples the caller keeps frame within [0, Frames()) and channel at 0 or 1.
float AudioClip::Sample(std::int64_t frame, int channel) const {
    std::int16_t pair[kChannels];
    const std::int16_t* at = pair;
    if (m_stream)
        m_stream->Read(frame, 1, pair, true);
    else
        at = &m_samples[static_cast<std::size_t>(frame) * kChannels];
    return static_cast<float>(at[channel]) * (1.0f / 32768.0f);
}

std::int16_t AudioClip::ToInt16(float sample) {
    // NaN would pass through both clamp comparisons unchanged and has no integer value to round
    // to.
    if (!(sample == sample)) return 0;  // NaN
    const float clamped = sample < -1.0f ? -1.0f : (sample > 1.0f ? 1.0f : sample);
    // Scaling by 32767 keeps 1.0 inside 16 bits; -1.0 becomes -32767.
    return static_cast<std::int16_t>(std::lrint(clamped * 32767.0f));
}

ClipPtr AudioClip::FromSamples(std::string name, std::vector<std::int16_t> stereo48k) {
    return std::make_shared<const AudioClip>(Token{}, std::move(name), std::move(stereo48k));
}

ClipPtr AudioClip::FromSamples(std::string name, std::vector<std::int16_t> stereo48k, SongSpan span) {
    auto clip = std::make_shared<AudioClip>(Token{}, std::move(name), std::move(stereo48k));
    // FrameAt divides by the rate, so a zero, negative, NaN or infinite one leaves the default
    // span of origin 0 and rate 1.
    if (span.rate > 0 && std::isfinite(span.rate)) clip->m_span = span;
    return clip;
}

ClipPtr AudioClip::FromPcm(std::string name, const PcmData& pcm) {
    if (pcm.sampleRate <= 0 || pcm.channels <= 0) throw std::invalid_argument("AudioClip: bad PCM format");
    // Points at whichever buffer is used, so input already at 48 kHz is not copied first.
    const std::vector<float>* source = &pcm.samples;
    std::vector<float> resampled;
    if (pcm.sampleRate != kSampleRate) {
        resampled =
            Resampler::Convert(pcm.samples.data(), pcm.Frames(), pcm.channels, pcm.sampleRate, kSampleRate);
        source = &resampled;
    }
    const std::size_t frames = source->size() / static_cast<std::size_t>(pcm.channels);
    std::vector<std::int16_t> out(frames * kChannels);
    for (std::size_t f = 0; f < frames; ++f) {
        const float* in = &(*source)[f * pcm.channels];
        out[f * 2] = ToInt16(in[0]);
        out[f * 2 + 1] = ToInt16(pcm.channels > 1 ? in[1] : in[0]);
    }
    return FromSamples(std::move(name), std::move(out));
}

// Keeps a reference, so the clip must outlive its reader.
AudioClip::Reader::Reader(const AudioClip& clip) : m_clip(clip) {
    if (clip.m_stream) m_decoder = clip.m_stream->OpenDecoder();
}

AudioClip::Reader::~Reader() = default;

void AudioClip::Reader::Read(std::int64_t start, std::int16_t* stereo, std::size_t count) {
    const std::int64_t frames = m_clip.Frames();
    // Frames the clip can supply: with 100 frames, start 90 and count 20, 10 are read and 10
    // become silence.
    const auto inside = static_cast<std::size_t>(
        std::clamp<std::int64_t>(frames - start, 0, static_cast<std::int64_t>(count)));
    std::size_t done = 0;
    if (inside > 0 && !m_clip.m_stream) {
        std::copy_n(m_clip.m_samples.data() + start * kChannels, inside * kChannels, stereo);
        done = inside;
    } else if (inside > 0 && m_decoder) {
        // Reads in order find the decoder already in place and skip the seek.
        if (m_decoder->Position() != start) m_decoder->Seek(start);
        const int got = m_decoder->Read(stereo, static_cast<int>(inside));
        done = got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    // Also covers a decoder that is missing, fails or returns fewer frames than asked, so the
    // whole buffer is always written.
    std::fill(stereo + done * kChannels, stereo + count * kChannels, std::int16_t{0});
}

PcmData AudioClip::ToPcm() const {
    PcmData pcm;
    pcm.sampleRate = kSampleRate;
    pcm.channels = kChannels;
    const std::vector<std::int16_t> streamed = m_stream ? m_stream->DecodeAll() : std::vector<std::int16_t>{};
    const std::vector<std::int16_t>& samples = m_stream ? streamed : m_samples;
    pcm.samples.resize(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) pcm.samples[i] = samples[i] * (1.0f / 32768.0f);
    return pcm;
}

}  // namespace bf
