// Replay: one match's pointer input, frame by frame from the first frame the match runs to the frame the
// player leaves its results, with what the match needs to come out the same: the seed drawn from when the
// match was set up, the song and mode, the chart's version and a digest of its notes, and the settings that
// move the gun. Frames are stored as runs of identical pointer states, so a held finger costs one entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/Note.h"
#include "foundation/Mode.h"

namespace bf {

struct Replay {
    static constexpr int kFormat = 1;

    struct PointerFrame {
        bool held = false;
        float x = 0, y = 0;
        bool operator==(const PointerFrame&) const = default;
    };

    std::uint64_t seed = 0;
    std::string song;
    Mode mode = Mode::Normal;
    int chartVersion = 0;
    std::uint64_t chartDigest = 0;
    std::string testAudio, testChart;  // a test match's files, as given when it was recorded
    int screenWidth = 0, screenHeight = 0;
    float sensitivity = 0;
    float latency = 0;
    int gun = 0, tile = 0;
    std::string pattern = "P";  // the bot that started the match and leaves its results
    bool revive = false;
    std::vector<PointerFrame> frames;

    // A stable digest of the notes' times, lengths and types: a changed chart does not replay.
    static std::uint64_t Digest(const std::vector<Note>& notes);

    std::string ToText() const;
    // nullopt with `error` set when the text is no replay this program can play.
    static std::optional<Replay> FromText(const std::string& text, std::string& error);

    bool Save(const std::string& path, std::string& error) const;
    static std::optional<Replay> Load(const std::string& path, std::string& error);
};

}  // namespace bf
