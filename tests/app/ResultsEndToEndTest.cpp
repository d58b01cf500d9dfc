// The results screen and the advertisements in the built game, played headless by the bot: a lost match
// revived through the simulated rewarded video and then claimed, and a full gift box claimed with the small
// get-now button, whatever the interstitials do. Checks the JSON lines and the points left in the store.
#include <gtest/gtest.h>

#include "tests/app/ProgramRun.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/Files.h"
#include "platform/store/Prefs.h"

namespace bf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using RunOutcome = test::ProgramRun;

class ResultsEndToEnd : public test::ProgramFixture {
  protected:
    ResultsEndToEnd() : ProgramFixture("bf_results_e2e_") {}

    std::string Chart(const std::vector<double>& times) {
        json notes = json::array();
        for (double t : times)
            notes.push_back({{"timestamp", t}, {"length", 0}, {"strength", 1}, {"type", 0}});
        const fs::path path = dir / "chart.json";
        std::ofstream(path) << json{{"m_Data", notes}}.dump();
        return path.string();
    }

    // The game on the build's three-minute test song, with a fresh data folder each time.
    RunOutcome Beatfall(const std::string& chart, const std::string& arguments) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        const std::string command =
            std::string(BF_TEST_BINARY_DIR) + "/app/beatfall --headless --seed 5 --data-dir " +
            (dir / "data").string() + " --test-audio " + BF_TEST_BINARY_DIR +
            "/test-audio/song-3min.mp3 --test-chart " + chart +
            " --frames 200000 --size 270x480 --skip-tutorial " + arguments + " 2>/dev/null";
        return test::RunProgram(command);
    }

    int Pref(const std::string& key) {
        Prefs::Close();
        Files::SetDataDir((dir / "data").string());
        return Prefs::GetInt(key, -1);
    }
};

TEST_F(ResultsEndToEnd, ALostHardMatchIsRevivedByTheVideoFinishedAndClaimed) {
    // The first beat loses the match; seven more follow a second later, time enough to revive and aim.
    std::vector<double> times{1.25};
    for (int i = 0; i < 7; ++i) times.push_back(2.3 + 0.15 * i);
    const std::string chart = Chart(times);
    // A video watched to the end and one that ends skipped both count as watched.
    for (const std::string ads : {"ready", "skip"}) {
        SCOPED_TRACE(ads);
        const RunOutcome run = Beatfall(chart, "--autoplay MPPPPPPP --mode Hard --revive --ads " + ads);
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.lines.size(), 2u);
        const json& match = run.lines[0];
        EXPECT_EQ(match["result"], "finished") << "one heart in Hard: only a revive lets the song finish";
        EXPECT_EQ(match["miss"], 1);
        EXPECT_EQ(match["perfect"], 7);
        EXPECT_EQ(match["health"], 1);
        EXPECT_EQ(match["coins"], 40);
        // 1 + 2 + ... + 7 = 28 points: 5 for the player and 23 into the gift box, claimed with get-now.
        EXPECT_EQ(match["points"], 28);
        EXPECT_EQ(run.lines[1], (json{{"event", "exit"}, {"totalPoint", 45}, {"giftPoint", 23}}));
        EXPECT_EQ(Pref("gunKeyPoint"), 45);
        EXPECT_EQ(Pref("gunKeyGiftPoint"), 23);
        EXPECT_EQ(Pref("Hard_song-3min"), 3);
        EXPECT_EQ(Pref("CompletedMode_song-3min_Hard"), 1);
    }
}

TEST_F(ResultsEndToEnd, AFullGiftBoxIsClaimedWithTheSmallGetNowWhateverTheInterstitialsDo) {
    std::vector<double> times;
    for (int i = 0; i < 11; ++i) times.push_back(1.25 + 0.25 * i);
    const std::string chart = Chart(times);
    for (const std::string ads : {"ready", "not-ready"}) {
        SCOPED_TRACE(ads);
        const RunOutcome run = Beatfall(chart, "--autoplay P --mode Normal --ads " + ads);
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.lines.size(), 2u);
        // 1 + 2 + ... + 11 = 66 points: 13 for the player, 53 for the gift box, which is more than 50.
        EXPECT_EQ(run.lines[0]["points"], 66);
        EXPECT_EQ(run.lines[1], (json{{"event", "exit"}, {"totalPoint", 40 + 13}, {"giftPoint", 53}}));
        EXPECT_EQ(Pref("gunKeyPoint"), 53);
        EXPECT_EQ(Pref("gunKeyGiftPoint"), 53);
    }
}

}  // namespace
}  // namespace bf
