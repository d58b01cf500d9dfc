#include "platform/audio/Mp3Decoder.h"

#include <mpg123.h>

#include <sys/types.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/audio/Resampler.h"

namespace bf {

namespace {

// ---- Reading from memory

struct MemoryReader {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

mpg123_ssize_t ReadMemory(void* handle, void* buffer, std::size_t count) {
    auto* r = static_cast<MemoryReader*>(handle);
    const std::size_t n = std::min(count, r->bytes.size() - r->position);
    std::copy_n(r->bytes.data() + r->position, n, static_cast<std::uint8_t*>(buffer));
    r->position += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t SeekMemory(void* handle, off_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(handle);
    const auto size = static_cast<off_t>(r->bytes.size());
    off_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<off_t>(r->position);
    else if (whence == SEEK_END)
        base = size;
    else if (whence != SEEK_SET)
        return -1;
    const off_t target = base + offset;
    if (target < 0 || target > size) return -1;
    r->position = static_cast<std::size_t>(target);
    return target;
}

struct HandleDeleter {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

DecodeResult Fail(std::string error) {
    return {nullptr, std::move(error)};
}

void AppendStereo(const std::vector<float>& in, int channels, std::vector<std::int16_t>& out) {
    const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
    for (std::size_t f = 0; f < frames; ++f) {
        const float left = in[f * channels];
        const float right = channels > 1 ? in[f * channels + 1] : left;
        out.push_back(AudioClip::ToInt16(left));
        out.push_back(AudioClip::ToInt16(right));
    }
}

}  // namespace

// ---- Decoding

DecodeResult Mp3Decoder::DecodeMemory(std::span<const std::uint8_t> bytes, std::string name,
                                      const std::atomic<bool>* cancel) {
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { mpg123_init(); });
    if (bytes.empty()) return Fail("the file is empty");

    int err = MPG123_OK;
    Handle mh(mpg123_new(nullptr, &err));
    if (!mh) return Fail(std::string("cannot start the MP3 decoder: ") + mpg123_plain_strerror(err));
    mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // Float output at whatever rate the file has; the resampler, not mpg123, converts to 48 kHz.
    mpg123_format_none(mh.get());
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(mh.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }

    MemoryReader reader{bytes, 0};
    if (mpg123_replace_reader_handle(mh.get(), &ReadMemory, &SeekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh.get(), &reader) != MPG123_OK) {
        return Fail(std::string("cannot open the MP3 stream: ") + mpg123_strerror(mh.get()));
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(mh.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) {
        return Fail("not an MP3 file (no audio frames found)");
    }
    if (encoding != MPG123_ENC_FLOAT_32) return Fail("the MP3 decoder cannot produce float samples");

    // An Info tag states the exact length; a stream that delivers less was cut off.
    long encoderDelay = -1;
    mpg123_getstate(mh.get(), MPG123_ENC_DELAY, &encoderDelay, nullptr);
    const off_t expected = encoderDelay >= 0 ? mpg123_length(mh.get()) : static_cast<off_t>(-1);

    std::vector<std::int16_t> samples;
    if (expected > 0) {
        const auto outFrames =
            Resampler::OutputFrames(expected, static_cast<int>(rate), AudioClip::kSampleRate);
        samples.reserve(static_cast<std::size_t>(std::min<std::int64_t>(
                            outFrames, static_cast<std::int64_t>(kMaxSeconds * AudioClip::kSampleRate))) *
                        AudioClip::kChannels);
    }
    Resampler resampler(static_cast<int>(rate), AudioClip::kSampleRate, channels);
    std::vector<float> buffer(static_cast<std::size_t>(8192) * channels);
    std::vector<float> converted;
    std::int64_t decodedFrames = 0;
    const auto maxFrames = static_cast<std::int64_t>(kMaxSeconds * static_cast<double>(rate));

    for (;;) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return Fail("cancelled");
        std::size_t done = 0;
        const int ret = mpg123_read(mh.get(), buffer.data(), buffer.size() * sizeof(float), &done);
        if (ret == MPG123_NEW_FORMAT) {
            long newRate = 0;
            int newChannels = 0;
            mpg123_getformat(mh.get(), &newRate, &newChannels, &encoding);
            if (newRate != rate || newChannels != channels)
                return Fail("the MP3 stream changes format midway");
        } else if (ret != MPG123_OK && ret != MPG123_DONE) {
            return Fail(std::string("the MP3 stream is damaged: ") + mpg123_strerror(mh.get()));
        }
        const std::size_t frames = done / (sizeof(float) * static_cast<std::size_t>(channels));
        if (frames > 0) {
            decodedFrames += static_cast<std::int64_t>(frames);
            if (decodedFrames > maxFrames) return Fail("the audio is longer than 30 minutes");
            converted.clear();
            resampler.Push(buffer.data(), frames, converted);
            AppendStereo(converted, channels, samples);
        }
        if (ret == MPG123_DONE) break;
    }
    converted.clear();
    resampler.Finish(converted);
    AppendStereo(converted, channels, samples);

    if (decodedFrames == 0) return Fail("not an MP3 file (no audio frames decoded)");
    // One frame of slack: some encoders round the length in the tag.
    if (expected > 0 && decodedFrames + 1152 < expected) {
        return Fail("the MP3 file is truncated (" + std::to_string(decodedFrames) + " of " +
                    std::to_string(static_cast<long long>(expected)) + " samples)");
    }
    return {AudioClip::FromSamples(std::move(name), std::move(samples)), {}};
}

DecodeResult Mp3Decoder::DecodeFile(const std::string& path, const std::atomic<bool>* cancel) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path);
    const auto status = fs::status(p, ec);
    if (ec || !fs::exists(status)) return Fail("file not found: " + path);
    if (!fs::is_regular_file(status)) return Fail("not a regular file: " + path);
    const std::uintmax_t size = fs::file_size(p, ec);
    if (ec) return Fail("cannot read file: " + path);
    if (size > kMaxFileBytes) return Fail("file too large: " + path);

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(p, std::ios::binary);
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        return Fail("cannot read file: " + path);
    }
    DecodeResult result = DecodeMemory(bytes, p.stem().string(), cancel);
    if (!result.Ok()) result.error += ": " + path;
    return result;
}

}  // namespace bf
