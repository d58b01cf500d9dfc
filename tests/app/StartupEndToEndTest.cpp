// Runs the built game headless through the whole start-up: the bundled content server (or a server of the
// test's own with --server), the catalogue, and --play choosing a catalogue song that is downloaded, cached
// with its versions and played by the bot.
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
#include "tests/support/TestHttpServer.h"

namespace bf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Takes the built game from an empty data folder through fetching the catalogue to playing a song
// from it, then compares what it cached with what was served. Beatfall collects the exit status,
// the JSON lines and the error log of a run. Cached and Pref then look into the data folder the
// run left behind. The content comes from the bundled folder or from a TestHttpServer inside the
// test, whose hit counts show which addresses were asked for.
const std::string kBundled = std::string(BF_CONTENT_DIR) + "/server";

// Reads in binary so that audio compares byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RunResult : test::ProgramRun {
    std::string log;  // stderr
};

class StartupEndToEnd : public test::ProgramFixture {
  protected:
    StartupEndToEnd() : ProgramFixture("bf_startup_e2e_") {}

    RunResult Beatfall(const std::string& arguments) {
        const std::string command =
            std::string(BF_TEST_BINARY_DIR) + "/app/beatfall --headless --seed 3 --size 270x480 --data-dir " +
            (dir / "data").string() + " " + arguments + " 2>" + (dir / "log").string();
        RunResult run;
        // Assigns only the base part, the status and the lines. The log is filled in separately,
        // after the program has ended and its error output is complete.
        static_cast<test::ProgramRun&>(run) = test::RunProgram(command);
        run.log = ReadFile(dir / "log");
        return run;
    }

    fs::path Cached(const std::string& name) const { return dir / "data" / "org.beatfall.game" / name; }
    int Pref(const std::string& key) {
        Prefs::Close();
        Files::SetDataDir((dir / "data").string());
        return Prefs::GetInt(key, -1);
    }
    static json BundledSong(const std::string& key) {
        const json catalogue = json::parse(ReadFile(kBundled + "/SongData/ListSong.json"));
        for (const json& song : catalogue["m_Data"]) {
            if (song["key"] == key) return song;
        }
        // An empty json is null, which the caller checks before it uses the song.
        return {};
    }
};

TEST_F(StartupEndToEnd, PlayingACatalogueSongDownloadsAndCachesItWithItsVersions) {
    const std::string key = "pixel_rush";
    const json song = BundledSong(key);
    ASSERT_FALSE(song.is_null());
    const RunResult run = Beatfall("--autoplay P --play " + key + " --skip-tutorial --frames 200000");
    ASSERT_EQ(run.status, 0) << run.log;
    ASSERT_EQ(run.lines.size(), 2u) << run.log;
    EXPECT_EQ(run.lines[0]["event"], "match");
    EXPECT_EQ(run.lines[0]["song"], key);
    EXPECT_EQ(run.lines[0]["mode"], "Normal");
    EXPECT_EQ(run.lines[0]["result"], "finished");
    EXPECT_EQ(run.lines[0]["miss"], 0);
    EXPECT_EQ(run.lines[1]["event"], "exit");

    EXPECT_EQ(ReadFile(Cached(key + ".mp3")), ReadFile(kBundled + "/SongData/" + key + ".mp3"));
    EXPECT_EQ(ReadFile(Cached(key + ".json")), ReadFile(kBundled + "/SongData/" + key + ".json"));
    EXPECT_EQ(Pref("AudioVerson_" + key), song["versionSound"].get<int>());
    EXPECT_EQ(Pref("JsonVerson_" + key), song["versionJson"].get<int>());
}

TEST_F(StartupEndToEnd, AKeyTheCatalogueDoesNotHaveFailsWithAClearLine) {
    const RunResult run = Beatfall("--autoplay P --play no_such_song --skip-tutorial --frames 200000");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.log.find("No song \"no_such_song\" in the catalogue"), std::string::npos) << run.log;
}

