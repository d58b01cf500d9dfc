#include "platform/audio/Mp3Stream.h"

#include <fcntl.h>
#include <mpg123.h>
#include <soxr.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <utility>

#include "platform/audio/Mp3Handle.h"

namespace bf {

namespace {

constexpr int kOutputRate = 48000;
constexpr int kReadFrames = 1152 * 4;  // one mpg123 read: four MP3 frames
// Output frames run through the converter before a seek target; far longer than the converter's filter, so
// the target's samples match a straight pass.
constexpr std::int64_t kPreroll = 2048;
// Output frames one flush call of the converter may give.
constexpr std::size_t kFlushFrames = 4096;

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

struct Mp3Stream::Impl {
    std::unique_ptr<Mp3Handle> mp3;
    mpg123_handle* mh = nullptr;  // mp3's
    soxr_t soxr = nullptr;        // null when the file is at 48 kHz
    std::int64_t inPeriod = 1;    // input frames per converter period
    std::int64_t outPeriod = 1;   // output frames per converter period
    std::vector<std::int16_t> input = std::vector<std::int16_t>(static_cast<std::size_t>(kReadFrames) * 2);

    // Where Read wants the next outputs when nothing is pending or to be skipped: a refill whose whole
    // output fits writes there rather than through the pending buffer.
    std::int16_t* direct = nullptr;
    std::size_t directRoom = 0;
    std::size_t directWrote = 0;

    ~Impl() {
        if (soxr) soxr_delete(soxr);
    }

    // The place for up to `frames` new output frames: the caller's buffer if they all fit, else the end of
    // `pending` (grown for them). Commit says how many were written.
    std::int16_t* Target(std::vector<std::int16_t>& pending, std::size_t frames) {
        if (direct && directWrote == 0 && frames <= directRoom) return direct;
        const std::size_t start = pending.size();
        pending.resize(start + frames * 2);
        return pending.data() + start;
    }
    void Commit(std::vector<std::int16_t>& pending, const std::int16_t* target, std::size_t room,
                std::size_t produced) {
        if (target == direct)
            directWrote = produced;
        else
            pending.resize(pending.size() - (room - produced) * 2);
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
    if (rate != kOutputRate) {
        soxr_error_t soxrError = nullptr;
        soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        io.flags |= SOXR_NO_DITHER;  // dither noise would make a sample depend on where decoding started
        // 16-bit precision is all the 16-bit output holds; higher recipes cost time for nothing audible.
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_MQ, 0);
        // One thread: whole decodes already run in parts on several cores.
        const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
        impl->soxr =
            soxr_create(static_cast<double>(rate), kOutputRate, 2, &soxrError, &io, &quality, &runtime);
        if (!impl->soxr) {
            error = std::string("cannot start the resampler: ") + (soxrError ? soxrError : "unknown");
            return nullptr;
        }
        const std::int64_t g = std::gcd(static_cast<std::int64_t>(rate), std::int64_t{kOutputRate});
        impl->inPeriod = rate / g;
        impl->outPeriod = kOutputRate / g;
    }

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
    m_skip = 0;
    if (m_impl->soxr) {
        // Start on a frame where both sample grids meet, so the converter's phase is the straight pass's.
        const std::int64_t period = std::max<std::int64_t>(0, frame - kPreroll) / m_impl->outPeriod;
        startIn = period * m_impl->inPeriod;
        m_skip = frame - period * m_impl->outPeriod;
        soxr_clear(m_impl->soxr);
    }
    if (mpg123_seek(m_impl->mh, static_cast<off_t>(startIn), SEEK_SET) < 0) {
        m_error = std::string("the MP3 stream cannot seek: ") + mpg123_strerror(m_impl->mh);
    }
}

bool Mp3Stream::Refill() {
    if (m_flushed) return false;
    Impl& impl = *m_impl;
    if (m_inputDone) {
        // Drains what the converter still holds.
        if (impl.soxr) {
            std::int16_t* out = impl.Target(m_pending, kFlushFrames);
            std::size_t produced = 0;
            soxr_process(impl.soxr, nullptr, 0, nullptr, out, kFlushFrames, &produced);
            impl.Commit(m_pending, out, kFlushFrames, produced);
            if (produced > 0) return true;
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
    if (!impl.soxr) {
        std::int16_t* out = impl.Target(m_pending, frames);
        std::memcpy(out, impl.input.data(), frames * 2 * sizeof(std::int16_t));
        impl.Commit(m_pending, out, frames, frames);
        return true;
    }
    // Room for everything this input can give, so the converter never holds output back for lack of space.
    const std::size_t room =
        frames * static_cast<std::size_t>(impl.outPeriod) / static_cast<std::size_t>(impl.inPeriod) + 256;
    std::int16_t* out = impl.Target(m_pending, room);
    std::size_t produced = 0;
    soxr_process(impl.soxr, impl.input.data(), frames, nullptr, out, room, &produced);
    impl.Commit(m_pending, out, room, produced);
    return true;
}

int Mp3Stream::Read(std::int16_t* stereo, int frames) {
    int written = 0;
    while (written < frames && m_position < m_frames) {
        if (m_pendingAt >= m_pending.size()) {
            m_pending.clear();
            m_pendingAt = 0;
            if (!m_error.empty()) return -1;
            // With nothing pending or to skip, the next output made is the one at m_position: a refill may
            // write it straight into the caller's buffer.
            Impl& impl = *m_impl;
            if (m_skip == 0) {
                impl.direct = stereo + 2 * written;
                impl.directRoom =
                    static_cast<std::size_t>(std::min<std::int64_t>(frames - written, m_frames - m_position));
            }
            impl.directWrote = 0;
            const bool more = Refill();
            const auto direct = static_cast<int>(impl.directWrote);
            impl.direct = nullptr;
            impl.directWrote = 0;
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
        if (m_skip > 0) {
            const std::int64_t drop = std::min(available, m_skip);
            m_pendingAt += static_cast<std::size_t>(drop) * 2;
            m_skip -= drop;
            continue;
        }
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
