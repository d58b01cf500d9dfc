#include "platform/audio/Mp3Decoder.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "platform/audio/AudioStream.h"
#include "platform/audio/Mp3Stream.h"

namespace bf {

namespace {

DecodeResult Fail(std::string error) {
    return {nullptr, std::move(error)};
}

std::string Truncation(const Mp3Stream& stream) {
    return "the MP3 file is truncated (" + std::to_string(stream.SourceLength()) + " of " +
           std::to_string(stream.TagLength()) + " samples)";
}

DecodeResult Decode(std::shared_ptr<const ByteSource> source, std::string name,
                    const std::atomic<bool>* cancel) {
    std::string error;
    std::unique_ptr<Mp3Stream> stream = Mp3Stream::Open(std::move(source), error);
    if (!stream) return Fail(error);
    const std::int64_t frames = stream->Frames();
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * AudioClip::kChannels);
    std::int64_t at = 0;
    while (at < frames) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return Fail("cancelled");
        const int got = stream->Read(samples.data() + at * AudioClip::kChannels,
                                     static_cast<int>(std::min<std::int64_t>(65536, frames - at)));
        if (got < 0) return Fail(stream->Error());
        if (got == 0) break;
        at += got;
    }
    // Damage after the last good frame (junk where the rest of the file should be) is damage all the same.
    if (!stream->CheckRest()) return Fail(stream->Error());
    if (stream->Truncated()) return Fail(Truncation(*stream));
    return {AudioClip::FromSamples(std::move(name), std::move(samples)), {}};
}

DecodeResult Stream(std::shared_ptr<const ByteSource> source, std::string name) {
    std::string error;
    std::unique_ptr<Mp3Stream> stream = Mp3Stream::Open(source, error);
    if (!stream) return Fail(error);
    if (stream->Truncated()) return Fail(Truncation(*stream));
    auto audio = std::make_unique<AudioStream>(std::move(source), std::move(stream));
    return {AudioClip::FromStream(std::move(name), std::move(audio)), {}};
}

std::string Stem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

}  // namespace

DecodeResult Mp3Decoder::DecodeMemory(std::span<const std::uint8_t> bytes, std::string name,
                                      const std::atomic<bool>* cancel) {
    return Decode(ByteSource::FromMemory({bytes.begin(), bytes.end()}), std::move(name), cancel);
}

DecodeResult Mp3Decoder::DecodeFile(const std::string& path, const std::atomic<bool>* cancel) {
    std::string error;
    std::shared_ptr<const ByteSource> source = ByteSource::FromFile(path, kMaxFileBytes, error);
    if (!source) return Fail(error);
    DecodeResult result = Decode(std::move(source), Stem(path), cancel);
    if (!result.Ok()) result.error += ": " + path;
    return result;
}

DecodeResult Mp3Decoder::StreamMemory(std::vector<std::uint8_t> bytes, std::string name) {
    return Stream(ByteSource::FromMemory(std::move(bytes)), std::move(name));
}

DecodeResult Mp3Decoder::StreamFile(const std::string& path) {
    std::string error;
    std::shared_ptr<const ByteSource> source = ByteSource::FromFile(path, kMaxFileBytes, error);
    if (!source) return Fail(error);
    DecodeResult result = Stream(std::move(source), Stem(path));
    if (!result.Ok()) result.error += ": " + path;
    return result;
}

}  // namespace bf
