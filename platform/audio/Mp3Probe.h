// Mp3Probe: a quick check that a file is the MP3 it claims to be — it opens as one and its first frames
// decode — made before a download may replace a cached song. Cheap: it reads at most the head of the file.
#pragma once

#include <string>

namespace bf {

class Mp3Probe {
  public:
    Mp3Probe() = delete;

    // Bytes read from the head of the file; a file shorter than this must decode to its end.
    static constexpr std::size_t kHeadBytes = std::size_t{1} << 20;
    // Frames that must decode from a head that is not the whole file (about 0.2 s of audio).
    static constexpr int kFrames = 8;

    // "" when the file opens and its first frames decode, else why not.
    static std::string CheckFile(const std::string& path);
};

}  // namespace bf
