// Replays: a recorded match played back headless prints the same match line; the file is the input (a
// finger moved in the file changes the match); a changed chart or a damaged file is refused with a reason;
// the replayed match pays nothing into the player's profile. And the file's own form: runs of frames.
#include <gtest/gtest.h>

#include "tests/app/ProgramRun.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game/Replay.h"

namespace bf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ReplayRun : public test::ProgramFixture {
  protected:
    ReplayRun() : ProgramFixture("bf_replay_e2e_") {}
    void SetUp() override {
        ProgramFixture::SetUp();
        WriteChart({1.25, 1.5, 1.75, 2.0, 2.25, 2.5});
    }
    // Called again in mid-test to swap the beats at the same path under a finished recording.
    void WriteChart(const std::vector<double>& times) {
        json notes = json::array();
        for (double t : times)
            notes.push_back({{"timestamp", t}, {"length", 0}, {"strength", 1}, {"type", 0}});
        std::ofstream(dir / "chart.json") << json{{"m_Data", notes}}.dump();
    }
    static std::string Program() { return std::string(BF_TEST_BINARY_DIR) + "/app/beatfall --headless"; }
    test::ProgramRun Record(const std::string& arguments) {
        const std::string audio = std::string(BF_TEST_BINARY_DIR) + "/test-audio/clicks.mp3";
        return test::RunProgram(Program() + " --data-dir " + (dir / "data").string() + " --test-audio " +
                                audio + " --test-chart " + (dir / "chart.json").string() +
                                " --skip-tutorial --frames 200000 --size 270x480 --record " +
                                (dir / "replay.json").string() + " " + arguments + " 2>/dev/null");
    }
    // Passes no seed, mode, bot, audio or chart, so the file has to lead to them. Stderr is kept
    // because a refusal gives its reason there; a given log is overwritten, so it holds this run
    // alone.
    test::ProgramRun Replay(const fs::path& file, std::string* log = nullptr) {
        const fs::path err = dir / "replay.err";
        test::ProgramRun run = test::RunProgram(Program() + " --data-dir " + (dir / "data").string() +
                                                " --size 270x480 --frames 200000 --replay " + file.string() +
                                                " 2>" + err.string());
        if (log) {
            std::stringstream text;
            text << std::ifstream(err).rdbuf();
            *log = text.str();
        }
        return run;
    }
    json ReadReplay() {
        json j;
        std::ifstream(dir / "replay.json") >> j;
        return j;
    }
    // Null when the run printed no match line; check for that before comparing, since two nulls
    // are equal.
    static json MatchLine(const test::ProgramRun& run) {
        for (const json& line : run.lines)
            if (line.value("event", "") == "match") return line;
        return nullptr;
    }
    void WriteReplay(const json& j) { std::ofstream(dir / "replay.json") << j.dump(); }
    int Pref(const std::string& key) {
        // The game writes the store from its own process, so this one closes its copy before
        // reading and again afterwards, ahead of the next run. A result of -1 means the key is not
        // there.
        Prefs::Close();
        Files::SetDataDir((dir / "data").string());
        const int value = Prefs::GetInt(key, -1);
        Prefs::Close();
        return value;
    }
};

TEST_F(ReplayRun, ARecordedMatchReplaysToTheSameMatchLine) {
    struct Case {
        const char* arguments;
    };
    for (const Case& c :
         {Case{"--seed 3 --autoplay PGM --mode Medium"}, Case{"--seed 11 --autoplay P --mode Hard"},
          Case{"--seed 5 --autoplay M --mode Normal --revive"}}) {
        SCOPED_TRACE(c.arguments);
        // Each case starts on an empty profile, while its replay runs on the profile the recording
        // left behind.
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        const test::ProgramRun recorded = Record(c.arguments);
        ASSERT_EQ(recorded.status, 0);
        const json match = MatchLine(recorded);
        ASSERT_FALSE(match.is_null());
        ASSERT_TRUE(fs::exists(dir / "replay.json"));
        const int coins = Pref("gunKeyPoint");
        const test::ProgramRun replayed = Replay(dir / "replay.json");
        ASSERT_EQ(replayed.status, 0);
        EXPECT_EQ(MatchLine(replayed), match);
        EXPECT_EQ(Pref("gunKeyPoint"), coins) << "a replay pays nothing into the player's profile";
    }
}

