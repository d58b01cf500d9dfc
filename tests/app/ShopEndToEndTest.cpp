// Runs the built game headless with the shop bot: a random unlock paid through the coins-for-a-video offer,
// the won gun worn in the following match, and the refused steps with their messages.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/store/Files.h"
#include "platform/store/Prefs.h"
#include "tests/app/ProgramRun.h"

namespace bf {
namespace {

using nlohmann::json;

class ShopEndToEnd : public test::ProgramFixture {
  protected:
    ShopEndToEnd() : ProgramFixture("bf_shop_e2e_") {}
    void SetUp() override {
        ProgramFixture::SetUp();
        json notes = json::array();
        for (double t : {1.25, 1.5, 1.75})
            notes.push_back({{"timestamp", t}, {"length", 0}, {"strength", 1}, {"type", 0}});
        std::ofstream(dir / "chart.json") << json{{"m_Data", notes}}.dump();
    }
    test::ProgramRun Beatfall(const std::string& arguments, bool skipTutorial = true) {
        const std::string audio = std::string(BF_TEST_BINARY_DIR) + "/test-audio/clicks.mp3";
        test::ProgramRun run = test::RunProgram(
            std::string(BF_TEST_BINARY_DIR) + "/app/beatfall --headless --seed 5 --data-dir " +
            (dir / "data").string() + " --test-audio " + audio + " --test-chart " +
            (dir / "chart.json").string() + " --frames 200000 --size 270x480 " +
            (skipTutorial ? "--skip-tutorial " : "") + arguments + " 2>" + (dir / "log").string());
        std::ifstream in(dir / "log");
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return run;
    }
    int Pref(const std::string& key) {
        Prefs::Close();
        Files::SetDataDir((dir / "data").string());
        return Prefs::GetInt(key, -1);
    }

    std::string log;  // stderr of the last run
};

TEST_F(ShopEndToEnd, AGunWonThroughTheCoinsOfferIsWornInTheMatch) {
    const test::ProgramRun run = Beatfall("--shop gun-coins,select-tile:0 --autoplay P");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 4u);
    const json& won = run.lines[0];
    EXPECT_EQ(won["event"], "shop");
    EXPECT_EQ(won["step"], "gun-coins");
    const int gun = won["won"];
    // Rules out both -1, the value for nothing won, and 0, the gun worn from the start.
    EXPECT_GE(gun, 1);
    // The offer paid exactly the price, which the unlock took.
    EXPECT_EQ(won["totalPoint"], 0);
    EXPECT_EQ(won["gun"], gun);
    EXPECT_FALSE(won.contains("error"));
    // Compares the whole object, so an unexpected "error" field would fail here too.
    EXPECT_EQ(run.lines[1], (json{{"event", "shop"},
                                  {"step", "select-tile:0"},
                                  {"won", -1},
                                  {"totalPoint", 0},
                                  {"gun", gun},
                                  {"tile", 0}}));
    EXPECT_EQ(run.lines[2]["event"], "match");
    EXPECT_EQ(run.lines[2]["result"], "finished");
    // Ties the three parts together: the number won in the shop is the one worn in the match and,
    // below, the one stored.
    EXPECT_EQ(run.lines[2]["gun"], gun);
    EXPECT_EQ(run.lines[2]["tile"], 0);
    EXPECT_EQ(run.lines[3]["event"], "exit");
    EXPECT_EQ(Pref("GunUnlock_" + std::to_string(gun)), 1);
    EXPECT_EQ(Pref("GunSelected_"), gun);
}

TEST_F(ShopEndToEnd, RefusedStepsSayWhyAndTheRunEndsAfterTheLastStep) {
    const test::ProgramRun run = Beatfall("--ads not-ready --shop tile-ads,select-gun:3,select-gun:0");
    ASSERT_EQ(run.status, 0);
    // Three shop steps and the exit line. Without --autoplay no match is expected after the last
    // step.
    ASSERT_EQ(run.lines.size(), 4u);
    EXPECT_EQ(run.lines[0]["error"], "Ads is not available");
    EXPECT_EQ(run.lines[0]["won"], -1);
    EXPECT_EQ(run.lines[1]["error"], "Not unlocked yet");
    // The refused selection of gun 3 leaves gun 0 on.
    EXPECT_EQ(run.lines[1]["gun"], 0);
    EXPECT_FALSE(run.lines[2].contains("error"));
    EXPECT_EQ(run.lines[3], (json{{"event", "exit"}, {"totalPoint", 0}, {"giftPoint", 0}}));
}

// Refusals met on the coins-for-a-video offer leave it closing over the shop; the bot waits for it to go
// before it closes the shop, so the run still ends after the last step.
TEST_F(ShopEndToEnd, ARefusalOnTheCoinsOfferStillEndsTheRun) {
    const struct {
        const char* arguments;
        const char* error;
    } cases[] = {
        {"--ads not-ready --shop tile-coins", "Ads is not available"},
        {"--ads not-ready --shop tile-coins,gun-coins", "Ads is not available"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const test::ProgramRun run = Beatfall(c.arguments);
        ASSERT_EQ(run.status, 0) << log;
        ASSERT_GE(run.lines.size(), 2u) << log;
        EXPECT_EQ(run.lines[0]["error"], c.error);
        EXPECT_EQ(run.lines.back()["event"], "exit");
        TearDown();
        SetUp();
    }
}

// On a new profile the tutorial comes first: with nobody to play it the run says so at once.
TEST_F(ShopEndToEnd, ShopStepsBehindAnUnplayedTutorialEndTheRunSayingSo) {
    const test::ProgramRun run = Beatfall("--shop gun-coins", false);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(log.find("The shop steps wait for the tutorial"), std::string::npos) << log;
}

}  // namespace
}  // namespace bf
