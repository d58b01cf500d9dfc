// Runs the built game headless with the bot over a small chart and the build's click track, and checks what
// it reports on stdout and what it leaves in the preference store.
#include <gtest/gtest.h>

#include "tests/app/ProgramRun.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/Files.h"
#include "platform/store/Prefs.h"

namespace bf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using Outcome = test::ProgramRun;

class GameEndToEnd : public test::ProgramFixture {
  protected:
    GameEndToEnd() : ProgramFixture("bf_game_e2e_") {}
    void SetUp() override {
        ProgramFixture::SetUp();
        // Six beats a quarter of a second apart, all inside the three seconds of the click track.
        WriteChart("chart.json", {1.25, 1.5, 1.75, 2.0, 2.25, 2.5});
    }

    void WriteChart(const std::string& name, const std::vector<double>& times) {
        json notes = json::array();
        for (double t : times)
            notes.push_back({{"timestamp", t}, {"length", 0}, {"strength", 1}, {"type", 0}});
        std::ofstream(dir / name) << json{{"m_Data", notes}}.dump();
    }

    Outcome Beatfall(const std::string& arguments, const std::string& errors = "/dev/null") {
        const std::string audio = std::string(BF_TEST_BINARY_DIR) + "/test-audio/clicks.mp3";
        const std::string command =
            std::string(BF_TEST_BINARY_DIR) + "/app/beatfall --headless --seed 3 --data-dir " +
            (dir / "data").string() + " --test-audio " + audio + " --test-chart " +
            (dir / "chart.json").string() + " --frames 200000 --size 270x480 " + arguments + " 2>" + errors;
        return test::RunProgram(command);
    }

    // The stored preference, read back through the store the game wrote.
    int Pref(const std::string& key) {
        Prefs::Close();
        Files::SetDataDir((dir / "data").string());
        return Prefs::GetInt(key, -1);
    }
};

TEST_F(GameEndToEnd, APerfectRunFinishesTheSongAndPaysOut) {
    const Outcome run = Beatfall("--autoplay P --mode Normal --skip-tutorial");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 2u);
    // 1 + 2 + ... + 6 points, three stars, all 40 reward points. The gun waits under every beat, so each is
    // caught as it enters the gun's band, some 33 ms ahead of its time, dead centre.
    const json expected = {{"event", "match"},
                           {"song", "clicks"},
                           {"mode", "Normal"},
                           {"result", "finished"},
                           {"points", 21},
                           {"stars", 3},
                           {"health", 3},
                           {"beats", 6},
                           {"perfect", 6},
                           {"great", 0},
                           {"miss", 0},
                           {"maxCombo", 6},
                           {"coins", 40},
                           {"endlessPasses", 0},
                           {"interruptions", 0},
                           {"gun", 0},
                           {"tile", 0},
                           {"accuracy", 100.0},
                           {"timing", {0, 6, 0, 0, 0}},
                           {"position", {0, 0, 6, 0, 0}}};
    EXPECT_EQ(run.lines[0], expected);
    // The player gets a fifth of the 21 points (4) and the gift box the rest (17), on top of the coins.
    EXPECT_EQ(run.lines[1], (json{{"event", "exit"}, {"totalPoint", 44}, {"giftPoint", 17}}));
    EXPECT_EQ(Pref("gunKeyPoint"), 44);
    EXPECT_EQ(Pref("gunKeyGiftPoint"), 17);
    EXPECT_EQ(Pref("Normal_clicks"), 3);
    EXPECT_EQ(Pref("CompletedMode_clicks_Normal"), 1);
}

// Hits 0.42 off centre are Great without the assist and Perfect with it; the result shows and pays, but
// stores neither stars nor completion.
TEST_F(GameEndToEnd, TheWiderPerfectAssistIsMarkedAndNeverKeptAsBest) {
    Files::SetDataDir((dir / "data").string());
    Prefs::SetInt("WidePerfectSetting", 1);
    Prefs::Close();
    const Outcome run = Beatfall("--autoplay G --mode Normal --skip-tutorial");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 2u);
    const json& match = run.lines[0];
    EXPECT_EQ(match["perfect"], 6);
    EXPECT_EQ(match["great"], 0);
    EXPECT_EQ(match["stars"], 3);
    EXPECT_EQ(match["result"], "finished");
    EXPECT_EQ(match.value("assisted", false), true);
    EXPECT_EQ(Pref("Normal_clicks"), -1);
    EXPECT_EQ(Pref("CompletedMode_clicks_Normal"), -1);
    EXPECT_GT(Pref("gunKeyPoint"), 0) << "an assisted match still pays out";
}

