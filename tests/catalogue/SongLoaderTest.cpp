// SongLoader against a loopback server and a real data folder: first play, the version rules, fall-backs
// without network, what a failed or hostile download leaves behind, the overlay's progress, damaged cache
// files, pre-seeded songs and a load that replaces another.
#include "catalogue/SongLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/ListSong.h"
#include "catalogue/Loading.h"
#include "chart/NoteJson.h"
#include "foundation/Profile.h"
#include "platform/store/Files.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/catalogue/SongFixture.h"

namespace bf {
namespace {

// The two charts share no note and differ in length, so comparing the delivered notes shows which
// source they came from. Chart A is what Cache() stores and chart B is what Serve() answers with
// by default.
const std::vector<Note> kChartA{{1.0f, 0, 0.5f, TypeNote::N}, {1.5f, 0.25f, 0.75f, TypeNote::M}};
const std::vector<Note> kChartB{{2.0f, 0, 0.1f, TypeNote::F}};

// What one load reported. A failed load also reports: calls is 1, clip is null and notes is empty,
// so calls alone never proves success.
struct Outcome {
    int calls = 0;
    ClipPtr clip;
    std::vector<Note> notes;
    float maxProgress = 0;  // of the overlay while the load ran
};

class SongLoaderTest : public test::SongFixture {
  protected:
    // The base fixture goes first, because the overlay and the loader are both created on top of
    // what it prepares. The overlay exists before the loader does, and no line here passes it to
    // the loader.
    void SetUp() override {
        SongFixture::SetUp();
        GameObject& overlay = Main().CreateObject("Loading");
        loading = &overlay.AddComponent<Loading>();
        group = &overlay.AddComponent<CanvasGroup>();
        // The overlay starts invisible, so a later alpha of 1 can only come from a load that
        // showed it.
        group->SetAlpha(0);
        loading->m_canvasGroup = group;
        loader = &Main().CreateObject("Services").AddComponent<SongLoader>();
    }

    // The defaults of 1 match a cache written by Cache(1, 1), so Neon() is then current and
    // Neon(2, 1) has outdated audio only. A test that wants no network overwrites both addresses
    // afterwards.
    Song Neon(int versionSound = 1, int versionJson = 1) const {
        Song song{"Neon", "neon", "Artist"};
        song.sound = server.Url("/neon.mp3");
        song.asset = server.Url("/neon.json");
        song.versionSound = versionSound;
        song.versionJson = versionJson;
        return song;
    }
    // The served audio is clicks.mp3 while Cache() stores tone.mp3, so the bytes in the storage
    // folder tell a download from an untouched cache.
    void Serve(const std::vector<Note>& chart = kChartB) {
        server.Route("/neon.mp3", TestHttpServer::Ok(TestAudio("clicks.mp3")));
        server.Route("/neon.json", TestHttpServer::Ok(JsonHelper::ToJson(chart)));
    }
    // A cache of an earlier run: tone.mp3 as the audio, chart A.
    static void Cache(int audioVersion, int jsonVersion, bool withChart = true) {
        Storage::Write(TestAudio("tone.mp3"), "neon.mp3");
        Profile::SetAudioVersion("neon", audioVersion);
        // Without a chart neither the file nor a version is written, and jsonVersion goes unused.
        // Callers pass -1 for it, the value the profile gives for a song with nothing recorded.
        if (withChart) {
            Storage::Write(JsonHelper::ToJson(kChartA), "neon.json");
            Profile::SetJsonVersion("neon", jsonVersion);
        }
    }

