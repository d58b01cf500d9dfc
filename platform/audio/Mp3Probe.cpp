/*
 * Tests whether a file decodes as MP3 by feeding its head to mpg123 in one piece and counting the
 * frames that give samples. The text returned is the reason for failure, empty on success. The
 * handle lives only for the call.
 */
#include "platform/audio/Mp3Probe.h"

#include <mpg123.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

namespace bf {

namespace {

struct HandleDeleter {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};

}  // namespace

std::string Mp3Probe::CheckFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open the file";
    // The extra byte tells a whole file from a cut one: 1048576 bytes read means the file ended
    // there, 1048577 means it reaches past the head.
    std::vector<unsigned char> head(kHeadBytes + 1);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const bool whole = head.size() <= kHeadBytes;
    if (head.empty()) return "the file is empty";

    static std::once_flag initOnce;
    std::call_once(initOnce, [] { mpg123_init(); });
    int err = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleDeleter> mh(mpg123_new(nullptr, &err));
    if (!mh) return std::string("cannot start the MP3 decoder: ") + mpg123_plain_strerror(err);
    mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (mpg123_open_feed(mh.get()) != MPG123_OK) return "cannot open an MP3 stream";
    if (mpg123_feed(mh.get(), head.data(), head.size()) != MPG123_OK) return "cannot read the MP3 stream";

    int frames = 0;
    // A short file may hold fewer than kFrames frames, so one is enough there.
    const int wanted = whole ? 1 : kFrames;
    while (frames < wanted) {
        off_t frame = 0;
        unsigned char* audio = nullptr;
        std::size_t bytes = 0;
        const int ret = mpg123_decode_frame(mh.get(), &frame, &audio, &bytes);
        if (ret == MPG123_OK) {
            // Only calls that yield samples count towards the goal.
            if (bytes > 0) ++frames;
        } else if (ret == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            if (mpg123_getformat(mh.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
                channels <= 0)
                return "no audio format in the MP3 stream";
        } else if (ret == MPG123_NEED_MORE || ret == MPG123_DONE) {
            break;
        } else {
            return std::string("the MP3 stream does not decode: ") + mpg123_strerror(mh.get());
        }
    }
    if (frames < wanted) return frames == 0 ? "no MP3 frames in the file" : "too few MP3 frames decode";
    return {};
}

}  // namespace bf