TEST_F(GameEndToEnd, GreatsAndMissesScoreWhatTheRulesGive) {
    const Outcome run = Beatfall("--autoplay PGM --mode Medium --skip-tutorial");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 2u);
    const json& match = run.lines[0];
    // P G M P G M: every perfect follows a break, so each hit scores 1; two misses cost two of two hearts at
    // the last beat, which loses the match.
    EXPECT_EQ(match["perfect"], 2);
    EXPECT_EQ(match["great"], 2);
    EXPECT_EQ(match["miss"], 2);
    EXPECT_EQ(match["points"], 4);
    EXPECT_EQ(match["result"], "lost");
    EXPECT_EQ(match["health"], 0);
    EXPECT_EQ(match["coins"], 0);
    EXPECT_EQ(run.lines[1]["totalPoint"], 0) << "so few points go home without a payout";
}

TEST_F(GameEndToEnd, ARevivedHardMatchStillFinishes) {
    // The first beat loses the match; the rest come a second after it, time enough to revive and take aim.
    WriteChart("revive.json", {1.25, 2.3, 2.45, 2.6, 2.75, 2.9});
    const Outcome run =
        Beatfall("--autoplay MPPPPP --mode Hard --revive --ads ready --skip-tutorial --test-chart " +
                 (dir / "revive.json").string());
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 2u);
    const json& match = run.lines[0];
    EXPECT_EQ(match["result"], "finished");
    EXPECT_EQ(match["miss"], 1);
    EXPECT_EQ(match["perfect"], 5);
    EXPECT_EQ(match["health"], 1);
    EXPECT_EQ(match["coins"], 40);
}

TEST_F(GameEndToEnd, ARefusedReviveEndsLostAndAFailedVideoDoesToo) {
    for (const std::string extra : {"", "--revive --ads not-ready", "--revive --ads fail"}) {
        SCOPED_TRACE(extra);
        const Outcome run = Beatfall("--autoplay M --mode Hard --skip-tutorial " + extra);
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.lines.size(), 2u);
        EXPECT_EQ(run.lines[0]["result"], "lost");
        EXPECT_EQ(run.lines[0]["miss"], 1);
    }
}

// The second return to the menu brings up the rating prompt over the third match's start; the bot
// answers it with LATER.
TEST_F(GameEndToEnd, SeveralMatchesReturnToTheMenuInBetween) {
    const Outcome run = Beatfall("--autoplay P --mode Normal --matches 3 --skip-tutorial");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(run.lines[i]["points"], 21);
    EXPECT_EQ(run.lines[3], (json{{"event", "exit"}, {"totalPoint", 132}, {"giftPoint", 51}}));
    EXPECT_EQ(Pref("RateUs"), -1) << "LATER records no answer";
}

TEST_F(GameEndToEnd, AFreshInstallationPlaysTheTutorialFirst) {
    const Outcome run = Beatfall("--autoplay P --mode Normal");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 3u);
    EXPECT_EQ(run.lines[0]["mode"], "Tutorial");
    EXPECT_EQ(run.lines[0]["result"], "finished");
    EXPECT_EQ(run.lines[1]["song"], "clicks");
    EXPECT_EQ(Pref("Tutorial"), 1);
}

// The fall from the top of the view is longer on a taller screen; notes too early for a whole fall still play
// there, so every screen gets the same beats and a perfect bot the same points.
TEST_F(GameEndToEnd, EveryScreenSizePlaysTheSameBeats) {
    WriteChart("early.json", {0.2, 0.45, 0.7, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5});
    for (const char* size : {"540x960", "720x1280", "1080x2340"}) {
        SCOPED_TRACE(size);
        fs::remove_all(dir / "data");
        const Outcome run = Beatfall(
            "--autoplay P --skip-tutorial --test-chart " + (dir / "early.json").string() + " --size " + size,
            (dir / "log").string());
        std::ifstream in(dir / "log");
        const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_EQ(run.status, 0) << log;
        ASSERT_EQ(run.lines.size(), 2u);
        const json& match = run.lines[0];
        EXPECT_EQ(match["result"], "finished");
        EXPECT_EQ(match["beats"], 9);
        EXPECT_EQ(match["perfect"], 9);
        EXPECT_EQ(match["points"], 45);  // 1 + 2 + ... + 9
        EXPECT_EQ(match["stars"], 3);
    }
}