    // Loads and waits for the result, then lets the overlay finish (and any stray second result arrive).
    Outcome Load(const Song& song) {
        Outcome out;
        // Subscribed before Load() is called, so a result cannot slip past. The callback writes
        // into out by reference, and sub is declared after out so that it goes away first.
        Subscription sub = loader->onLoaded.Subscribe([&](ClipPtr clip, const std::vector<Note>& notes) {
            ++out.calls;
            out.clip = std::move(clip);
            out.notes = notes;
        });
        loader->Load(song);
        // Progress is sampled on each check up to the one that sees the result. What the bar does
        // afterwards is not part of maxProgress, so a test can find maxProgress below 0.5 and
        // Progress() at 1 for the same load.
        EXPECT_TRUE(StepUntil([&] {
            out.maxProgress = std::max(out.maxProgress, loading->Progress());
            return out.calls > 0;
        }));
        // These steps come after the first result on purpose: a second delivery would raise calls
        // to 2 and fail the tests that expect exactly one.
        Step(150);
        return out;
    }

    Loading* loading = nullptr;
    CanvasGroup* group = nullptr;
    SongLoader* loader = nullptr;
};

TEST_F(SongLoaderTest, FirstPlayDownloadsBothFilesRecordsTheirVersionsAndDeliversClipAndNotes) {
    const std::string audio = TestAudio("clicks.mp3");
    server.Route("/neon.mp3", TestHttpServer::Ok(audio));
    // A byte-order mark and text outside ASCII: the cache keeps the chart as ASCII.
    const std::string chart = "\xEF\xBB\xBF{\"title\": \"Caf\xC3\xA9\", \"m_Data\": " +
                              JsonHelper::ToJson(kChartA).substr(std::string("{\n    \"m_Data\": ").size());
    // The chart text is ToJson(kChartA) with its opening brace and member name cut off, and a new
    // head with the mark and a title put in their place. It therefore still reads as chart A.
    server.Route("/neon.json", TestHttpServer::Ok(chart));

    bool shown = false;
    // A second subscriber looks at the overlay at the moment of delivery. By the time Load()
    // returns the overlay has been hidden again, so this could not be checked afterwards.
    Subscription watch = loader->onLoaded.Subscribe(
        [&](ClipPtr, const std::vector<Note>&) { shown = group->Alpha() == 1 && group->BlocksRaycasts(); });
    // The two versions differ, so recording one in place of the other would show.
    const Outcome out = Load(Neon(3, 2));
    ASSERT_EQ(out.calls, 1);
    ASSERT_NE(out.clip, nullptr);
    EXPECT_GT(out.clip->Length(), 0);
    EXPECT_EQ(out.notes, kChartA);
    EXPECT_EQ(Stored("neon.mp3"), audio);
    // The byte-order mark is three bytes long and substr(3) skips it, so the stored chart has to
    // begin with the brace.
    EXPECT_EQ(Stored("neon.json"), ListSong::ToAscii(chart.substr(3)));
    EXPECT_EQ(Profile::GetAudioVersion("neon"), 3);
    EXPECT_EQ(Profile::GetJsonVersion("neon"), 2);
    EXPECT_TRUE(Logged("Audio Load Ok"));

    EXPECT_TRUE(shown) << "the overlay covered the load";
    EXPECT_EQ(loading->Progress(), 1) << "the bar runs full at the end";
    EXPECT_EQ(group->Alpha(), 0);
    EXPECT_FALSE(group->BlocksRaycasts());
}

// A data folder that takes nothing (here the storage folder is a file, as a full or read-only disk would
// refuse it): the downloaded song still plays this run, from memory, nothing is recorded as cached, and
// the player is told once, not at every song.
TEST_F(SongLoaderTest, ASongTheDataFolderCannotTakePlaysFromMemoryAndThePlayerIsToldOnce) {
    Serve();
    // The parent folder must exist for the file to be created in the next statement. That stream
    // is a temporary and closes there, before the load starts.
    std::filesystem::create_directories(std::filesystem::path(Storage::Path()).parent_path());
    { std::ofstream(Storage::Path()) << "not a folder"; }
    RectTransform& notify = RectTransform::Create(Main(), "Notify");
    loading->m_textNotify = &notify.GetGameObject().AddComponent<Text>();
    // The flag is static and outlives a single test. Without this reset an earlier test that had
    // already told the player would keep the first notice away.
    SongLoader::m_notKeptTold = false;

    const Outcome first = Load(Neon(1, 1));
    ASSERT_EQ(first.calls, 1);
    ASSERT_NE(first.clip, nullptr) << "it plays from memory";
    EXPECT_GT(first.clip->Length(), 0);
    EXPECT_EQ(first.notes, kChartB);
    // Both versions stay at -1, so the next load does not take the song for cached and has to
    // fetch it again.
    EXPECT_EQ(Profile::GetAudioVersion("neon"), -1);
    EXPECT_EQ(Profile::GetJsonVersion("neon"), -1);
    EXPECT_TRUE(Logged("Download of neon.mp3 not stored"));
    EXPECT_EQ(loading->m_textNotify->GetText(), SongLoader::kNotKeptNotice);

    // Emptying the text lets the last check tell a new notice from the one the first load left
    // behind.
    loading->m_textNotify->SetText("");
    const Outcome second = Load(Neon(1, 1));
    ASSERT_NE(second.clip, nullptr);
    EXPECT_EQ(loading->m_textNotify->GetText(), "") << "told once per run";
}

// One row of the version rules: the recorded versions, the catalogue's versions, and what must
// have been requested, played and recorded afterwards. Only the audio reply varies, as the chart
// is served as chart B in each row.
struct VersionCase {
    const char* what;
    int cachedAudio, cachedJson;        // recorded versions of the cache
    int catalogueSound, catalogueJson;  // what the catalogue says
    bool network;                       // false: the server is out of reach
    TestHttpServer::Reply audioReply;
    int audioHits, jsonHits;
    std::vector<Note> notes;
    std::string audioFile;  // test audio the cache holds afterwards
    int audioAfter, jsonAfter;
};

// GoogleTest finds this overload through the namespace of the type and prints the sentence for a
// failed row instead of its raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.what;
}

class SongLoaderVersionTest : public SongLoaderTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(SongLoaderVersionTest, OnlyWhatIsMissingOrOlderIsFetched) {
    const VersionCase& c = GetParam();
    Cache(c.cachedAudio, c.cachedJson);
    Serve();
    // Set after Serve(), so the row's own reply answers for the audio. With a 500 here, new audio
    // can never arrive, and a row that expects no audio request shows it in the hit count.
    server.Route("/neon.mp3", c.audioReply);
    Song song = Neon(c.catalogueSound, c.catalogueJson);
    if (!c.network) {
        song.sound = Unreachable("/neon.mp3");
        song.asset = Unreachable("/neon.json");
    }

