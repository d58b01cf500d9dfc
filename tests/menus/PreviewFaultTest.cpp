// The song list's preview against the network fault matrix: the menu previews the remembered song at start,
// here offered in a newer version than the cache holds (cached) or not cached at all (fresh). Whatever the
// server does, the preview ends, nothing of a bad answer replaces the cached song or its recorded version,
// and a cached song still previews and still loads for a match.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "catalogue/RemoteConfig.h"
#include "chart/JsonHelper.h"
#include "chart/NoteJson.h"
#include "foundation/Storage.h"
#include "menus/ItemData.h"
#include "tests/match/GameFixture.h"
#include "tests/support/NetworkFaults.h"

namespace bf::test {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
std::string TestAudio(const std::string& name) {
    return ReadFile(std::string(BF_TEST_BINARY_DIR) + "/test-audio/" + name);
}

struct PreviewCase {
    const Fault* fault;  // null: the server answers well
    bool cached;
};

std::string CaseName(const ::testing::TestParamInfo<PreviewCase>& info) {
    return std::string(info.param.fault ? info.param.fault->name : "Good") +
           (info.param.cached ? "_Cached" : "_Fresh");
}

void PrintTo(const PreviewCase& c, std::ostream* os) {
    *os << (c.fault ? c.fault->name : "Good") << (c.cached ? " cached" : " fresh");
}

class PreviewFaultTest : public GameFixture, public ::testing::WithParamInterface<PreviewCase> {
  protected:
    void TearDown() override {
        server.Release();
        GameFixture::TearDown();
    }
    ItemData& Item() const { return *UI::I().listSongLoader->m_data.front(); }
    // Steps frames with real time passing for the network.
    bool StepFor(const std::function<bool()>& done) {
        return TestHttpServer::PollUntil(
            [&] {
                Step();
                return done();
            },
            std::chrono::seconds(12));
    }

    TestHttpServer server;
};

TEST_P(PreviewFaultTest, ABadAnswerNeverReplacesTheCachedSong) {
    const std::string good = TestAudio("tone.mp3");
    const std::string newer = TestAudio("clicks.mp3");
    if (GetParam().cached) {
        Storage::Write(good, "neon.mp3");
        Profile::SetAudioVersion("neon", 1);
    }
    server.Route("/neon.mp3", GetParam().fault
                                  ? GetParam().fault->reply(newer, SongAudioUpdate::kMaxAudioBytes)
                                  : TestHttpServer::Ok(newer, "audio/mpeg"));
    Song song{"Neon", "neon", "A"};
    song.sound = server.Url("/neon.mp3");
    song.versionSound = 2;
    catalogue.songs = {song};
    RemoteConfig::I().remoteData.downloadTimeOut = 1;

    const auto started = std::chrono::steady_clock::now();
    Start();
    ASSERT_TRUE(StepFor([&] { return !Item().IsLoading; }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(12));

    const bool replaced = GetParam().fault == nullptr;
    const std::string expected = replaced ? newer : (GetParam().cached ? good : "");
    EXPECT_EQ(ReadFile(Storage::GetPathFile("neon.mp3")), expected) << "nothing of a bad answer is kept";
    EXPECT_EQ(Profile::GetAudioVersion("neon"), replaced ? 2 : (GetParam().cached ? 1 : -1));
    EXPECT_EQ(Item().IsPlay, replaced || GetParam().cached);

    if (!expected.empty()) {
        // Offline now: the match still has its song from the cache.
        server.Route("/neon.mp3", TestHttpServer::Status(503));
        Storage::Write(JsonHelper::ToJson(EvenChart(3)), "neon.json");
        Profile::SetJsonVersion("neon", 1);
        song.versionJson = 1;
        bool loaded = false;
        Subscription sub = loader->onLoaded.Subscribe(
            [&](ClipPtr clip, const std::vector<Note>&) { loaded = clip != nullptr; });
        loader->Load(song);
        ASSERT_TRUE(StepFor([&] { return loaded; }));
    }
}

// A data folder that takes nothing (the storage folder is a file here, as a full disk would refuse it): the
// preview still plays, from memory, and nothing is recorded as cached.
TEST_F(PreviewFaultTest, APreviewTheDataFolderCannotTakePlaysFromMemory) {
    server.Route("/neon.mp3", TestHttpServer::Ok(TestAudio("clicks.mp3"), "audio/mpeg"));
    Song song{"Neon", "neon", "A"};
    song.sound = server.Url("/neon.mp3");
    song.versionSound = 1;
    catalogue.songs = {song};
    std::filesystem::create_directories(std::filesystem::path(Storage::Path()).parent_path());
    { std::ofstream(Storage::Path()) << "not a folder"; }

    Start();
    ASSERT_TRUE(StepFor([&] { return !Item().IsLoading; }));
    EXPECT_TRUE(Item().IsPlay);
    EXPECT_NE(SoundMusic::I().m_audioSource.Clip(), nullptr);
    EXPECT_EQ(Profile::GetAudioVersion("neon"), -1);
}

std::vector<PreviewCase> AllCases() {
    std::vector<PreviewCase> cases;
    for (bool cached : {false, true}) {
        cases.push_back({nullptr, cached});
        for (const Fault& fault : kFaults) cases.push_back({&fault, cached});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Matrix, PreviewFaultTest, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace bf::test
