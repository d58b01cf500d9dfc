// AudioClip: immutable audio, always stereo at the mixer's 48 kHz, shared by every source that plays it.
// Short sounds hold their 16-bit samples; songs are streamed (an AudioStream decodes them from their
// compressed bytes just ahead of playback), so a song costs about a megabyte instead of 10 MB a minute.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/PcmData.h"

namespace bf {

class AudioClip;
class AudioStream;
class Mp3Stream;
using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
    struct Token {};

  public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    // Where a clip's frames lie in the song they were cut from: clip frame f plays song frame
    // origin + f × rate. A source playing the clip reports and seeks in song seconds through it.
    struct SongSpan {
        std::int64_t origin = 0;
        double rate = 1.0;
    };

    // Interleaved stereo 48 kHz samples, taken as they are.
    static ClipPtr FromSamples(std::string name, std::vector<std::int16_t> stereo48k);
    static ClipPtr FromSamples(std::string name, std::vector<std::int16_t> stereo48k, SongSpan span);
    // Any rate and channel count: resampled to 48 kHz once here; mono is duplicated, channels past two
    // dropped.
    static ClipPtr FromPcm(std::string name, const PcmData& pcm);
    static ClipPtr FromStream(std::string name, std::unique_ptr<AudioStream> stream);

    const std::string& Name() const { return m_name; }
    std::int64_t Frames() const { return m_frames; }
    double Length() const { return static_cast<double>(Frames()) / kSampleRate; }
    const SongSpan& Span() const { return m_span; }
    // Song seconds at a clip frame (fractional frames for the smoothed clock), and back.
    double SongSeconds(double frame) const {
        return (static_cast<double>(m_span.origin) + frame * m_span.rate) / kSampleRate;
    }
    double FrameAt(double songSeconds) const {
        return (songSeconds * kSampleRate - static_cast<double>(m_span.origin)) / m_span.rate;
    }
    // Empty for a streamed clip.
    std::span<const std::int16_t> Samples() const { return m_samples; }
    // Null for a clip held as samples. Thread-safe; the mixer reads through it.
    AudioStream* Stream() const { return m_stream.get(); }
    // One sample as -1..1; for analysis and tests, not the mixer's inner loop (a streamed clip waits for
    // its decoder).
    float Sample(std::int64_t frame, int channel) const;
    // A float copy, for analysis and re-encoding.
    PcmData ToPcm() const;

    static std::int16_t ToInt16(float sample);

    // Reads any clip's frames, fastest in order, for analysis off the audio thread: a decoded clip's samples
    // as they are, a streamed clip's through a decoder of the reader's own, so playback is not disturbed.
    class Reader {
      public:
        explicit Reader(const AudioClip& clip);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        // Frames [start, start + count) as interleaved stereo; silence past the end.
        void Read(std::int64_t start, std::int16_t* stereo, std::size_t count);

      private:
        const AudioClip& m_clip;
        std::unique_ptr<Mp3Stream> m_decoder;
    };

    AudioClip(Token, std::string name, std::vector<std::int16_t> samples);
    AudioClip(Token, std::string name, std::unique_ptr<AudioStream> stream);
    ~AudioClip();

  private:
    std::string m_name;
    std::vector<std::int16_t> m_samples;
    std::unique_ptr<AudioStream> m_stream;
    std::int64_t m_frames = 0;
    SongSpan m_span;
};

}  // namespace bf