    const Outcome out = Load(song);
    ASSERT_EQ(out.calls, 1);
    EXPECT_NE(out.clip, nullptr);
    EXPECT_EQ(out.notes, c.notes);
    // The hit counts separate "not needed" from "tried and failed", which both leave the cached
    // file and its version in place.
    EXPECT_EQ(server.Hits("/neon.mp3"), c.audioHits);
    EXPECT_EQ(server.Hits("/neon.json"), c.jsonHits);
    EXPECT_EQ(Stored("neon.mp3"), TestAudio(c.audioFile));
    EXPECT_EQ(Profile::GetAudioVersion("neon"), c.audioAfter);
    EXPECT_EQ(Profile::GetJsonVersion("neon"), c.jsonAfter);
    // The progress check applies only to rows in which neither file was requested. A load that
    // reads both files from disk must not move the bar at all.
    if (c.audioHits + c.jsonHits == 0) {
        EXPECT_EQ(out.maxProgress, 0) << "nothing to fetch, nothing to show";
    }
}

// A file is fetched when its recorded version is lower than the catalogue's. In the first row the
// chart goes from 1 to 2 while the audio, 1 against 1, is left alone. In the second, 5 and 4 are
// above 2 and 2, so nothing is requested and 5 and 4 stay recorded. In the last, audio 1 is below
// 2 and is tried kMaxAttempts times, then tone.mp3 plays and stays at version 1.
INSTANTIATE_TEST_SUITE_P(
    Versions, SongLoaderVersionTest,
    ::testing::Values(VersionCase{"a raised chart version fetches only the chart", 1, 1, 1, 2, true,
                                  TestHttpServer::Status(500), 0, 1, kChartB, "tone.mp3", 1, 2},
                      VersionCase{"a rolled-back catalogue counts the cache as current", 5, 4, 2, 2, true,
                                  TestHttpServer::Status(500), 0, 0, kChartA, "tone.mp3", 5, 4},
                      VersionCase{"current files load without network", 1, 1, 1, 1, false,
                                  TestHttpServer::Status(500), 0, 0, kChartA, "tone.mp3", 1, 1},
                      VersionCase{"an outdated file whose download fails is still played", 1, 1, 2, 1, true,
                                  TestHttpServer::Status(500), SongAudioUpdate::kMaxAttempts, 0, kChartA,
                                  "tone.mp3", 1, 1}));

TEST_F(SongLoaderTest, ARaisedAudioVersionReplacesTheAudioAndRecordsIt) {
    Cache(1, 1);
    Serve();
    // Audio 1 is below 2 and is replaced. The chart is 1 against 1, so the served chart B is never
    // asked for.
    const Outcome out = Load(Neon(2, 1));
    ASSERT_NE(out.clip, nullptr);
    EXPECT_EQ(Stored("neon.mp3"), TestAudio("clicks.mp3"));
    EXPECT_EQ(Profile::GetAudioVersion("neon"), 2);
    EXPECT_EQ(server.Hits("/neon.json"), 0);
}

// The replies to the audio and chart requests of one failing load. The network member defaults to
// true, so only the row without a network has to name it.
struct FailedDownload {
    const char* what;
    TestHttpServer::Reply audio, chart;
    bool network = true;
};

void PrintTo(const FailedDownload& c, std::ostream* os) {
    *os << c.what;
}

class SongLoaderFailureTest : public SongLoaderTest, public ::testing::WithParamInterface<FailedDownload> {};

// The cached audio is outdated and the chart is missing; neither download delivers a whole file.
TEST_P(SongLoaderFailureTest, NothingIsStoredTheCacheStaysAndTheLoadFails) {
    // The outdated audio could still be played, but there is no chart to fall back on, and one
    // missing file is enough to fail the whole load.
    Cache(1, -1, false);
    server.Route("/neon.mp3", GetParam().audio);
    server.Route("/neon.json", GetParam().chart);
    Song song = Neon(2, 1);
    if (!GetParam().network) {
        song.sound = Unreachable("/neon.mp3");
        song.asset = Unreachable("/neon.json");
    }

    const Outcome out = Load(song);
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.clip, nullptr);
    EXPECT_TRUE(out.notes.empty());
    // The failed update must leave the old audio and its version as a pair. A raised version
    // beside the old bytes would make them count as current from then on.
    EXPECT_EQ(Stored("neon.mp3"), TestAudio("tone.mp3"));
    EXPECT_EQ(Profile::GetAudioVersion("neon"), 1);
    EXPECT_FALSE(IsStored("neon.json"));
    EXPECT_EQ(Profile::GetJsonVersion("neon"), -1);
    EXPECT_EQ(group->Alpha(), 0) << "the overlay is hidden again";
    EXPECT_FALSE(group->BlocksRaycasts());
}

