/*
 * Turns MP3 data from memory or a file into a fully decoded clip, a streamed clip or plain mono
 * float samples. The file and memory entry points wrap their input in a shared byte source and
 * hand it to one of two helpers, which either decode everything up front, on several threads for
 * long audio, or keep the compressed bytes and decode during playback. The mono path bypasses both
 * and reads from the decoder handle in a single pass. Failures come back as error text in the
 * result, and audio shorter than its tag promises is refused.
 */
#include "platform/audio/Mp3Decoder.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/AudioStream.h"
#include "platform/audio/Mp3Handle.h"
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

// Reads output frames [from, to) of `stream` into `samples` (the whole clip's storage); the error, if any.
std::string ReadRange(Mp3Stream& stream, std::int64_t from, std::int64_t to, std::int16_t* samples,
                      const std::atomic<bool>* cancel) {
    // Only parts after the first need a seek; a new stream already stands at frame 0.
    if (from > 0) stream.Seek(from);
    stream.ReadAhead();
    for (std::int64_t at = from; at < to;) {
        // Tested before each read of at most 65536 frames, so a cancel takes effect after one
        // chunk at the latest.
        if (cancel && cancel->load(std::memory_order_relaxed)) return "cancelled";
        // The offset is absolute within the whole clip, so threads given separate ranges write to
        // separate memory and need no lock.
        const int got = stream.Read(samples + at * AudioClip::kChannels,
                                    static_cast<int>(std::min<std::int64_t>(65536, to - at)));
        if (got < 0) return stream.Error();
        // An early end is no error here. The remaining samples stay zero, and Decode checks for
        // truncation once all parts are done.
        if (got == 0) break;
        at += got;
    }
    return {};
}

// Songs longer than this are decoded in parts on several threads at once.
constexpr std::int64_t kPartFrames = 48000 * 20;
// Audio of 3,360,000 frames divides into 3 full parts of 960,000, so 3 threads share it, or fewer
// if the machine has fewer cores.
constexpr unsigned kMaxParts = 4;

DecodeResult Decode(std::shared_ptr<const ByteSource> source, std::string name,
                    const std::atomic<bool>* cancel) {
    std::string error;
    std::unique_ptr<Mp3Stream> stream = Mp3Stream::Open(source, error);
    if (!stream) return Fail(error);
    const std::int64_t frames = stream->Frames();
    // Sized in full before any thread starts, because the workers hold a raw pointer into it and a
    // reallocation would leave them writing to freed memory.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * AudioClip::kChannels);
    // A seek gives exactly the samples a straight pass does, so the parts join without a seam. Each part
    // opens its own stream on the shared bytes; this thread reads the first.
    const auto parts = static_cast<std::int64_t>(std::clamp<std::int64_t>(
        frames / kPartFrames, 1, std::min(kMaxParts, std::max(1u, std::thread::hardware_concurrency()))));
    // One slot per part: each thread touches only its own error and stream, so neither vector
    // needs a lock.
    std::vector<std::string> errors(static_cast<std::size_t>(parts));
    std::vector<std::unique_ptr<Mp3Stream>> streams(static_cast<std::size_t>(parts));
    streams[0] = std::move(stream);
    {
        // The jthreads join when this block closes. The code after it depends on that, since it
        // reads the errors and streams that the workers fill by reference.
        std::vector<std::jthread> workers;
        for (std::int64_t i = 1; i < parts; ++i) {
            workers.emplace_back([&, i] {
                const auto at = static_cast<std::size_t>(i);
                std::string openError;
                streams[at] = Mp3Stream::Open(source, openError);
                if (!streams[at]) {
                    errors[at] = openError;
                    return;
                }
                // Computing both ends from the same formula leaves no gap or overlap: 10 frames in
                // 3 parts give 0-3, 3-6 and 6-10.
                errors[at] = ReadRange(*streams[at], frames * i / parts, frames * (i + 1) / parts,
                                       samples.data(), cancel);
            });
        }
        errors[0] = ReadRange(*streams[0], 0, frames / parts, samples.data(), cancel);
    }
    // The error of the earliest part wins, whichever thread failed first. A cancel arrives here as
    // an ordinary error.
    for (const std::string& e : errors)
        if (!e.empty()) return Fail(e);
    // Damage after the last good frame (junk where the rest of the file should be) is damage all the same.
    Mp3Stream& last = *streams.back();
    // Only the last part's stream has read up to the end of the clip, so it is the one that can
    // check what follows.
    if (!last.CheckRest()) return Fail(last.Error());
    if (last.Truncated()) return Fail(Truncation(last));
    return {AudioClip::FromSamples(std::move(name), std::move(samples)), {}};
}

