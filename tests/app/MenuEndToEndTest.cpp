// The headless bot choosing a song and a mode on the real menu screens, against a content server of the
// test's own: buying a priced mode with coins earned from a video, and the runs that cannot go on ending
// at once with a clear line instead of idling until the frame limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/store/Files.h"
#include "platform/store/Prefs.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/TestHttpServer.h"

namespace bf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MenuEndToEnd : public test::ProgramFixture {
  protected:
    MenuEndToEnd() : ProgramFixture("bf_menu_e2e_") {}

    // One song, "clicks" (the build's three-second click track), whose Hard mode costs 250 coins and whose
    // Endless mode needs a video; `audio` false serves no audio, so its load fails.
    void Serve(bool audio = true) {
        server = std::make_unique<TestHttpServer>();
        json song = {{"name", "Clicks"},
                     {"key", "clicks"},
                     {"author", "Test"},
                     {"sound", "{server}/SongData/clicks.mp3"},
                     {"versionSound", 1},
                     {"versionJson", 1},
                     {"asset", "{server}/SongData/clicks.json"},
                     {"hardMode", {{"isViewAds", false}, {"price", 250}}},
                     {"endlessMode", {{"isViewAds", true}, {"price", 0}}}};
        server->Route("/SongData/ListSong.json",
                      TestHttpServer::Ok(json{{"m_Data", json::array({song})}}.dump(), "application/json"));
        if (audio) {
            server->Route(
                "/SongData/clicks.mp3",
                TestHttpServer::Ok(ReadFile(std::string(BF_TEST_BINARY_DIR) + "/test-audio/clicks.mp3"),
                                   "audio/mpeg"));
        }
        json notes = json::array();
        for (double t : {1.25, 1.5, 1.75, 2.0})
            notes.push_back({{"timestamp", t}, {"length", 0}, {"strength", 1}, {"type", 0}});
        server->Route("/SongData/clicks.json",
                      TestHttpServer::Ok(json{{"m_Data", notes}}.dump(), "application/json"));
    }
    test::ProgramRun Beatfall(const std::string& arguments) {
        const std::string command =
            std::string(BF_TEST_BINARY_DIR) +
            "/app/beatfall --headless --seed 3 --size 270x480 --skip-tutorial --data-dir " +
            (dir / "data").string() + " --server " + server->BaseUrl() + " " + arguments + " 2>" +
            (dir / "log").string();
        test::ProgramRun run = test::RunProgram(command);
        log = ReadFile(dir / "log");
        return run;
    }
    int Pref(const std::string& key) {
        Prefs::Close();
        Files::SetDataDir((dir / "data").string());
        return Prefs::GetInt(key, -1);
    }

    std::unique_ptr<TestHttpServer> server;
    std::string log;
};

TEST_F(MenuEndToEnd, APricedModeIsBoughtWithTheCoinsOfAVideo) {
    Serve();
    const test::ProgramRun run =
        Beatfall("--autoplay P --play clicks --mode Hard --ads ready --frames 200000");
    ASSERT_EQ(run.status, 0) << log;
    ASSERT_EQ(run.lines.size(), 2u) << log;
    EXPECT_EQ(run.lines[0]["mode"], "Hard");
    EXPECT_EQ(run.lines[0]["result"], "finished");
    EXPECT_EQ(Pref("SongUnlocked_clicks_Hard"), 1);
    // 250 from the video, 250 paid: what is left is what the match paid.
    EXPECT_EQ(run.lines[1]["totalPoint"], run.lines[0]["coins"]) << log;
}

// Each match of an advertisement-gated mode starts from a fresh visit of the menu, after a video; on the
// way the rating prompt comes up (every second return) and is answered with LATER.
TEST_F(MenuEndToEnd, SeveralMatchesOfAVideoGatedModeEachStartAfterTheirVideo) {
    Serve();
    const test::ProgramRun run =
        Beatfall("--autoplay M --play clicks --mode Endless --ads ready --matches 3 --frames 200000");
    ASSERT_EQ(run.status, 0) << log;
    ASSERT_EQ(run.lines.size(), 4u) << log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(run.lines[i]["mode"], "Endless");
        EXPECT_EQ(run.lines[i]["result"], "lost");
    }
    EXPECT_EQ(run.lines[3]["event"], "exit");
}

TEST_F(MenuEndToEnd, RunsThatCannotGoOnEndAtOnceWithTheReason) {
    struct Case {
        bool audio;
        const char* arguments;
        const char* line;
    } cases[] = {
        {false, "--mode Normal --ads ready", "could not be loaded"},
        {true, "--mode Endless --ads not-ready", "No video to play Endless: Ads is not available"},
        {true, "--mode Hard --ads fail", "The coins-for-a-video offer paid nothing: Ads has failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Serve(c.audio);
        const test::ProgramRun run =
            Beatfall(std::string("--autoplay P --play clicks --frames 200000 ") + c.arguments);
        EXPECT_EQ(run.status, 1) << log;
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_EQ(Pref("SongUnlocked_clicks_Hard"), -1) << "nothing was bought";
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace bf