// The last row answers the chart request with status 200, so the status alone does not reveal the
// failure and the content has to be read before it is stored.
INSTANTIATE_TEST_SUITE_P(
    Downloads, SongLoaderFailureTest,
    ::testing::Values(FailedDownload{"no network", TestHttpServer::Status(500), TestHttpServer::Status(500),
                                     false},
                      FailedDownload{"HTTP 500", TestHttpServer::Status(500, "error page"),
                                     TestHttpServer::Status(500, "{}")},
                      FailedDownload{"cut-off bodies", TestHttpServer::CutOff(std::string(4096, 'x'), 1000),
                                     TestHttpServer::CutOff(JsonHelper::ToJson(kChartB), 10)},
                      FailedDownload{"a chart that is not a chart", TestHttpServer::Status(404),
                                     TestHttpServer::Ok("<html>not found</html>")}));

TEST_F(SongLoaderTest, WhenOneFileDownloadsTheBarStopsAtFortySevenAndAHalfPercentThenRunsFull) {
    Cache(1, 1);
    TestHttpServer::Reply slow = TestHttpServer::Ok(TestAudio("clicks.mp3"));
    // The added 1 rounds the chunk up, so the body goes out in at most eight pieces: 8000 bytes
    // give chunks of 1001. With a pause between them, the steps of the load can see the bar at
    // values in between.
    slow.trickleChunk = slow.body.size() / 8 + 1;
    slow.tricklePause = std::chrono::milliseconds(40);
    server.Route("/neon.mp3", slow);

    const Outcome out = Load(Neon(2, 1));
    ASSERT_NE(out.clip, nullptr);
    EXPECT_GT(out.maxProgress, 0) << "the bar moved during the download";
    // 0.95 * 0.5 is 0.475, the limit in the test's name. The bar reaches 1 only after the result
    // has been delivered, which is why the next check reads Progress() and not maxProgress.
    EXPECT_LE(out.maxProgress, 0.95f * 0.5f);
    EXPECT_EQ(loading->Progress(), 1);
}