// Opens the stream and checks for truncation, but reads no samples itself. The source is shared
// with the decoder first and then moved into the AudioStream, which needs the compressed bytes
// during playback.
DecodeResult Stream(std::shared_ptr<const ByteSource> source, std::string name) {
    std::string error;
    std::unique_ptr<Mp3Stream> stream = Mp3Stream::Open(source, error);
    if (!stream) return Fail(error);
    if (stream->Truncated()) return Fail(Truncation(*stream));
    auto audio = std::make_unique<AudioStream>(std::move(source), std::move(stream));
    return {AudioClip::FromStream(std::move(name), std::move(audio)), {}};
}

// Clip name from a path: "music/song.mp3" gives "song".
std::string Stem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

}  // namespace

DecodeResult Mp3Decoder::DecodeMemory(std::span<const std::uint8_t> bytes, std::string name,
                                      const std::atomic<bool>* cancel) {
    // The span is copied into a source of its own.
    return Decode(ByteSource::FromMemory({bytes.begin(), bytes.end()}), std::move(name), cancel);
}

DecodeResult Mp3Decoder::DecodeFile(const std::string& path, const std::atomic<bool>* cancel) {
    std::string error;
    std::shared_ptr<const ByteSource> source = ByteSource::FromFile(path, kMaxFileBytes, error);
    if (!source) return Fail(error);
    DecodeResult result = Decode(std::move(source), Stem(path), cancel);
    // The path is added only to decoding errors; a failure to open the file is returned as it
    // came.
    if (!result.Ok()) result.error += ": " + path;
    return result;
}

DecodeResult Mp3Decoder::StreamMemory(std::vector<std::uint8_t> bytes, std::string name) {
    // The bytes are moved, not copied, because they must live on with the streamed clip.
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

MonoDecodeResult Mp3Decoder::DecodeFileMono(const std::string& path, bool halfRate,
                                            const std::atomic<bool>* cancel) {
    MonoDecodeResult result;
    // Drops the samples gathered so far, so a failed result never carries partial audio.
    const auto fail = [&](std::string error) {
        result.pcm = {};
        result.error = std::move(error) + ": " + path;
        return result;
    };
    std::string error;
    std::shared_ptr<const ByteSource> source = ByteSource::FromFile(path, kMaxFileBytes, error);
    if (!source) {
        result.error = std::move(error);
        return result;
    }
    Mp3Output output;
    output.channels = 1;
    output.encoding = MPG123_ENC_FLOAT_32;
    output.halfRate = halfRate;
    const std::unique_ptr<Mp3Handle> mp3 = Mp3Handle::Open(std::move(source), output, error);
    if (!mp3) return fail(error);

    // One pass straight from the decoder, with no scan of the frame headers first: the Info tag, when
    // there is one, gives the length to reserve and to hold the stream to.
    const long rate = mp3->Rate();
    const auto maxFrames = static_cast<std::int64_t>(kMaxSeconds * static_cast<double>(rate));
    std::vector<float>& samples = result.pcm.samples;
    result.pcm.channels = 1;
    result.pcm.sampleRate = static_cast<int>(rate);
    // The tag's length is capped before reserving, so an absurd value cannot demand more memory
    // than the longest accepted audio. Without a tag the vector simply grows.
    if (mp3->TagLength() > 0)
        samples.reserve(static_cast<std::size_t>(std::min(mp3->TagLength(), maxFrames)));
    std::vector<float> block(8192);
    for (bool ended = false; !ended;) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return fail("cancelled");
        // The size is passed in bytes while the return value counts frames. With one channel a
        // frame is one float, so a full block holds 8192 frames.
        const long frames = mp3->Read(block.data(), block.size() * sizeof(float), ended, error);
        if (frames < 0) return fail(error);
        // Checked before appending, so the samples never exceed the limit even when the tag is
        // missing or wrong.
        if (static_cast<std::int64_t>(samples.size()) + frames > maxFrames)
            return fail("the audio is longer than 30 minutes");
        samples.insert(samples.end(), block.begin(), block.begin() + frames);
    }
    if (samples.empty()) return fail("not an MP3 file (no audio frames decoded)");
    // One frame of slack: some encoders round the length in the tag.
    const auto decoded = static_cast<std::int64_t>(samples.size());
    // With a tag of 100,000 samples, 98,848 decoded ones still pass and 98,847 fail. Without a tag
    // there is no length to compare, so the audio is accepted as it is.
    if (mp3->TagLength() > 0 && decoded + 1152 < mp3->TagLength()) {
        return fail("the MP3 file is truncated (" + std::to_string(decoded) + " of " +
                    std::to_string(mp3->TagLength()) + " samples)");
    }
    return result;
}

}  // namespace bf