TEST_F(ReplayRun, TheFileIsTheInputAndAChangedChartOrADamagedFileIsRefused) {
    const test::ProgramRun recorded = Record("--seed 3 --autoplay P --mode Normal");
    ASSERT_EQ(recorded.status, 0);
    ASSERT_EQ(recorded.lines[0]["perfect"], 6);
    json replay = ReadReplay();

    // The finger lifted for good once the match has begun: the beats are missed, not played by a bot.
    json lifted = replay;
    json& runs = lifted["pointer"];
    int frames = 0;
    for (json& run : runs) {
        // The sum is the frame at which a run ends, and that end decides for the whole run: 50
        // frames followed by 30 end at 80, so the second run is lifted from its start. Runs ending
        // by frame 60 keep the press that starts the match.
        frames += run[0].get<int>();
        if (frames > 60 && frames < 200) run[1] = 0;
    }
    WriteReplay(lifted);
    const test::ProgramRun changed = Replay(dir / "replay.json");
    ASSERT_GE(changed.lines.size(), 1u);
    EXPECT_LT(changed.lines[0]["perfect"].get<int>(), 6);

    // A chart that is not the one recorded.
    WriteReplay(replay);
    // The untouched recording is back in place, so the missing sixth beat is the only difference.
    WriteChart({1.25, 1.5, 1.75, 2.0, 2.25});
    std::string log;
    const test::ProgramRun otherChart = Replay(dir / "replay.json", &log);
    EXPECT_EQ(otherChart.status, 1);
    EXPECT_TRUE(otherChart.lines.empty() || otherChart.lines[0]["event"] != "match");
    EXPECT_NE(log.find("recorded on another chart"), std::string::npos) << log;

    // The empty text is not JSON at all; the other two parse but carry no pointer runs.
    for (const char* damaged : {"", "{\"replay\":1}", "{\"replay\":7}"}) {
        SCOPED_TRACE(damaged);
        std::ofstream(dir / "broken.json") << damaged;
        const test::ProgramRun broken = Replay(dir / "broken.json", &log);
        EXPECT_EQ(broken.status, 1);
        EXPECT_TRUE(broken.lines.empty());
        EXPECT_NE(log.find("Cannot replay"), std::string::npos) << log;
    }
}

TEST(ReplayFile, FramesAreStoredAsRunsAndReadBackWhole) {
    Replay replay;
    replay.seed = 18446744073709551615ull;  // the largest seed survives as text
    replay.song = "song";
    replay.mode = Mode::Hard;
    // Frames 0 to 39 are idle, 40 to 69 held at 10.5 and 70 to 99 held at 12.25, so the runs are
    // 40, 30 and 30 long. Both positions are exact in binary, which lets the frames be compared
    // for equality afterwards.
    for (int i = 0; i < 100; ++i) replay.frames.push_back({i >= 40, i < 70 ? 10.5f : 12.25f, 20});
    const std::string text = replay.ToText();
    EXPECT_EQ(json::parse(text)["pointer"].size(), 3u) << "idle, held, moved: three runs";
    std::string error;
    const auto back = Replay::FromText(text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, replay.seed);
    EXPECT_EQ(back->mode, Mode::Hard);
    EXPECT_EQ(back->frames, replay.frames);

    // A run count beyond an hour of frames is damage, not a request for memory.
    json j = json::parse(text);
    j["pointer"][0][0] = 1e12;
    EXPECT_FALSE(Replay::FromText(j.dump(), error));
    // Replaces the huge count, so an empty run is now the only damage.
    j["pointer"][0][0] = 0;
    EXPECT_FALSE(Replay::FromText(j.dump(), error));
}

}  // namespace
}  // namespace bf