// A cache in which one of the two files cannot be read. If audio ends in ".mp3" it names a test
// file, otherwise it is itself the content to store. The chart is always stored as given.
struct DamagedCache {
    const char* what;
    std::string audio;  // test audio file, or text
    std::string chart;
    std::string dropped;  // the file that goes
};

void PrintTo(const DamagedCache& c, std::ostream* os) {
    *os << c.what;
}

class SongLoaderDamagedCacheTest : public SongLoaderTest,
                                   public ::testing::WithParamInterface<DamagedCache> {};

TEST_P(SongLoaderDamagedCacheTest, AnUnreadableCachedFileIsFetchedAgainAtOnce) {
    const DamagedCache& c = GetParam();
    // Kept as a lambda because the first load repairs the cache and the second half needs it
    // damaged again. The recorded versions equal those of Neon(), so by version both files are
    // current and only reading them reveals the damage.
    const auto damage = [&] {
        Storage::Write(c.audio.ends_with(".mp3") ? TestAudio(c.audio) : c.audio, "neon.mp3");
        Storage::Write(c.chart, "neon.json");
        Profile::SetAudioVersion("neon", 1);
        Profile::SetJsonVersion("neon", 1);
    };
    damage();
    // The server offers the same chart as the sound cache holds, so the expected notes are chart A
    // whichever of the two files is damaged.
    Serve(kChartA);
    const Outcome out = Load(Neon());
    ASSERT_EQ(out.calls, 1);
    EXPECT_NE(out.clip, nullptr);
    EXPECT_EQ(out.notes, kChartA);
    EXPECT_EQ(server.TotalHits(), 1) << "only the damaged file is fetched";
    // Together with the total of 1 above, this shows that the intact file was taken from the
    // cache.
    EXPECT_EQ(server.Hits(c.dropped == "neon.mp3" ? "/neon.mp3" : "/neon.json"), 1);

    // With the server out of reach the load fails, and the damaged file is gone for the next try.
    damage();
    Song offline = Neon();
    offline.sound = Unreachable("/neon.mp3");
    offline.asset = Unreachable("/neon.json");
    const Outcome failed = Load(offline);
    EXPECT_EQ(failed.calls, 1);
    EXPECT_EQ(failed.clip, nullptr);
    EXPECT_FALSE(IsStored(c.dropped));
}

