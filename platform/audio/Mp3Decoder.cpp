#include "platform/audio/Mp3Decoder.h"

#include <sched.h>
#include <sys/mman.h>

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
    if (from > 0) stream.Seek(from);
    for (std::int64_t at = from; at < to;) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return "cancelled";
        const int got = stream.Read(samples + at * AudioClip::kChannels,
                                    static_cast<int>(std::min<std::int64_t>(65536, to - at)));
        if (got < 0) return stream.Error();
        if (got == 0) break;
        at += got;
    }
    return {};
}

// A whole decode's storage is tens of megabytes touched once, front to back: in 4 KiB pages that is
// thousands of page faults, about a tenth of the decode's CPU; the whole 2 MiB pages inside it fault a
// few dozen times. Call before the storage is first written.
template <class T>
void AdviseLargePages(const std::vector<T>& storage) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(storage.data());
    const std::uintptr_t end = begin + storage.capacity() * sizeof(T);
    const std::uintptr_t first = (begin + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t last = end & ~(kLarge - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)storage;
#endif
}

// Songs longer than this are decoded in parts on several threads at once.
constexpr std::int64_t kPartFrames = 48000 * 20;
// Audio of 3,360,000 frames divides into 3 full parts of 960,000, so 3 threads share it, or fewer
// if the machine has fewer cores.
constexpr unsigned kMaxParts = 4;

// The cores this process may run on: a process pinned to two gains nothing from four parts, and each part
// costs a scan of the file.
unsigned UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

DecodeResult Decode(std::shared_ptr<const ByteSource> source, std::string name,
                    const std::atomic<bool>* cancel) {
    std::string error;
    std::unique_ptr<Mp3Stream> stream = Mp3Stream::Open(source, error);
    if (!stream) return Fail(error);
    const std::int64_t frames = stream->Frames();
    const auto length = static_cast<std::size_t>(frames) * AudioClip::kChannels;
    std::vector<std::int16_t> samples;
    samples.reserve(length);
    AdviseLargePages(samples);
    samples.resize(length);
    // A seek gives exactly the samples a straight pass does, so the parts join without a seam. Each part
    // opens its own stream on the shared bytes; this thread reads the first.
    const auto parts = static_cast<std::int64_t>(
        std::clamp<std::int64_t>(frames / kPartFrames, 1, std::min(kMaxParts, UsableCores())));
    std::vector<std::string> errors(static_cast<std::size_t>(parts));
    std::vector<std::unique_ptr<Mp3Stream>> streams(static_cast<std::size_t>(parts));
    streams[0] = std::move(stream);
    {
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
                errors[at] = ReadRange(*streams[at], frames * i / parts, frames * (i + 1) / parts,
                                       samples.data(), cancel);
            });
        }
        errors[0] = ReadRange(*streams[0], 0, frames / parts, samples.data(), cancel);
    }
    for (const std::string& e : errors)
        if (!e.empty()) return Fail(e);
    // Damage after the last good frame (junk where the rest of the file should be) is damage all the same.
    Mp3Stream& last = *streams.back();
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

namespace {

// One pass straight from the decoder into `samples`, with no scan of the frame headers first: the Info tag,
// when there is one, gives the length to reserve and to hold the stream to. The error, if any.
template <class Sample>
std::string DecodeWhole(const std::string& path, const Mp3Output& output, const std::atomic<bool>* cancel,
                        std::vector<Sample>& samples, int& rate) {
    std::string error;
    std::shared_ptr<const ByteSource> source = ByteSource::FromFile(path, Mp3Decoder::kMaxFileBytes, error);
    if (!source) return error;
    const std::unique_ptr<Mp3Handle> mp3 = Mp3Handle::Open(std::move(source), output, error);
    if (!mp3) return error + ": " + path;
    rate = static_cast<int>(mp3->Rate());
    const auto channels = static_cast<std::size_t>(output.channels);
    const auto maxFrames = static_cast<std::int64_t>(Mp3Decoder::kMaxSeconds * static_cast<double>(rate));
    // Decoded in place at the end of the samples: no block to copy from, and with the tag's length no
    // growth either.
    constexpr std::size_t kBlockFrames = 1152 * 8;
    if (mp3->TagLength() > 0) {
        samples.reserve(static_cast<std::size_t>(std::min(mp3->TagLength(), maxFrames) + 2 * kBlockFrames) *
                        channels);
        AdviseLargePages(samples);
    }
    for (bool ended = false; !ended;) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return "cancelled: " + path;
        const std::size_t at = samples.size();
        samples.resize(at + kBlockFrames * channels);
        const long frames =
            mp3->Read(samples.data() + at, kBlockFrames * channels * sizeof(Sample), ended, error);
        if (frames < 0) return error + ": " + path;
        samples.resize(at + static_cast<std::size_t>(frames) * channels);
        if (static_cast<std::int64_t>(samples.size() / channels) > maxFrames)
            return "the audio is longer than 30 minutes: " + path;
    }
    if (samples.empty()) return "not an MP3 file (no audio frames decoded): " + path;
    // One frame of slack: some encoders round the length in the tag.
    const auto decoded = static_cast<std::int64_t>(samples.size() / channels);
    if (mp3->TagLength() > 0 && decoded + 1152 < mp3->TagLength()) {
        return "the MP3 file is truncated (" + std::to_string(decoded) + " of " +
               std::to_string(mp3->TagLength()) + " samples): " + path;
    }
    return {};
}

}  // namespace

MonoDecodeResult Mp3Decoder::DecodeFileMono(const std::string& path, bool halfRate,
                                            const std::atomic<bool>* cancel) {
    Mp3Output output;
    output.channels = 1;
    output.encoding = MPG123_ENC_FLOAT_32;
    output.halfRate = halfRate;
    MonoDecodeResult result;
    result.pcm.channels = 1;
    result.error = DecodeWhole(path, output, cancel, result.pcm.samples, result.pcm.sampleRate);
    if (!result.error.empty()) result.pcm = {};
    return result;
}

StereoDecodeResult Mp3Decoder::DecodeFileStereo(const std::string& path, const std::atomic<bool>* cancel) {
    StereoDecodeResult result;
    result.error = DecodeWhole(path, Mp3Output{}, cancel, result.samples, result.sampleRate);
    if (!result.error.empty()) result.samples = {};
    return result;
}

}  // namespace bf
