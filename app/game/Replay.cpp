/*
 * Turns a recorded match into one line of JSON and back, and hashes a chart's notes so a recording
 * can be tied to them. Save writes the text that ToText builds, and Load hands the file's text to
 * FromText, which gives a Replay back only once every check has passed. ToText and FromText must
 * agree on key names, on which numbers are kept as strings and on the layout of a run. Exceptions
 * met while parsing, reading or writing end as a message in `error`.
 */
#include "app/game/Replay.h"

#include <bit>
#include <cmath>
#include <exception>

#include "chart/JsonHelper.h"
#include "platform/store/Files.h"

namespace bf {

namespace {
// Both constants shape every chartDigest already stored in a file: change either and older
// recordings no longer match their chart.
constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Feeds the value in low byte first by shifting, so the result does not depend on the machine's
// byte order: 0x01020304 goes in as 04, 03, 02, 01.
void Mix(std::uint64_t& h, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        h ^= (v >> (8 * i)) & 0xffu;
        h *= kFnvPrime;
    }
}
}  // namespace

// Works on the exact bits in list order, so the smallest change of a time, or two notes swapped,
// gives another digest.
std::uint64_t Replay::Digest(const std::vector<Note>& notes) {
    std::uint64_t h = kFnvOffset;
    for (const Note& n : notes) {
        Mix(h, std::bit_cast<std::uint32_t>(n.timestamp));
        Mix(h, std::bit_cast<std::uint32_t>(n.length));
        Mix(h, static_cast<std::uint32_t>(n.type));
    }
    return h;
}

std::string Replay::ToText() const {
    Json j = Json::object();
    j["replay"] = kFormat;
    // Seeds and digests are 64-bit: as strings they survive every JSON reader.
    j["seed"] = std::to_string(seed);
    j["song"] = song;
    j["mode"] = ModeName(mode);
    j["chartVersion"] = chartVersion;
    j["chartDigest"] = std::to_string(chartDigest);
    if (!testAudio.empty()) {
        j["testAudio"] = testAudio;
        j["testChart"] = testChart;
    }
    j["screen"] = {screenWidth, screenHeight};
    j["sensitivity"] = sensitivity;
    j["latency"] = latency;
    j["gun"] = gun;
    j["tile"] = tile;
    j["pattern"] = pattern;
    j["revive"] = revive;
    // [frames, held, x, y] per run of identical frames.
    Json runs = Json::array();
    // Each pass starts at the first frame of a run and jumps past its end. Frames A A A B give n =
    // 3 at i = 0, then n = 1 at i = 3.
    for (std::size_t i = 0; i < frames.size();) {
        std::size_t n = 1;
        while (i + n < frames.size() && frames[i + n] == frames[i]) ++n;
        runs.push_back({n, frames[i].held ? 1 : 0, frames[i].x, frames[i].y});
        i += n;
    }
    j["pointer"] = std::move(runs);
    return j.dump() + "\n";
}

std::optional<Replay> Replay::FromText(const std::string& text, std::string& error) {
    try {
        const Json j = Json::parse(text);
        // A missing key reads as 0, so an object that is no replay fails the same test as one of
        // another format.
        if (!j.is_object() || j.value("replay", 0) != kFormat) {
            error = "not a replay of format " + std::to_string(kFormat);
            return std::nullopt;
        }
        Replay r;
        r.seed = std::stoull(j.at("seed").get<std::string>());
        r.song = j.at("song").get<std::string>();
        const auto mode = ModeFromName(j.at("mode").get<std::string>());
        if (!mode) {
            error = "unknown mode";
            return std::nullopt;
        }
        r.mode = *mode;
        r.chartVersion = j.at("chartVersion").get<int>();
        r.chartDigest = std::stoull(j.at("chartDigest").get<std::string>());
        // Keys read with value() may be absent and take the default; those read with at() are
        // required, and a missing one throws into the catch below.
        r.testAudio = j.value("testAudio", std::string());
        r.testChart = j.value("testChart", std::string());
        r.screenWidth = j.at("screen").at(0).get<int>();
        r.screenHeight = j.at("screen").at(1).get<int>();
        r.sensitivity = j.at("sensitivity").get<float>();
        r.latency = j.at("latency").get<float>();
        r.gun = j.at("gun").get<int>();
        r.tile = j.at("tile").get<int>();
        r.pattern = j.value("pattern", std::string("P"));
        // An unknown pattern falls back to "P" instead of refusing the file: "PGX" becomes "P".
        if (r.pattern.empty() || r.pattern.find_first_not_of("PGM") != std::string::npos) r.pattern = "P";
        r.revive = j.value("revive", false);
        // A run count is bounded, so a damaged file cannot ask for endless memory (an hour at 60 fps).
        constexpr std::size_t kMaxFrames = 60 * 60 * 60;
        for (const Json& run : j.at("pointer")) {
            const auto n = run.at(0).get<std::size_t>();
            const PointerFrame f{run.at(1).get<int>() != 0, run.at(2).get<float>(), run.at(3).get<float>()};
            // Comparing with the room left avoids a sum that could overflow, and the subtraction
            // cannot wrap because the size never passes kMaxFrames. With 215990 frames held, a run
            // of 10 fits and one of 11 is refused.
            if (n == 0 || n > kMaxFrames - r.frames.size() || !std::isfinite(f.x) || !std::isfinite(f.y)) {
                error = "damaged pointer frames";
                return std::nullopt;
            }
            r.frames.insert(r.frames.end(), n, f);
        }
        if (r.frames.empty()) {
            error = "no frames";
            return std::nullopt;
        }
        return r;
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

bool Replay::Save(const std::string& path, std::string& error) const {
    try {
        Files::WriteBytes(path, ToText());
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

std::optional<Replay> Replay::Load(const std::string& path, std::string& error) {
    try {
        const auto text = Files::ReadText(path);
        if (!text) {
            error = "no such file";
            return std::nullopt;
        }
        return FromText(*text, error);
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

}  // namespace bf
