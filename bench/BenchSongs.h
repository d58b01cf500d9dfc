// Songs of any length for the benchmarks, made from the build's 3-minute test song.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Byte length of the MPEG-1 Layer III frame starting at p, or 0 when p holds no frame header.
inline std::size_t FrameBytes(const std::uint8_t* p, std::size_t left) {
    static constexpr int kKbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr int kRates[4] = {44100, 48000, 32000, 0};
    if (left < 4 || p[0] != 0xFF || (p[1] & 0xFE) != 0xFA) return 0;
    const int kbps = kKbps[p[2] >> 4];
    const int rate = kRates[(p[2] >> 2) & 3];
    if (kbps == 0 || rate == 0) return 0;
    return static_cast<std::size_t>(144 * kbps * 1000 / rate + ((p[2] >> 1) & 1));
}

// A file of `minutes` of audio: the test song's audio frames (its Info tag left out) repeated. Made once
// per build folder.
inline std::string SongOfMinutes(int minutes) {
    const std::string path =
        std::string(BF_TEST_BINARY_DIR) + "/test-audio/bench-" + std::to_string(minutes) + "min.mp3";
    if (std::filesystem::exists(path)) return path;
    std::ifstream in(std::string(BF_TEST_BINARY_DIR) + "/test-audio/song-3min.mp3", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::vector<std::pair<std::size_t, std::size_t>> frames;  // offset, size
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = FrameBytes(bytes.data() + at, bytes.size() - at);
        if (n == 0) break;
        frames.emplace_back(at, n);
        at += n;
    }
    if (frames.size() < 2) return {};
    frames.erase(frames.begin());  // the Info tag: it would state the 3-minute length
    const std::size_t wanted = static_cast<std::size_t>(minutes) * 60 * 44100 / 1152;
    std::ofstream out(path + ".part", std::ios::binary);
    for (std::size_t i = 0; i < wanted; ++i) {
        const auto& [offset, size] = frames[i % frames.size()];
        out.write(reinterpret_cast<const char*>(bytes.data() + offset), static_cast<std::streamsize>(size));
    }
    out.close();
    std::filesystem::rename(path + ".part", path);
    return path;
}

}  // namespace bench
