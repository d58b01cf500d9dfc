#include "platform/audio/Mp3Stream.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <utility>

#include "platform/audio/Mp3Handle.h"
#include "platform/audio/StereoUpsampler.h"

namespace bf {

namespace {

constexpr int kOutputRate = 48000;
constexpr int kReadFrames = 1152 * 4;  // one mpg123 read: four MP3 frames

class MemorySource final : public ByteSource {
  public:
    explicit MemorySource(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    std::int64_t Size() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    std::size_t ReadAt(std::int64_t offset, void* dst, std::size_t n) const override {
        if (offset < 0 || offset >= Size()) return 0;
        const std::size_t count = std::min(n, m_bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(dst, m_bytes.data() + offset, count);
        return count;
    }

  private:
    std::vector<std::uint8_t> m_bytes;
};

class FileSource final : public ByteSource {
  public:
    FileSource(int fd, std::int64_t size) : m_fd(fd), m_size(size) {}
    ~FileSource() override { ::close(m_fd); }
    std::int64_t Size() const override { return m_size; }
    std::size_t ReadAt(std::int64_t offset, void* dst, std::size_t n) const override {
        if (offset < 0 || offset >= m_size) return 0;
        n = std::min<std::size_t>(n, static_cast<std::size_t>(m_size - offset));
        std::size_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(m_fd, static_cast<char*>(dst) + done, n - done,
                                        static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

  private:
    int m_fd;
    std::int64_t m_size;
};

}  // namespace

std::shared_ptr<const ByteSource> ByteSource::FromMemory(std::vector<std::uint8_t> bytes) {
    return std::make_shared<MemorySource>(std::move(bytes));
}

std::shared_ptr<const ByteSource> ByteSource::FromFile(const std::string& path, std::uintmax_t maxBytes,
                                                       std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        error = "file not found: " + path;
        return nullptr;
    }
    if (!fs::is_regular_file(status)) {
        error = "not a regular file: " + path;
        return nullptr;
    }
    // Non-blocking open and a second look at what was opened: the path may have changed in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0) ::close(fd);
        error = "cannot read file: " + path;
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a regular file: " + path;
        return nullptr;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        error = "file too large: " + path;
        return nullptr;
    }
    return std::make_shared<FileSource>(fd, static_cast<std::int64_t>(st.st_size));
}

// ---- the stream

// Interleaved 16-bit stereo to one float vector a channel, four frames a step where SSE2 is there.
void Deinterleave(const std::int16_t* in, std::size_t frames, float* left, float* right) {
    std::size_t f = 0;
#ifdef __SSE2__
    for (; f + 4 <= frames; f += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * f));
        const __m128 lo = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16));  // L0 R0 L1 R1
        const __m128 hi = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16));  // L2 R2 L3 R3
        _mm_storeu_ps(left + f, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(right + f, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
    }
#endif
    for (; f < frames; ++f) {
        left[f] = static_cast<float>(in[2 * f]);
        right[f] = static_cast<float>(in[2 * f + 1]);
    }
}