// The empty text does not end in ".mp3", so that row stores a file of zero bytes. The last row
// pairs readable audio with a chart that breaks off, so there the chart is the file to go.
INSTANTIATE_TEST_SUITE_P(
    Files, SongLoaderDamagedCacheTest,
    ::testing::Values(
        DamagedCache{"a cut-off MP3", "damaged.mp3", JsonHelper::ToJson(kChartA), "neon.mp3"},
        DamagedCache{"bytes that are no MP3", "garbage.mp3", JsonHelper::ToJson(kChartA), "neon.mp3"},
        DamagedCache{"an empty audio file", "", JsonHelper::ToJson(kChartA), "neon.mp3"},
        DamagedCache{"a chart that does not read", "clicks.mp3", "{\"m_Data\": [", "neon.json"}));

// A reply that arrives as a complete answer but whose body is not MP3 data.
struct BadAudio {
    const char* what;
    TestHttpServer::Reply reply;
};

void PrintTo(const BadAudio& c, std::ostream* os) {
    *os << c.what;
}

class SongLoaderBadAudioTest : public SongLoaderTest, public ::testing::WithParamInterface<BadAudio> {};

// A newer version answered with something that is no MP3: the cached audio stays, with its version, and
// plays; from an empty cache nothing is kept and nothing recorded.
TEST_P(SongLoaderBadAudioTest, ADownloadThatIsNoMp3NeverReplacesTheCache) {
    // The chart is cached and current, so only the audio is requested and no chart route is
    // needed.
    Cache(1, 1);
    server.Route("/neon.mp3", GetParam().reply);
    const Outcome cached = Load(Neon(2, 1));
    ASSERT_NE(cached.clip, nullptr) << "the older audio plays";
    EXPECT_EQ(Stored("neon.mp3"), TestAudio("tone.mp3"));
    EXPECT_EQ(Profile::GetAudioVersion("neon"), 1);
    EXPECT_TRUE(Logged("Download of neon.mp3 not stored"));

    // File and recorded version are removed together to form an empty audio cache. The chart
    // stays, so the failure that follows can only be due to the audio.
    Files::Delete(Storage::GetPathFile("neon.mp3"));
    Profile::SetAudioVersion("neon", -1);
    const Outcome fresh = Load(Neon(2, 1));
    EXPECT_EQ(fresh.clip, nullptr);
    EXPECT_FALSE(IsStored("neon.mp3"));
    EXPECT_EQ(Profile::GetAudioVersion("neon"), -1);
    // Walks the whole storage folder, since a partial download would lie there under a name of its
    // own and the checks on neon.mp3 would miss it.
    for (const auto& entry : std::filesystem::directory_iterator(Storage::Path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".download")) << "no temporary left";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SongLoaderBadAudioTest,
    ::testing::Values(BadAudio{"an HTML page with 200",
                               TestHttpServer::Ok("<!DOCTYPE html><html><body>Sign in to "
                                                  "the network</body></html>",
                                                  "text/html")},
                      BadAudio{"a gzip-encoded body", [] {
                                   // The length of 10 is passed because the literal contains zero
                                   // bytes. Without it the string would end before the first of
                                   // them, after three bytes.
                                   TestHttpServer::Reply reply = TestHttpServer::Ok(
                                       std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) +
                                       std::string(4000, '\x7f'));
                                   // The header is added after the reply is built, which an
                                   // initializer list cannot do in place. Hence the lambda that is
                                   // called on the spot.
                                   reply.headers.push_back({"Content-Encoding", "gzip"});
                                   return reply;
                               }()}));