// The build's three-second click track as catalogue song "clicks" under /content, with four beats.
std::string ServeClicks(TestHttpServer& server) {
    server.Route("/content/SongData/ListSong.json",
                 TestHttpServer::Ok(R"({"m_Data":[{"name":"Clicks","key":"clicks",
        "author":"Test","sound":"{server}/SongData/clicks.mp3","versionSound":3,"versionJson":2,
        "asset":"clicks.json"}]})",
                                    "application/json"));
    const std::string audio = ReadFile(std::string(BF_TEST_BINARY_DIR) + "/test-audio/clicks.mp3");
    EXPECT_FALSE(audio.empty());
    server.Route("/content/SongData/clicks.mp3", TestHttpServer::Ok(audio, "audio/mpeg"));
    json notes = json::array();
    for (double t : {1.25, 1.5, 1.75, 2.0})
        notes.push_back({{"timestamp", t}, {"length", 0}, {"strength", 1}, {"type", 0}});
    server.Route("/content/SongData/clicks.json",
                 TestHttpServer::Ok(json{{"m_Data", notes}}.dump(), "application/json"));
    return audio;
}

// Any static server can host a content folder under any path: the catalogue's addresses, relative ones and
// "{server}" ones, follow the catalogue's own address. With --server no bundled server starts, and
// --remote-config moves the remote configuration elsewhere. The song is the build's three-second click
// track, so the run plays it to the end.
TEST_F(StartupEndToEnd, AServerOfOurOwnServesTheCatalogueTheSongAndTheRemoteConfiguration) {
    TestHttpServer server;
    const std::string audio = ServeClicks(server);
    ASSERT_FALSE(audio.empty());
    server.Route("/tuning.json",
                 TestHttpServer::Ok(R"({"remoteData":"{\"downloadTimeOut\":9}"})", "application/json"));

    const RunResult run = Beatfall("--autoplay P --play clicks --skip-tutorial --frames 200000 --server " +
                                   server.Url("/content") + " --remote-config " + server.Url("/tuning.json"));
    ASSERT_EQ(run.status, 0) << run.log;
    ASSERT_EQ(run.lines.size(), 2u) << run.log;
    EXPECT_EQ(run.lines[0]["song"], "clicks");
    EXPECT_EQ(run.lines[0]["result"], "finished");
    EXPECT_EQ(run.log.find("Content server on"), std::string::npos) << "no bundled server";
    EXPECT_EQ(server.Hits("/content/SongData/ListSong.json"), 1);
    EXPECT_EQ(server.Hits("/tuning.json"), 1);
    EXPECT_EQ(server.Hits("/content/config/remote.json"), 0);
    EXPECT_EQ(server.Hits("/content/SongData/clicks.mp3"), 1);
    EXPECT_EQ(server.Hits("/content/SongData/clicks.json"), 1);
    EXPECT_EQ(ReadFile(Cached("clicks.mp3")), audio);
    EXPECT_EQ(Pref("AudioVerson_clicks"), 3);
    EXPECT_EQ(Pref("JsonVerson_clicks"), 2);
}

// Tuning that would stop the beats (speed 0) and give a negative health keeps the defaults: a player who
// misses every beat loses with 0 hearts left, and the run ends.
TEST_F(StartupEndToEnd, RemoteTuningOutsideItsRangeKeepsTheDefaults) {
    TestHttpServer server;
    ASSERT_FALSE(ServeClicks(server).empty());
    server.Route(
        "/tuning.json",
        TestHttpServer::Ok(R"({"remoteData":"{\"speedNormalMode\":0,\"healthBasedOnNormalMode\":-5}"})",
                           "application/json"));
    const RunResult run = Beatfall("--autoplay M --play clicks --skip-tutorial --frames 200000 --server " +
                                   server.Url("/content") + " --remote-config " + server.Url("/tuning.json"));
    ASSERT_EQ(run.status, 0) << run.log;
    ASSERT_EQ(run.lines.size(), 2u) << run.log;
    EXPECT_EQ(run.lines[0]["result"], "lost");
    EXPECT_EQ(run.lines[0]["health"], 0);
    EXPECT_EQ(run.lines[0]["miss"], 3);
    EXPECT_NE(run.log.find("Remote value speedNormalMode 0 is outside"), std::string::npos) << run.log;
}

TEST_F(StartupEndToEnd, ServerAddressesMustBeHttp) {
    // The last case holds no address: it combines --play with test files, two ways of choosing the
    // song, and must be refused with the same status 2.
    for (const std::string bad : {"--server ftp://127.0.0.1", "--remote-config file:///etc/passwd",
                                  "--server http://127.0.0.1/?x", "--play x --test-audio a --test-chart b"})
        EXPECT_EQ(Beatfall(bad).status, 2) << bad;
}

}  // namespace
}  // namespace bf
