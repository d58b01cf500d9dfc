/*
 * Decodes MP3 data through libmpg123 into PCM of one fixed channel count and sample encoding, at a
 * rate the file determines. Open must succeed before Read can be called: it registers the two
 * callbacks with mpg123, then checks that the stream yields the form asked for. From then on each
 * Read makes mpg123 pull compressed bytes through those callbacks. The cursor and window they use
 * belong to the handle, while the bytes are shared, so several handles can decode one source at
 * once.
 */
#include "platform/audio/Mp3Handle.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace bf {

namespace {

constexpr std::size_t kWindow = 64 * 1024;

template <class Source>
mpg123_ssize_t ReadSource(void* handle, void* buffer, std::size_t count) {
    auto* s = static_cast<Source*>(handle);
    // Large requests (32768 bytes and up) go straight to the caller's buffer. The window stays
    // valid, because it is tied to its own file offset and not to the cursor.
    if (count >= kWindow / 2) {
        const std::size_t n = s->bytes->ReadAt(s->position, buffer, count);
        s->position += static_cast<std::int64_t>(n);
        return static_cast<mpg123_ssize_t>(n);
    }
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::int64_t end = s->windowAt + static_cast<std::int64_t>(s->windowLength);
        // A seek may leave the cursor on either side of the window. With a window covering 0 to
        // 65536, a 10-byte read at 65530 copies 6 bytes, refills at 65536 and copies the other 4.
        if (s->position < s->windowAt || s->position >= end) {
            if (s->window.empty()) s->window.resize(kWindow);
            s->windowAt = s->position;
            s->windowLength = s->bytes->ReadAt(s->position, s->window.data(), kWindow);
            // Nothing left in the source: the short count tells mpg123 so, and without the break
            // this loop would never end.
            if (s->windowLength == 0) break;
            continue;
        }
        const auto from = static_cast<std::size_t>(s->position - s->windowAt);
        const std::size_t n = std::min(count - done, s->windowLength - from);
        std::memcpy(out + done, s->window.data() + from, n);
        done += n;
        s->position += static_cast<std::int64_t>(n);
    }
    return static_cast<mpg123_ssize_t>(done);
}

template <class Source>
off_t SeekSource(void* handle, off_t offset, int whence) {
    auto* s = static_cast<Source*>(handle);
    const std::int64_t size = s->bytes->Size();
    std::int64_t base = 0;
    if (whence == SEEK_CUR)
        base = s->position;
    else if (whence == SEEK_END)
        base = size;
    else if (whence != SEEK_SET)
        return -1;
    const std::int64_t target = base + offset;
    // The end itself is a valid target; the next read there returns 0.
    if (target < 0 || target > size) return -1;
    s->position = target;
    return static_cast<off_t>(target);
}

}  // namespace

std::unique_ptr<Mp3Handle> Mp3Handle::Open(std::shared_ptr<const ByteSource> source, const Mp3Output& output,
                                           std::string& error) {
    static std::once_flag initOnce;
    // Handles are also opened on decoder worker threads, so the library setup must run exactly
    // once.
    std::call_once(initOnce, [] { mpg123_init(); });
    if (!source || source->Size() == 0) {
        error = "the file is empty";
        return nullptr;
    }
    std::unique_ptr<Mp3Handle> h(new Mp3Handle);
    h->m_source.bytes = std::move(source);
    int err = MPG123_OK;
    h->m_mh = mpg123_new(nullptr, &err);
    if (!h->m_mh) {
        error = std::string("cannot start the MP3 decoder: ") + mpg123_plain_strerror(err);
        return nullptr;
    }
    mpg123_handle* mh = h->m_mh;
    const long channelFlag = output.channels == 1 ? MPG123_MONO_MIX : MPG123_FORCE_STEREO;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | channelFlag, 0.0);
    if (output.halfRate) mpg123_param(mh, MPG123_DOWN_SAMPLE, 1, 0.0);
    if (output.preframes >= 0) mpg123_param(mh, MPG123_PREFRAMES, output.preframes, 0.0);
    // Every rate the file may have, in the one form asked for: no conversion inside mpg123.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    const int channels = output.channels == 1 ? MPG123_MONO : MPG123_STEREO;
    for (std::size_t i = 0; i < rateCount; ++i) mpg123_format(mh, rates[i], channels, output.encoding);

    if (mpg123_replace_reader_handle(mh, &ReadSource<Source>, &SeekSource<Source>, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh, &h->m_source) != MPG123_OK) {
        error = std::string("cannot open the MP3 stream: ") + mpg123_strerror(mh);
        return nullptr;
    }
    int encoding = 0;
    if (mpg123_getformat(mh, &h->m_rate, &h->m_channels, &encoding) != MPG123_OK || h->m_rate <= 0 ||
        h->m_channels != output.channels) {
        error = "not an MP3 file (no audio frames found)";
        return nullptr;
    }
    if (encoding != output.encoding) {
        error = "the MP3 decoder cannot produce the sample format asked for";
        return nullptr;
    }
    // 16-bit stereo gives 2 * 2 = 4 bytes a frame, mono float 1 * 4 = 4.
    h->m_frameBytes = static_cast<std::size_t>(h->m_channels * mpg123_encsize(encoding));
    long encoderDelay = -1;
    mpg123_getstate(mh, MPG123_ENC_DELAY, &encoderDelay, nullptr);
    // Without a delay from the tag, mpg123's length may be only an estimate, unfit for detecting
    // truncation.
    if (encoderDelay >= 0) h->m_tagLength = static_cast<std::int64_t>(mpg123_length(mh));
    return h;
}

Mp3Handle::~Mp3Handle() {
    if (m_mh) {
        mpg123_close(m_mh);
        mpg123_delete(m_mh);
    }
}

long Mp3Handle::Read(void* buffer, std::size_t bytes, bool& ended, std::string& error) {
    std::size_t done = 0;
    const int ret = mpg123_read(m_mh, buffer, bytes, &done);
    // The last call can return frames and set this too, so callers must use the frames before
    // stopping.
    ended = ret == MPG123_DONE;
    if (ret == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        mpg123_getformat(m_mh, &rate, &channels, &encoding);
        // mpg123 can announce a format that matches the current one; only a real change fails.
        if (rate != m_rate || channels != m_channels) {
            error = "the MP3 stream changes format midway";
            return -1;
        }
    } else if (ret != MPG123_OK && ret != MPG123_DONE) {
        error = std::string("the MP3 stream is damaged: ") + mpg123_strerror(m_mh);
        return -1;
    }
    return static_cast<long>(done / m_frameBytes);
}

}  // namespace bf