// The built-in list plays from the files installed with the game: no request, and the files are cached
// with their versions as a download would be.
TEST_F(SongLoaderTest, ABuiltInSongPlaysFromTheGamesOwnFilesWithoutNetwork) {
    // The installed files lie beside the storage folder and not in it, so finding neon.mp3 in
    // storage later proves that it was copied there.
    const std::filesystem::path bundle = std::filesystem::path(Storage::Path()).parent_path() / "installed";
    std::filesystem::create_directories(bundle);
    Files::WriteBytes((bundle / "neon.mp3").string(), TestAudio("clicks.mp3"));
    Files::WriteBytes((bundle / "neon.json").string(), JsonHelper::ToJson(kChartA));
    Song song = Neon(2, 3);
    // Neither address can be reached, so a delivered clip must come from the bundled folder.
    song.sound = Unreachable("/neon.mp3");
    song.asset = Unreachable("/neon.json");
    song.m_bundledFolder = bundle.string();

    const Outcome out = Load(song);
    ASSERT_NE(out.clip, nullptr);
    EXPECT_EQ(out.notes, kChartA);
    EXPECT_EQ(Stored("neon.mp3"), TestAudio("clicks.mp3"));
    EXPECT_EQ(Profile::GetAudioVersion("neon"), 2);
    EXPECT_EQ(Profile::GetJsonVersion("neon"), 3);
}

TEST_F(SongLoaderTest, AKeyTooLongForAFileNameIsRefusedBeforeAnyRequest) {
    Serve();
    Song song = Neon();
    // Ten thousand characters are far beyond what common file systems accept as one name. The
    // refusal is still reported as one result with a null clip, so whoever waits for the load is
    // not left hanging.
    song.key = std::string(10000, 'k');
    const Outcome out = Load(song);
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.clip, nullptr);
    EXPECT_EQ(server.TotalHits(), 0);
    EXPECT_TRUE(Logged("Song not loaded, unusable key"));
}

TEST_F(SongLoaderTest, AChartWithoutNotesFailsTheLoadInsteadOfDeliveringNothing) {
    server.Route("/neon.mp3", TestHttpServer::Ok(TestAudio("clicks.mp3")));
    // Both downloads succeed and this is a well-formed chart document. An empty note list alone
    // must turn the load into a failure, and the good audio is not delivered without notes.
    server.Route("/neon.json", TestHttpServer::Ok(R"({"m_Data": []})"));
    const Outcome out = Load(Neon());
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.clip, nullptr);
}

TEST_F(SongLoaderTest, AHostileCatalogueWritesNothingOutsideTheStorageFolder) {
    Serve();
    const std::string mp3 = server.Url("/neon.mp3");
    const std::string chart = server.Url("/neon.json");
    // This entry has addresses the test server does answer and only its key is bad, so a request
    // made for it would show in the hit count at the end.
    const std::string escaping = R"({"key": "../x", "sound": ")" + mp3 + R"(", "asset": ")" + chart +
                                 R"(", "icon": ")" + mp3 + R"("})";
    const auto read = ListSong::Read(R"({"m_Data": [)" + escaping + R"(,
        {"key": "evil", "sound": "file:///etc/hostname", "asset": "file:///etc/passwd",
         "icon": "file:///etc/hostname"},
        {"key": "ftp", "sound": "ftp://127.0.0.1/a.mp3", "asset": "gopher://127.0.0.1/c.json"}]})");
    ASSERT_TRUE(read);
    // Three entries go in and two come out. The key "../x" is put on a song by hand further down,
    // to try the loader itself without the reading step in front of it.
    ASSERT_EQ(read->size(), 2u);

    test::Runner& runner = AddRunner();
    for (const Song& song : *read) {
        const Outcome out = Load(song);
        EXPECT_EQ(out.calls, 1) << song.key;
        EXPECT_EQ(out.clip, nullptr) << song.key;
        int icons = 0;
        // The icon callback has to run even when there is no icon, with an empty sprite. Waiting
        // for a count of 1 would time out if it were never called.
        song.IconDownload(runner, [&](const Sprite& icon) {
            ++icons;
            EXPECT_FALSE(icon);
        });
        EXPECT_TRUE(StepUntil([&] { return icons == 1; }));
    }
    // A song with such a key that reaches the loader some other way touches nothing either.
    Song outside = Neon();
    outside.key = "../x";
    EXPECT_EQ(Load(outside).clip, nullptr);

    EXPECT_EQ(server.TotalHits(), 0);
    EXPECT_TRUE(FilesOutsideStorage().empty());
    // The songs that passed the reading step have harmless keys but unusable addresses, so no file
    // may appear under their names inside the storage folder either.
    for (const char* name : {"evil.mp3", "evil.json", "Icon_evil.png", "ftp.mp3", "ftp.json"})
        EXPECT_FALSE(IsStored(name)) << name;
}