// A note the song never reaches would keep the match from ending: such a chart is refused up front.
TEST_F(GameEndToEnd, AChartWithNotesPastItsAudioIsRefused) {
    WriteChart("past.json", {1.25, 1.5, 9.5});
    const Outcome run = Beatfall("--autoplay P --skip-tutorial --test-chart " + (dir / "past.json").string(),
                                 (dir / "log").string());
    std::ifstream in(dir / "log");
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(log.find("a note at 9.500 s lies past the end of the 3.000 s audio"), std::string::npos) << log;
    for (const json& line : run.lines) EXPECT_NE(line["event"], "match");
}

// A frame limit reached before the asked work is done fails the run with a line saying what was left.
TEST_F(GameEndToEnd, AFrameLimitBeforeTheWorkIsDoneFailsSayingWhatWasLeft) {
    const struct {
        const char* arguments;
        int status;
        const char* left;
    } cases[] = {
        {"--autoplay P --skip-tutorial --frames 30", 1, "work left: 1 of 1 matches not played"},
        {"--skip-tutorial --shop gun-coins,select-gun:0 --frames 30", 1,
         "shop steps gun-coins,select-gun:0 not done"},
        // A bot that never misses never ends an endless match: the limit stops it, which is no success.
        // (Which step it names depends on how far a loaded machine got by then.)
        {"--autoplay P --mode Endless --skip-tutorial --frames 20000", 1, "1 of 1 matches not played"},
        {"--autoplay P --skip-tutorial", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = Beatfall(c.arguments, (dir / "log").string());
        std::ifstream in(dir / "log");
        const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(run.status, c.status) << log;
        EXPECT_EQ(log.find(c.left ? c.left : "work left") != std::string::npos, c.left != nullptr) << log;
    }
}

// Headless runs skip the pictures nobody asked for; a run drawing every one must play the same matches to
// the same totals.
TEST_F(GameEndToEnd, DrawingEveryFrameChangesNoResult) {
    const auto run = [&](const std::string& extra) {
        fs::remove_all(dir / "data");  // both runs start from a fresh installation
        fs::create_directories(dir / "data");
        return Beatfall("--autoplay PGM --mode Normal --matches 2 --skip-tutorial " + extra);
    };
    const Outcome skipping = run("");
    const Outcome drawing = run("--draw-every-frame");
    ASSERT_EQ(skipping.status, 0);
    ASSERT_EQ(drawing.status, 0);
    ASSERT_EQ(skipping.lines.size(), 3u);  // two matches, then the exit
    EXPECT_EQ(skipping.lines, drawing.lines);
}

// The bot resumes through the real countdown; the replayed seconds judge nothing twice and miss nothing.
TEST_F(GameEndToEnd, AMatchInterruptedAndResumedScoresExactlyAsOneThatWasNot) {
    const auto run = [&](const std::string& arguments) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        const Outcome outcome = Beatfall(arguments, (dir / "errors.txt").string());
        std::ifstream in(dir / "errors.txt");
        const std::string errors{std::istreambuf_iterator<char>(in), {}};
        int paused = 0;
        for (std::size_t at = errors.find("Match paused: focus lost"); at != std::string::npos;
             at = errors.find("Match paused: focus lost", at + 1))
            ++paused;
        return std::pair{outcome, paused};
    };
    struct Case {
        const char* extra;
        int interruptions;
    };
    // Mid-map (the song goes back before the first beat, or into the map), and twice in one match.
    const Case cases[] = {
        {"--interrupt-at 2.0", 1}, {"--interrupt-at 2.3", 1}, {"--interrupt-at 2.4 --interrupt-at 1.6", 2}};
    // A great hit is taken wherever the gun first reaches the beat's edge, which after the rewind may be
    // from the other side: with greats in the pattern only the side of the hit may change.
    for (const std::string pattern : {"P", "PGM"}) {
        SCOPED_TRACE(pattern);
        const std::string arguments = "--autoplay " + pattern + " --mode Normal --matches 2 --skip-tutorial ";
        const auto [plain, none] = run(arguments);
        ASSERT_EQ(plain.status, 0);
        ASSERT_EQ(plain.lines.size(), 3u);
        EXPECT_EQ(none, 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.extra);
            const auto [interrupted, paused] = run(arguments + c.extra);
            ASSERT_EQ(interrupted.status, 0);
            ASSERT_EQ(interrupted.lines.size(), 3u);
            EXPECT_EQ(paused, 2 * c.interruptions) << "every match is interrupted";
            for (std::size_t i = 0; i < 2; ++i) {
                json line = interrupted.lines[i], expected = plain.lines[i];
                EXPECT_EQ(line["interruptions"], c.interruptions);
                EXPECT_EQ(expected["interruptions"], 0);
                line.erase("interruptions");
                expected.erase("interruptions");
                if (pattern != "P") line.erase("position"), expected.erase("position");
                EXPECT_EQ(line, expected);
            }
            EXPECT_EQ(interrupted.lines[2], plain.lines[2]);
        }
    }
}