// Leaves new elements uninitialised on resize: the history grows by blocks that are written at once, and
// zeroing them first was 3 % of a converted stream's instructions.
template <class T>
struct Uninitialised : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = Uninitialised<U>;
    };
    Uninitialised() = default;
    template <class U>
    Uninitialised(const Uninitialised<U>&) {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

struct Mp3Stream::Impl {
    std::unique_ptr<Mp3Handle> mp3;
    mpg123_handle* mh = nullptr;                 // mp3's
    std::unique_ptr<StereoUpsampler> upsampler;  // null when the file is at 48 kHz
    // The decoded input the next outputs are made from, one vector a channel, from input frame
    // historyStart on (frames before the start are silence).
    std::vector<float, Uninitialised<float>> left, right;
    std::int64_t historyStart = 0;
    std::int64_t nextOutput = 0;  // the next output frame to make
    bool padded = false;          // silence appended after the input's end
    std::vector<std::int16_t> input = std::vector<std::int16_t>(static_cast<std::size_t>(kReadFrames) * 2);

    // Where Read wants the next outputs, when it has nothing pending: they go there rather than through
    // `pending`, up to `directRoom`.
    std::int16_t* direct = nullptr;
    std::int64_t directRoom = 0;
    std::int64_t directWrote = 0;

    // Makes every output frame the history now determines (up to `limit`), into `direct` first and then onto
    // `pending`, then forgets the input no later output needs.
    void Produce(std::vector<std::int16_t>& pending, std::int64_t limit) {
        const std::int64_t historyEnd = historyStart + static_cast<std::int64_t>(left.size());
        const std::int64_t end = std::min(limit, upsampler->OutputsBefore(historyEnd));
        if (direct && end > nextOutput) {
            const std::int64_t count = std::min(end - nextOutput, directRoom - directWrote);
            upsampler->Produce(left.data(), right.data(), historyStart, nextOutput,
                               static_cast<std::size_t>(count), direct + 2 * directWrote);
            directWrote += count;
            nextOutput += count;
        }
        if (end > nextOutput) {
            const auto count = static_cast<std::size_t>(end - nextOutput);
            const std::size_t at = pending.size();
            pending.resize(at + count * 2);
            upsampler->Produce(left.data(), right.data(), historyStart, nextOutput, count,
                               pending.data() + at);
            nextOutput = end;
        }
        const std::int64_t drop = std::clamp<std::int64_t>(upsampler->FirstInput(nextOutput) - historyStart,
                                                           0, static_cast<std::int64_t>(left.size()));
        left.erase(left.begin(), left.begin() + drop);
        right.erase(right.begin(), right.begin() + drop);
        historyStart += drop;
    }
};

Mp3Stream::Mp3Stream(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Mp3Stream::~Mp3Stream() = default;

std::unique_ptr<Mp3Stream> Mp3Stream::Open(std::shared_ptr<const ByteSource> source, std::string& error) {
    // 16-bit stereo at whatever rate the file has: the format the mixer plays, so nothing converts twice.
    // After a seek, frames ahead of the target are decoded unheard to refill the bit reservoir; a loud
    // attack borrows from far back, and a short run leaves it quieter than in a straight pass.
    Mp3Output output;
    output.preframes = 16;
    auto impl = std::make_unique<Impl>();
    impl->mp3 = Mp3Handle::Open(std::move(source), output, error);
    if (!impl->mp3) return nullptr;
    mpg123_handle* mh = impl->mh = impl->mp3->Get();
    const long rate = impl->mp3->Rate();
    const std::int64_t tagLength = impl->mp3->TagLength();
    // Walks every frame header: the exact length even without a tag, and an index for seeking.
    mpg123_scan(mh);
    const off_t length = mpg123_length(mh);
    if (length <= 0) {
        error = "not an MP3 file (no audio frames decoded)";
        return nullptr;
    }
    if (static_cast<double>(length) > kMaxSeconds * static_cast<double>(rate)) {
        error = "the audio is longer than 30 minutes";
        return nullptr;
    }
    if (rate > kOutputRate) {
        error = "the MP3 stream's rate is above 48 kHz";
        return nullptr;
    }
    if (rate != kOutputRate)
        impl->upsampler = std::make_unique<StereoUpsampler>(static_cast<int>(rate), kOutputRate);

    std::unique_ptr<Mp3Stream> stream(new Mp3Stream(std::move(impl)));
    stream->m_rate = static_cast<int>(rate);
    stream->m_sourceLength = static_cast<std::int64_t>(length);
    stream->m_tagLength = static_cast<std::int64_t>(tagLength);
    stream->m_frames = (stream->m_sourceLength * kOutputRate + rate / 2) / rate;
    stream->Seek(0);
    if (!stream->m_error.empty()) {
        error = stream->m_error;
        return nullptr;
    }
    return stream;
}

void Mp3Stream::Seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, m_frames);
    m_error.clear();
    m_pending.clear();
    m_pendingAt = 0;
    m_inputDone = false;
    m_flushed = false;
    m_position = frame;
    std::int64_t startIn = frame;
    if (Impl& impl = *m_impl; impl.upsampler) {
        // The converter holds nothing but the input around each output, so starting the decoder just
        // before the target's taps gives the straight pass's samples.
        impl.historyStart = impl.upsampler->FirstInput(frame);
        startIn = std::max<std::int64_t>(0, impl.historyStart);
        impl.left.assign(static_cast<std::size_t>(startIn - impl.historyStart), 0.0f);
        impl.right.assign(impl.left.size(), 0.0f);
        impl.nextOutput = frame;
        impl.padded = false;
    }
    if (mpg123_seek(m_impl->mh, static_cast<off_t>(startIn), SEEK_SET) < 0) {
        m_error = std::string("the MP3 stream cannot seek: ") + mpg123_strerror(m_impl->mh);
    }
}