TEST_F(SongLoaderTest, AProvidedSongIsDeliveredOnTheNextFrameWithoutCacheOrNetwork) {
    const ClipPtr clip = AudioClip::FromSamples("warm-up", std::vector<std::int16_t>(960, 0));
    loader->Provide("warmup", clip, kChartB);
    Song song{"Warm-up", "warmup", "Beatfall"};
    // The song carries a server address, so a loader that ignored the provided clip would leave a
    // hit to be counted below.
    song.sound = server.Url("/warmup.mp3");

    int calls = 0;
    Subscription sub = loader->onLoaded.Subscribe([&](ClipPtr got, const std::vector<Note>& notes) {
        ++calls;
        EXPECT_EQ(got, clip);
        EXPECT_EQ(notes, kChartB);
    });
    loader->Load(song);
    // Nothing may arrive from within Load() itself, so callers can rely on Load() returning before
    // the result does. One step later it is there, and 30 more steps bring no second one.
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_EQ(calls, 1);
    Step(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(server.TotalHits(), 0);
    EXPECT_EQ(group->Alpha(), 0) << "no overlay for a song at hand";
}

TEST_F(SongLoaderTest, ALoadStartedDuringAnotherEndsItAndOnlyTheLastOneIsReported) {
    TestHttpServer::Reply stalled = TestHttpServer::Ok(TestAudio("clicks.mp3"));
    // The reply stops partway and is held until Release(), which keeps the first load open for as
    // long as the test needs.
    stalled.stallAfter = 100;
    server.Route("/slow.mp3", stalled);
    server.Route("/slow.json", TestHttpServer::Ok(JsonHelper::ToJson(kChartB)));
    Song slow{"Slow", "slow", "A"};
    slow.sound = server.Url("/slow.mp3");
    slow.asset = server.Url("/slow.json");
    // Neon is cached and current, so the second load finishes from disk while the first is still
    // waiting on the server.
    Cache(1, 1);

    std::vector<std::vector<Note>> results;
    Subscription sub = loader->onLoaded.Subscribe(
        [&](ClipPtr, const std::vector<Note>& notes) { results.push_back(notes); });
    loader->Load(slow);
    // The request must have reached the server before the second load starts. Otherwise the test
    // would not replace a download that is under way.
    ASSERT_TRUE(StepUntil([&] { return server.Hits("/slow.mp3") == 1; }));
    loader->Load(Neon());
    ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
    // Letting the stalled reply go on gives the abandoned load the chance to finish. The steps
    // after it would bring out a late result or a late write to the cache.
    server.Release();
    Step(150);

    // The slow song has chart B, so a single chart A means that the replaced load reported
    // nothing, not even a failure.
    EXPECT_EQ(results, (std::vector<std::vector<Note>>{kChartA}));
    EXPECT_FALSE(IsStored("slow.mp3"));
    EXPECT_EQ(Profile::GetAudioVersion("slow"), -1);
}

}  // namespace
}  // namespace bf