// The tutorial of a fresh installation stops for an interruption too, and the bot, let go of by the window,
// grips again and plays it to the same result.
TEST_F(GameEndToEnd, AnInterruptedTutorialScoresAsOneThatWasNot) {
    const auto tutorial = [&](const std::string& extra) {
        fs::remove_all(dir / "data");
        const Outcome run = Beatfall("--autoplay P --mode Normal" + extra);
        EXPECT_EQ(run.status, 0);
        json line = run.lines.empty() ? json() : run.lines[0];
        EXPECT_EQ(line["mode"], "Tutorial");
        return line;
    };
    json plain = tutorial("");
    json interrupted = tutorial(" --interrupt-at 6 --interrupt-at 12.3");
    EXPECT_EQ(plain["interruptions"], 0);
    EXPECT_EQ(interrupted["interruptions"], 2);
    plain.erase("interruptions");
    interrupted.erase("interruptions");
    EXPECT_EQ(interrupted, plain);
}

// Practice from the pause panel: a line per loop and one on leaving, no match line, nothing paid or kept.
TEST_F(GameEndToEnd, PracticeReportsEachLoopAndLeavesNothingInTheProfile) {
    const Outcome run =
        Beatfall("--autoplay PG --skip-tutorial --practice 1.5,2.6,0.75 --practice-loops 3 --matches 2");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 9u);
    for (int match = 0; match < 2; ++match) {
        for (int loop = 1; loop <= 3; ++loop) {
            const json& line = run.lines[static_cast<std::size_t>(match * 4 + loop - 1)];
            EXPECT_EQ(line["event"], "practice");
            EXPECT_EQ(line["loop"], loop);
            EXPECT_EQ(line["rate"], 0.75);
            EXPECT_EQ(line["from"], 1.5);
            EXPECT_EQ(line["to"], 2.6);
            // The five beats from 1.5 s, every loop, by the bot's pattern from the section's first beat.
            EXPECT_EQ(line["beats"], 5);
            EXPECT_EQ(line["perfect"], 3);
            EXPECT_EQ(line["great"], 2);
            EXPECT_EQ(line["miss"], 0);
        }
        EXPECT_EQ(run.lines[static_cast<std::size_t>(match * 4 + 3)], (json{{"event", "practiceEnd"},
                                                                            {"song", "clicks"},
                                                                            {"mode", "Normal"},
                                                                            {"from", 1.5},
                                                                            {"to", 2.6},
                                                                            {"rate", 0.75},
                                                                            {"loops", 3}}));
    }
    EXPECT_EQ(run.lines[8], (json{{"event", "exit"}, {"totalPoint", 0}, {"giftPoint", 0}}));
    EXPECT_EQ(Pref("gunKeyPoint"), -1);
    EXPECT_EQ(Pref("gunKeyGiftPoint"), -1);
    EXPECT_EQ(Pref("Normal_clicks"), -1);
    EXPECT_EQ(Pref("CompletedMode_clicks_Normal"), -1);
}

TEST_F(GameEndToEnd, UnusableTestFilesAndBadOptionsFail) {
    WriteChart("empty.json", {});
    const std::string garbage = std::string(BF_TEST_BINARY_DIR) + "/test-audio/garbage.mp3";
    EXPECT_NE(Beatfall("--skip-tutorial --test-audio " + garbage).status, 0);
    EXPECT_NE(Beatfall("--skip-tutorial --test-chart " + (dir / "empty.json").string()).status, 0);
    EXPECT_NE(Beatfall("--skip-tutorial --test-chart " + (dir / "missing.json").string()).status, 0);
    for (const std::string bad :
         {"--autoplay X", "--mode Tutorial", "--ads maybe", "--matches 0", "--shop gun-free",
          "--shop select-gun:x", "--shop gun-coins,", "--interrupt-at -1", "--interrupt-at 2s",
          "--interrupt-at nan", "--autoplay P --interrupt-at 2 --record r.replay", "--practice 1,2",
          "--autoplay P --practice 2,1", "--autoplay P --practice 1,2,0.33",
          "--autoplay P --practice 1,2,1.5", "--autoplay P --practice 1,x", "--autoplay P --practice 1,2,3,4",
          "--autoplay P --practice-loops 0", "--autoplay P --practice 1,2 --record r.replay"})
        EXPECT_EQ(Beatfall(bad).status, 2) << bad;
}

}  // namespace
}  // namespace bf