bool Mp3Stream::Refill() {
    if (m_flushed) return false;
    Impl& impl = *m_impl;
    if (m_inputDone) {
        // Silence after the end gives the last outputs their whole window.
        if (impl.upsampler && !impl.padded) {
            impl.padded = true;
            impl.left.resize(impl.left.size() + 2 * StereoUpsampler::kHalfWidth, 0.0f);
            impl.right.resize(impl.left.size(), 0.0f);
            const std::size_t before = m_pending.size();
            impl.Produce(m_pending, m_frames);
            if (m_pending.size() > before || impl.directWrote > 0) return true;
        }
        m_flushed = true;
        return false;
    }
    bool ended = false;
    const long got =
        impl.mp3->Read(impl.input.data(), impl.input.size() * sizeof(std::int16_t), ended, m_error);
    if (got < 0) return false;
    m_inputDone = ended;
    const auto frames = static_cast<std::size_t>(got);
    if (frames == 0) return true;
    if (!impl.upsampler) {
        m_pending.insert(m_pending.end(), impl.input.begin(), impl.input.begin() + frames * 2);
        return true;
    }
    const std::size_t at = impl.left.size();
    impl.left.resize(at + frames);
    impl.right.resize(at + frames);
    Deinterleave(impl.input.data(), frames, impl.left.data() + at, impl.right.data() + at);
    impl.Produce(m_pending, m_frames);
    return true;
}

int Mp3Stream::Read(std::int16_t* stereo, int frames) {
    int written = 0;
    while (written < frames && m_position < m_frames) {
        if (m_pendingAt >= m_pending.size()) {
            m_pending.clear();
            m_pendingAt = 0;
            if (!m_error.empty()) return -1;
            // Converted frames go straight into the caller's buffer while there is room (nothing is pending,
            // so the next output made is the one at m_position).
            Impl& impl = *m_impl;
            impl.direct = stereo + 2 * written;
            impl.directRoom = frames - written;
            impl.directWrote = 0;
            const bool more = Refill();
            const auto direct = static_cast<int>(impl.directWrote);
            impl.direct = nullptr;
            written += direct;
            m_position += direct;
            if (!more) {
                if (!m_error.empty()) return -1;
                // The decoder ended a little short of the length (rounding at the converter's edges): the
                // rest is silence, so the clip keeps the length it reported.
                const auto pad =
                    static_cast<int>(std::min<std::int64_t>(frames - written, m_frames - m_position));
                std::fill_n(stereo + 2 * written, 2 * pad, std::int16_t{0});
                written += pad;
                m_position += pad;
                break;
            }
            continue;
        }
        const auto available = static_cast<std::int64_t>((m_pending.size() - m_pendingAt) / 2);
        const auto take = static_cast<int>(
            std::min({available, static_cast<std::int64_t>(frames - written), m_frames - m_position}));
        std::memcpy(stereo + 2 * written, m_pending.data() + m_pendingAt,
                    static_cast<std::size_t>(take) * 2 * sizeof(std::int16_t));
        m_pendingAt += static_cast<std::size_t>(take) * 2;
        written += take;
        m_position += take;
    }
    return written;
}

bool Mp3Stream::CheckRest() {
    while (m_error.empty() && !m_inputDone) {
        m_pending.clear();
        m_pendingAt = 0;
        if (!Refill()) break;
    }
    return m_error.empty();
}

}  // namespace bf
