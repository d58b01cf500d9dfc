// ListSong: the start-up download and its fall-backs, reading and exporting the catalogue file, the key and
// URL checks on what comes from the network, and the icons.
#include "catalogue/ListSong.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/IconCache.h"
#include "catalogue/RemoteConfig.h"
#include "platform/net/Url.h"
#include "platform/render/Bitmap.h"
#include "platform/render/PngWriter.h"
#include "platform/store/Files.h"
#include "tests/catalogue/SongFixture.h"

namespace bf {
namespace {

using namespace std::chrono_literals;
using Keys = std::vector<std::string>;

// Exercises ListSong against a loopback server and a temporary storage folder: the start-up
// download, the reader and writer of the catalogue file, address resolving and the icons. Most
// tests put a catalogue on the server or into storage, run the loader or LoadFromStorage on a list
// that begins with one built-in song, and compare the keys that remain. Different keys for
// built-in, stored and downloaded songs show which source won. The icon tests add a runner for the
// download routines and collect the pictures handed to the callback.
Keys KeysOf(const std::vector<Song>& songs) {
    Keys keys;
    for (const Song& song : songs) keys.push_back(song.key);
    return keys;
}

// Goes through ListSong::Write, so the text has the game's own format. Catalogue({"a"}) holds one
// song with key "a" and name "Title a"; addresses and versions keep their defaults.
std::string Catalogue(const Keys& keys) {
    std::vector<Song> songs;
    for (const auto& key : keys) songs.push_back(Song{"Title " + key, key, "Artist"});
    return ListSong::Write(songs);
}

// The key "builtin" appears in no downloaded or stored catalogue here, so finding it means the
// list was not replaced.
std::vector<Song> BuiltIn() {
    return {Song{"Warm-up", "builtin", "Beatfall"}};
}

class ListSongTest : public test::SongFixture {
  protected:
    // Points the catalogue address at `url` and runs the start-up download; how often it called back.
    int RunLoader(ListSong& list, const std::string& url) {
        // The list is not handed this component; the address only has to be in it before the
        // loader starts.
        RemoteConfig& config = Main().CreateObject("RemoteConfig").AddComponent<RemoteConfig>();
        config.remoteData.urlListSong = url;
        int completions = 0;
        AddRunner().StartRoutine(list.IELoader([&] { ++completions; }));
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. If the
        // wait runs out, the count returned is 0 and the caller's comparison fails too.
        EXPECT_TRUE(StepUntil([&] { return completions > 0; }));
        // Extra frames after the first callback give a mistaken second one time to arrive, so a
        // result of 1 means exactly once.
        Step(3);
        return completions;
    }
    std::string CatalogueUrl() const { return server.Url("/SongData/ListSong.json"); }
};

// The completion still has to come when the download fails, or the start-up would hang; and a
// failed download must not leave a file behind that the next start would read.
TEST_F(ListSongTest, FirstStartWithoutNetworkKeepsTheBuiltInListAndCreatesNoFile) {
    ListSong list(BuiltIn());
    EXPECT_EQ(RunLoader(list, Unreachable("/SongData/ListSong.json")), 1);
    EXPECT_EQ(KeysOf(list.songs), Keys{"builtin"});
    EXPECT_FALSE(IsStored("ListSong.json"));
}

struct DownloadCase {
    const char* what;
    TestHttpServer::Reply reply;
    bool stored;           // the answer replaced the local copy
    Keys songs;            // the list afterwards
    bool refused = false;  // the player is told the server's answer was no catalogue
};

// Unfinished writes left in the storage folder (a download into a file that was never renamed or removed).
int Temporaries() {
    int found = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Storage::Path(), ec))
        found += entry.path().filename().string().starts_with(".") ? 1 : 0;
    return found;
}

// The test framework finds this by argument-dependent lookup, so it has to sit in the namespace of
// DownloadCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DownloadCase& c, std::ostream* os) {
    *os << c.what;
}

class ListSongDownloadTest : public ListSongTest, public ::testing::WithParamInterface<DownloadCase> {};

// A local copy of an earlier run ("previous") is in place when the server answers.
TEST_P(ListSongDownloadTest, TheAnswerIsStoredOnlyWhenWholeAndTheListFollowsTheLocalCopy) {
    const std::string previous = Catalogue({"previous"});
    Storage::Write(previous, "ListSong.json");
    server.Route("/SongData/ListSong.json", GetParam().reply);

    ListSong list(BuiltIn());
    EXPECT_EQ(RunLoader(list, CatalogueUrl()), 1);
    EXPECT_EQ(Stored("ListSong.json"), GetParam().stored ? GetParam().reply.body : previous);
    EXPECT_EQ(KeysOf(list.songs), GetParam().songs);
    EXPECT_EQ(list.m_refused, GetParam().refused ? ListSong::kRefusedNotice : "");
    EXPECT_EQ(Temporaries(), 0);
}

// Read while it arrives, a piece at a time.
TestHttpServer::Reply Trickled(std::string body) {
    TestHttpServer::Reply reply = TestHttpServer::Ok(std::move(body));
    reply.trickleChunk = 97;
    reply.tricklePause = 3ms;
    return reply;
}

std::string Utf16(const std::string& text) {
    std::string utf16 = "\xFF\xFE";
    for (const char c : text) utf16 += std::string{c, '\0'};
    return utf16;
}

// A whole catalogue, then a transfer that fails before the length it announced.
TestHttpServer::Reply WholeThenCutOff(const std::string& catalogue) {
    return TestHttpServer::CutOff(catalogue + std::string(64, ' '), catalogue.size());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ListSongDownloadTest,
    ::testing::Values(DownloadCase{"a catalogue replaces the list",
                                   TestHttpServer::Ok(Catalogue({"a", "b"})),
                                   true,
                                   {"a", "b"}},
                      DownloadCase{"an empty catalogue is stored but keeps the list",
                                   TestHttpServer::Ok(R"({"m_Data": []})"),
                                   true,
                                   {"builtin"}},
                      DownloadCase{"HTTP 500 stores nothing",
                                   TestHttpServer::Status(500, Catalogue({"error"})),
                                   false,
                                   {"previous"}},
                      DownloadCase{"a cut-off body stores nothing",
                                   TestHttpServer::CutOff(Catalogue({"cut"}), 40),
                                   false,
                                   {"previous"}},
                      DownloadCase{"an answer that is not JSON does not replace a good copy",
                                   TestHttpServer::Ok("<html>portal</html>"),
                                   false,
                                   {"previous"},
                                   true},
                      DownloadCase{"JSON that is no catalogue is refused too",
                                   TestHttpServer::Ok(R"({"m_Data": {"key": "a"}})"),
                                   false,
                                   {"previous"},
                                   true},
                      DownloadCase{"a catalogue that trickles in is read as it arrives",
                                   Trickled(Catalogue({"a", "b", "c"})),
                                   true,
                                   {"a", "b", "c"}},
                      DownloadCase{"a trickled catalogue in UTF-16 is read once it is whole",
                                   Trickled(Utf16(Catalogue({"u"}))),
                                   true,
                                   {"u"}},
                      DownloadCase{"a trickled answer that is not JSON is refused",
                                   Trickled("<html>" + std::string(500, 'x') + "</html>"),
                                   false,
                                   {"previous"},
                                   true},
                      DownloadCase{"a whole catalogue whose transfer then fails stores nothing",
                                   WholeThenCutOff(Catalogue({"cut"})),
                                   false,
                                   {"previous"}}));

// The cap guards the disk: the answer goes to a file and is read from there, so a catalogue past the old
// 32 MiB cap (40,000 songs written indented take 39 MiB) is taken, and only one past the cap is refused, with
// the player told. Here one song stands for them, with the indentation's whitespace.
TEST_F(ListSongTest, ACatalogueLargerThanMemoryShouldHoldIsTakenAndOnePastTheCapIsRefusedAloud) {
    const std::string previous = Catalogue({"previous"});
    Storage::Write(previous, "ListSong.json");
    std::string large = Catalogue({"large"});
    large.insert(large.size() - 1, std::string(std::size_t{34} << 20, ' '));
    server.Route("/SongData/ListSong.json", TestHttpServer::Ok(large));
    ListSong list(BuiltIn());
    EXPECT_EQ(RunLoader(list, CatalogueUrl()), 1);
    EXPECT_EQ(KeysOf(list.songs), Keys{"large"});
    EXPECT_EQ(list.m_refused, "");
    EXPECT_EQ(std::filesystem::file_size(Storage::GetPathFile("ListSong.json")), large.size());

    // Past the cap the transfer stops at the header's length; nothing of it is kept.
    Storage::Write(previous, "ListSong.json");
    large.resize(ListSong::kMaxCatalogueBytes + 1, ' ');
    server.Route("/SongData/ListSong.json", TestHttpServer::CutOff(large, 64));
    ListSong refused(BuiltIn());
    EXPECT_EQ(RunLoader(refused, CatalogueUrl()), 1);
    EXPECT_EQ(KeysOf(refused.songs), Keys{"previous"});
    EXPECT_EQ(refused.m_refused, ListSong::kRefusedNotice);
    EXPECT_TRUE(Logged("larger than"));
    EXPECT_EQ(Stored("ListSong.json"), previous);
    EXPECT_EQ(Temporaries(), 0);
}

// The file is read as a stream, with the same result as the text: every encoding the text reader knows.
TEST_F(ListSongTest, AFileReadsAsItsTextDoes) {
    const std::string text = Catalogue({"a", "b"});
    std::string utf16 = "\xFF\xFE";
    for (const char c : text) utf16 += std::string{c, '\0'};
    const std::string cases[] = {
        text, "\xEF\xBB\xBF" + text, utf16,
        R"({"other": [1, {"m_Data": 2}], "m_Data": [{"key": "a", "sound": "s", "asset": "a", "versionJson": 1, "versionSound": 1}, 7]})"};
    for (const std::string& content : cases) {
        Storage::Write(content, "copy.json");
        const auto fromText = ListSong::Read(content);
        const auto fromFile = ListSong::ReadFile(Storage::GetPathFile("copy.json"));
        ASSERT_TRUE(fromText && fromFile) << content;
        EXPECT_EQ(KeysOf(*fromFile), KeysOf(*fromText)) << content;
        EXPECT_FALSE(fromFile->empty()) << content;
    }
}

TEST_F(ListSongTest, ACatalogueSlowerThanFiveSecondsFallsBackToTheLocalCopy) {
    Storage::Write(Catalogue({"previous"}), "ListSong.json");
    // The body names the key "late", which would show up in the list or the file if a partial or
    // overdue answer were used.
    TestHttpServer::Reply slow = TestHttpServer::Slow(Catalogue({"late"}), TestHttpServer::kMaxWait);
    slow.stallAfter = 10;  // and then it still does not finish: past the time-out whatever the timing
    server.Route("/SongData/ListSong.json", slow);

    ListSong list(BuiltIn());
    EXPECT_EQ(RunLoader(list, CatalogueUrl()), 1);
    EXPECT_EQ(KeysOf(list.songs), Keys{"previous"});
    EXPECT_EQ(Stored("ListSong.json"), Catalogue({"previous"}));
}

// The start-up scene going while the catalogue is still on its way (the game quitting): the download ends
// there and then, the list is left as it was and nothing calls back.
TEST_F(ListSongTest, ALoaderStoppedMidDownloadEndsItWithoutWaitingForTheServer) {
    TestHttpServer::Reply slow = TestHttpServer::Slow(Catalogue({"late"}), TestHttpServer::kMaxWait);
    slow.stallAfter = 10;
    server.Route("/SongData/ListSong.json", slow);
    // Set up by hand instead of with RunLoader, which waits for a completion that must not come
    // here.
    RemoteConfig& config = Main().CreateObject("RemoteConfig").AddComponent<RemoteConfig>();
    config.remoteData.urlListSong = CatalogueUrl();
    ListSong list(BuiltIn());
    int completions = 0;
    test::Runner& runner = AddRunner();
    runner.StartRoutine(list.IELoader([&] { ++completions; }));
    // A few frames let the routine get under way, so that it is stopped in the middle of its work
    // and not before it starts.
    Step(3);
    const auto start = std::chrono::steady_clock::now();
    // The clock starts before the runner is destroyed and stops after two more frames, so the time
    // the routine needs to shut down is included wherever it falls.
    GetEngine().Destroy(runner.GetGameObject());
    Step(2);
    // The bound is half the download time-out, 2.5 seconds if that is the five seconds of the test
    // above. Waiting for the time-out would take twice as long, which leaves room for a slow
    // machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, ListSong::kDownloadTimeOut * 1s / 2)
        << "the routine's end waited for the server";
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(KeysOf(list.songs), Keys{"builtin"});
}

TEST_F(ListSongTest, ALocalCopyThatIsNotACatalogueKeepsTheListAndSaysWhy) {
    ListSong list(BuiltIn());
    // Four ways to be wrong: JSON that breaks off, an array at the top, an object where m_Data
    // should be an array, and a byte order mark with nothing after it. The last is checked only
    // for keeping the list, not for its message.
    for (const char* text : {"{\"m_Data\": [", "[1, 2]", R"({"m_Data": {"key": "a"}})", "\xEF\xBB\xBF"}) {
        Storage::Write(std::string(text), "ListSong.json");
        // Emptied for each text, so that a message logged for the previous one cannot satisfy this
        // one's check.
        lines.clear();
        list.LoadFromStorage();
        EXPECT_EQ(KeysOf(list.songs), Keys{"builtin"}) << text;
        if (std::string_view(text) != "\xEF\xBB\xBF") {
            EXPECT_TRUE(Logged("not a catalogue")) << text;
        }
    }
}

TEST_F(ListSongTest, TheBuiltInListIsTheCatalogueInstalledWithTheGame) {
    // A sibling of the storage folder, so the songs cannot have come from a stored copy.
    const std::filesystem::path folder = std::filesystem::path(Storage::Path()).parent_path() / "installed";
    std::filesystem::create_directories(folder);
    Files::WriteBytes((folder / "ListSong.json").string(), Catalogue({"a", "b"}));
    const std::vector<Song> songs = ListSong::Bundled(folder.string());
    ASSERT_EQ(KeysOf(songs), (Keys{"a", "b"}));
    // Each song read this way remembers the folder it was installed in. A folder that does not
    // exist gives an empty list, not an error.
    EXPECT_EQ(songs[0].m_bundledFolder, folder.string());
    EXPECT_TRUE(ListSong::Bundled((folder / "missing").string()).empty());
}

TEST_F(ListSongTest, ReadingMatchesMembersByNameAndMissingOnesTakeTheirDefaults) {
    // The members are deliberately out of field order and mixed with unknown ones, which a reader
    // going by position would trip over. endlessMode is absent, and mediumMode has a price but no
    // isViewAds.
    const auto read = ListSong::Read(R"({"extra": 1, "m_Data": [{
        "hardMode": {"price": 300, "isViewAds": true}, "key": "neon", "versionSound": 3,
        "typeStatus": {"id": 9}, "unknown": [1, 2], "name": "Neon", "versionJson": 2,
        "normalMode": {"isViewAds": false, "price": 0}, "mediumMode": {"price": 100},
        "icon": "http://h/i.png", "youtube": "http://y", "sound": "http://h/a.mp3",
        "asset": "http://h/c.json", "author": "A", "versionSong": 1, "facebook": "f", "soundCloud": "s",
        "twitter": "t"}]})");
    // The result can be empty for text that is no catalogue, so it is checked before it is
    // dereferenced.
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    const Song& song = read->front();
    EXPECT_EQ(song.name, "Neon");
    EXPECT_EQ(song.key, "neon");
    EXPECT_EQ(song.author, "A");
    EXPECT_EQ(song.sound, "http://h/a.mp3");
    EXPECT_EQ(song.asset, "http://h/c.json");
    EXPECT_EQ(song.icon, "http://h/i.png");
    EXPECT_EQ((std::vector<int>{song.versionSong, song.versionJson, song.versionSound}),
              (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(song.Links(), (SocialLink{"http://y", "f", "s", "t"}));
    // Only the price was given, so isViewAds falls back to false while the 100 is kept: defaults
    // apply to single members, not just to whole modes.
    EXPECT_EQ(song.mediumMode, (ModeInfo{false, 100}));
    EXPECT_EQ(song.hardMode, (ModeInfo{true, 300}));
    EXPECT_EQ(song.endlessMode, ModeInfo{}) << "missing: no advertisement, free";
    // typeStatus was present in the text with an id, but reading leaves it unset.
    EXPECT_FALSE(song.typeStatus);
    EXPECT_FALSE(song.Icon());
}

TEST_F(ListSongTest, SongsWhoseKeyCannotNameAFileInTheStorageFolderAreLeftOut) {
    const std::string tooLong(Song::kMaxKeyBytes + 1, 'k');
    const std::string longest(Song::kMaxKeyBytes, 'k');
    const std::string text =
        Catalogue({"ok", "../x", "a/b", "a\\b", "", ".", "..", "sp ace", "caf\xC3\xA9", "Neon_Sky-2.1",
                   "..hidden", std::string("nu\0l", 4), tooLong, longest,
                   // The game's own files: the catalogue's copy and a write's temporary.
                   "ListSong", "listSONG", ".write-ab", ".download-1-1", "ListSongs", "my.ListSong"});
    const auto read = ListSong::Read(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(KeysOf(*read),
              (Keys{"ok", "sp ace", "caf\xC3\xA9", "Neon_Sky-2.1", longest, "ListSongs", "my.ListSong"}));
    EXPECT_TRUE(Logged("Song skipped, unusable key: \"../x\""));
    EXPECT_TRUE(Logged("Song skipped, unusable key: \"ListSong\""));
    EXPECT_TRUE(Logged("Song skipped, unusable key: \".write-ab\""));

    // The longest key still names every file of the song.
    Song song{"Long", longest, "A"};
    Storage::Write(std::string("x"), song.IconFileName());
    EXPECT_TRUE(IsStored(song.IconFileName()));

    // Only unusable songs: nothing to show, so the list stays.
    Storage::Write(Catalogue({"../x"}), "ListSong.json");
    ListSong list(BuiltIn());
    list.LoadFromStorage();
    EXPECT_EQ(KeysOf(list.songs), Keys{"builtin"});
}

// One wrongly typed member costs at most its own song: required ones (key, sound, asset, the file versions)
// drop the song, optional ones take their default; every case is logged with the song's key.
TEST_F(ListSongTest, EachSongIsReadOnItsOwn) {
    // Nine entries, of which three survive. A missing member is no error, as "last" shows with
    // nothing but a key; a member of the wrong type is. The string "3" for versionSong only
    // becomes 0, while "2" for versionJson drops its song, and 1.5 is refused because a version
    // must be whole. "last" stands behind all the bad entries to show that reading goes on after
    // them.
    const auto read = ListSong::Read(R"({"m_Data": [
        {"key": "good", "sound": "a.mp3", "asset": "a.json", "versionSound": 2},
        {"key": "lax", "versionSong": "3", "youtube": null, "name": 7, "icon": false,
         "normalMode": {"isViewAds": 0, "price": 50}, "hardMode": [], "endlessMode": {"price": "9"}},
        {"key": "bad_version", "versionJson": "2"},
        {"key": "bad_sound", "sound": null},
        {"key": "bad_asset", "asset": ["x"]},
        {"key": "bad_audio_version", "versionSound": 1.5},
        {"key": 12},
        "not a song",
        {"key": "last"}]})");
    ASSERT_TRUE(read);
    ASSERT_EQ(KeysOf(*read), (Keys{"good", "lax", "last"}));
    EXPECT_EQ((*read)[0].versionSound, 2);
    const Song& lax = (*read)[1];
    EXPECT_EQ(lax.versionSong, 0);
    EXPECT_EQ(lax.youtube, "");
    EXPECT_EQ(lax.name, "");
    // isViewAds was the number 0, not a boolean, so it takes the default false; the price of 50
    // beside it is still read.
    EXPECT_EQ(lax.normalMode, (ModeInfo{false, 50})) << "the good member of a mode is kept";
    EXPECT_EQ(lax.hardMode, ModeInfo{});
    EXPECT_EQ(lax.endlessMode, ModeInfo{});
    EXPECT_TRUE(Logged("Song \"lax\": \"versionSong\""));
    EXPECT_TRUE(Logged("Song \"lax\": normalMode.\"isViewAds\""));
    for (const char* key : {"bad_version", "bad_sound", "bad_asset", "bad_audio_version"}) {
        EXPECT_TRUE(Logged("Song \"" + std::string(key) + "\" skipped")) << key;
    }
    // Entries without a usable object have no key to report, so the message gives the position,
    // counted from 0: the string is the eighth entry.
    EXPECT_TRUE(Logged("Song skipped, m_Data[7] is not an object"));
}

// The audio's digest is optional: kept in lower case when it is one, dropped aloud when it is not, so a
// song never becomes unplayable for a bad digest alone.
TEST_F(ListSongTest, TheAudioDigestIsReadWhenItIsOne) {
    const std::string upper(64, 'A');
    const auto read = ListSong::Read(R"({"m_Data": [
        {"key": "plain", "sound": "a.mp3", "asset": "a.json", "versionJson": 1, "versionSound": 1},
        {"key": "upper", "sound": "a.mp3", "asset": "a.json", "versionJson": 1, "versionSound": 1,
         "sha256": ")" + upper + R"("},
        {"key": "short", "sound": "a.mp3", "asset": "a.json", "versionJson": 1, "versionSound": 1,
         "sha256": "abc"},
        {"key": "number", "sound": "a.mp3", "asset": "a.json", "versionJson": 1, "versionSound": 1,
         "sha256": 5}]})");
    ASSERT_TRUE(read);
    ASSERT_EQ(KeysOf(*read), (Keys{"plain", "upper", "short", "number"}));
    EXPECT_EQ((*read)[0].sha256, "");
    EXPECT_EQ((*read)[1].sha256, std::string(64, 'a'));
    EXPECT_EQ((*read)[2].sha256, "");
    EXPECT_EQ((*read)[3].sha256, "");
    EXPECT_TRUE(Logged("Song \"short\": \"sha256\" is no SHA-256 digest"));
}

// A catalogue names its files relative to its own address, as a browser resolves a link, so a content
// folder can sit under any path of any static server; "{server}" is the folder's root. The result must
// still be an http(s) address, or the song is left out.
TEST_F(ListSongTest, AddressesResolveAgainstTheWholeCatalogueAddress) {
    const struct {
        const char* catalogue;
        const char* url;
        const char* expected;  // "" for a song left out
    } cases[] = {
        {"http://127.0.0.1:4321/SongData/ListSong.json", "{server}/SongData/a.mp3",
         "http://127.0.0.1:4321/SongData/a.mp3"},
        {"http://host/content/SongData/ListSong.json", "{server}/SongData/a.mp3",
         "http://host/content/SongData/a.mp3"},
        {"HTTPS://cdn.example.com/deep/path/ListSong.json?v=2", "{server}/a.mp3",
         "https://cdn.example.com/deep/path/a.mp3"},
        {"http://host/content/SongData/ListSong.json", "a.mp3", "http://host/content/SongData/a.mp3"},
        {"http://host/content/SongData/ListSong.json", "../media/a b.mp3",
         "http://host/content/media/a%20b.mp3"},
        {"http://host/content/SongData/ListSong.json", "/top/a.mp3", "http://host/top/a.mp3"},
        {"http://host/content/SongData/ListSong.json", "//other.example/a.mp3", "http://other.example/a.mp3"},
        {"http://host/c/ListSong.json", "../../../a.mp3", "http://host/a.mp3"},
        {"http://user:pw@host:8080/c/ListSong.json", "a.mp3", "http://user:pw@host:8080/c/a.mp3"},
        {"http://host/ListSong.json", "https://elsewhere.example/a.mp3", "https://elsewhere.example/a.mp3"},
        {"http://host/ListSong.json", "{server}.evil.example/a.mp3", ""},
        {"http://host/ListSong.json", "file:///etc/passwd", ""},
        {"http://host/ListSong.json", "javascript:alert(1)", ""},
        {"file:///etc/ListSong.json", "{server}/a.mp3", ""},
        {"file:///etc/ListSong.json", "a.mp3", ""},
    };
    RemoteConfig& config = Main().CreateObject("RemoteConfig").AddComponent<RemoteConfig>();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.catalogue) + " " + c.url);
        Song song{"Title", "song", "Artist"};
        song.sound = song.asset = c.url;
        Song other{"Other", "other", "B"};
        other.sound = other.asset = "https://h/x";
        Storage::Write(ListSong::Write({song, other}), "ListSong.json");
        config.remoteData.urlListSong = c.catalogue;
        ListSong list(BuiltIn());
        list.LoadFromStorage();
        if (*c.expected == 0) {
            EXPECT_NE(KeysOf(list.songs).front(), "song");
            continue;
        }
        ASSERT_EQ(KeysOf(list.songs), (Keys{"song", "other"}));
        EXPECT_EQ(list.songs[0].sound, c.expected);
        EXPECT_EQ(list.songs[0].asset, c.expected);
    }
    // Plain relative paths take a short way; any other reference the general resolution.
    const struct {
        const char* catalogue;
        const char* url;
    } same[] = {
        {"http://host/a/./b/../ListSong.json", "x/y.mp3"},
        {"http://host/c/ListSong.json?v=1", "a.mp3"},
        {"http://host/c/ListSong.json#top", "a.mp3"},
        {"http://host", "a.mp3"},
        {"http://host/c/ListSong.json", "./a.mp3"},
        {"http://host/c/ListSong.json", "a/./b.mp3"},
        {"http://host/c/ListSong.json", "a/../b.mp3"},
        {"http://host/c/ListSong.json", "a//b.mp3"},
        {"http://host/c/ListSong.json", "a.mp3?x=1"},
        {"http://host/c/ListSong.json", "a%20b.mp3"},
        {"http://host/c/ListSong.json", "~u/a-b_c.mp3"},
        {"http://host/c/ListSong.json", "a/.."},
        {"http://host/c/ListSong.json", "..."},
        {"http://host/c/ListSong.json", "a:b.mp3"},
    };
    for (const auto& c : same) {
        SCOPED_TRACE(std::string(c.catalogue) + " " + c.url);
        Song song{"Title", "song", "Artist"};
        song.sound = song.asset = c.url;
        Storage::Write(ListSong::Write({song}), "ListSong.json");
        config.remoteData.urlListSong = c.catalogue;
        ListSong list(BuiltIn());
        list.LoadFromStorage();
        const std::optional<std::string> expected = Url::Resolve(c.catalogue, c.url);
        if (!expected) {
            EXPECT_EQ(KeysOf(list.songs), Keys{"builtin"});
            continue;
        }
        ASSERT_EQ(KeysOf(list.songs), Keys{"song"});
        EXPECT_EQ(list.songs[0].sound, *expected);
    }

    // The icon is optional: an unusable address only costs the icon.
    Song song{"Title", "song", "Artist"};
    song.icon = "file:///etc/icon.png";
    Storage::Write(ListSong::Write({song}), "ListSong.json");
    config.remoteData.urlListSong = "http://host/ListSong.json";
    ListSong list(BuiltIn());
    list.LoadFromStorage();
    ASSERT_EQ(KeysOf(list.songs), Keys{"song"});
    EXPECT_EQ(list.songs[0].icon, "");
}

// A downloaded catalogue the storage folder cannot take (here the folder is a file) still gives this run its
// songs, and the player is to be told.
TEST_F(ListSongTest, ACatalogueThatCannotBeStoredIsUsedForThisRun) {
    server.Route("/SongData/ListSong.json", TestHttpServer::Ok(Catalogue({"a", "b"})));
    // The parent folder must exist for the plain file to be created in place of the storage
    // folder. The braces around the stream close it, so the file is complete before the loader
    // runs.
    std::filesystem::create_directories(std::filesystem::path(Storage::Path()).parent_path());
    { std::ofstream(Storage::Path()) << "not a folder"; }

    ListSong list(BuiltIn());
    EXPECT_EQ(RunLoader(list, CatalogueUrl()), 1);
    EXPECT_EQ(KeysOf(list.songs), (Keys{"a", "b"}));
    // The notice is kept in the list for the user interface to pick up; the log line alone would
    // not reach the player.
    EXPECT_EQ(list.m_notStored, ListSong::kNotStoredNotice);
    EXPECT_TRUE(Logged("Song list could not be stored"));
}

// Partial downloads of songs a new catalogue no longer names are swept when it arrives; files of songs it
// still names, and any file not named as a partial download is, stay. A failed download sweeps nothing.
TEST_F(ListSongTest, ANewCatalogueSweepsThePartialDownloadsOfSongsItDropped) {
    const std::vector<std::string> kept = {".partial-kept-2.mp3",
                                           ".partial-a-b-1.mp3",
                                           ".partial-gone-x.mp3",
                                           ".partial-gone-03.mp3",
                                           ".partial-gone.mp3",
                                           ".partial-gone-3.mp3.part",
                                           "gone.mp3",
                                           ".partial--3.mp3"};
    const std::vector<std::string> swept = {".partial-gone-3.mp3", ".partial-old-song-12.mp3"};
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "a catalogue" : "HTTP 500");
        for (const auto& name : kept) Storage::Write(std::string("x"), name);
        for (const auto& name : swept) Storage::Write(std::string("x"), name);
        server.Route("/SongData/ListSong.json", answered ? TestHttpServer::Ok(Catalogue({"kept", "a-b"}))
                                                         : TestHttpServer::Status(500, "down"));
        ListSong list(BuiltIn());
        EXPECT_EQ(RunLoader(list, CatalogueUrl()), 1);
        for (const auto& name : kept) EXPECT_TRUE(IsStored(name)) << name;
        for (const auto& name : swept) EXPECT_EQ(IsStored(name), !answered) << name;
    }
    EXPECT_TRUE(Logged("Partial download of a song no longer in the catalogue removed: .partial-gone-3.mp3"));
}

TEST_F(ListSongTest, TheExportIsAsciiAndReadsBackAsTheSameSongs) {
    // Two-, three- and four-byte characters in one name, each of which must shrink to a single
    // question mark in the export.
    Song song{"Caf\xC3\xA9 \xE2\x98\x95 \xF0\x9F\x8E\xB5", "cafe", "Ren\xC3\xA9"};
    song.sound = "http://h/cafe.mp3";
    song.versionSong = 4;
    song.versionJson = 5;
    song.versionSound = 6;
    song.asset = "http://h/cafe.json";
    song.youtube = "y";
    song.facebook = "f";
    song.soundCloud = "s";
    song.twitter = "t";
    song.icon = "http://h/cafe.png";
    song.normalMode = {false, 0};
    song.mediumMode = {true, 0};
    song.hardMode = {false, 250};
    song.endlessMode = {true, 500};
    ListSong list({song, Song{"Two", "two", "B"}});
    list.WirteJson();

    const std::string text = Stored("ListSong.json");
    for (char c : text) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "not ASCII";
    EXPECT_NE(text.find("\"name\": \"Caf? ? ?\""), std::string::npos) << text;
    // Every member, in field order, one per line.
    std::size_t at = 0;
    // Each search starts at the previous hit, so a member out of order is not found. The line
    // break and twelve spaces in the pattern also fix the indentation and one member per line.
    for (const char* member : {"name", "key", "author", "sound", "versionSong", "versionJson", "versionSound",
                               "asset", "youtube", "facebook", "soundCloud", "twitter", "icon", "typeStatus",
                               "normalMode", "mediumMode", "hardMode", "endlessMode"}) {
        const std::size_t found = text.find("\n            \"" + std::string(member) + "\": ", at);
        ASSERT_NE(found, std::string::npos) << member;
        at = found;
    }

    const auto read = ListSong::Read(text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    // The export loses non-ASCII characters for good, so the expected song has question marks in
    // name and author. Comparing the written form of both songs covers every exported member at
    // once.
    Song expected = song;
    expected.name = "Caf? ? ?";
    expected.author = "Ren?";
    EXPECT_EQ(ListSong::Write({read->front()}), ListSong::Write({expected}));
}

TEST(ListSongAscii, EveryCharacterOutsideAsciiBecomesOneQuestionMark) {
    const struct {
        // std::string and not a C string, so that the last case keeps its embedded null and its
        // length of 3.
        std::string in, out;
    } cases[] = {
        {"plain {\"a\": 1}", "plain {\"a\": 1}"},
        {"\xC3\xA9t\xC3\xA9", "?t?"},
        {"\xE2\x82\xAC", "?"},
        {"\xF0\x9F\x8E\xB5!", "?!"},  // outside the 16-bit range: still one character
        {"\xFF\xFE", "??"},           // bytes that are no UTF-8 at all
        {"\xE2\x82", "??"},           // a sequence cut short
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(ListSong::ToAscii(c.in), c.out) << c.in;
}

// ---- icons

class ListSongIconTest : public ListSongTest {
  protected:
    // The writer saves to a path, so the picture takes a detour through a temporary file that is
    // removed at once. The process id in its name keeps test processes running side by side from
    // overwriting each other's file.
    static std::string Png(int width, int height, Rgba8 colour) {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("bf_catalogue_icon_" + std::to_string(::getpid()) + ".png"))
                                     .string();
        std::string error;
        EXPECT_TRUE(PngWriter::Save(Bitmap(width, height, colour), path, &error)) << error;
        std::string bytes = ReadFile(path);
        std::filesystem::remove(path);
        return bytes;
    }
    static Song WithIcon(const std::string& key, const std::string& url) {
        Song song{key, key, "A"};
        song.icon = url;
        return song;
    }
    // Loads one icon and waits for its callback; the pictures it was called with.
    std::vector<Sprite> LoadIcon(const Song& song) {
        // Every call is recorded, not just the last, so callers can check that there was exactly
        // one. The extra frames after the first leave time for a second.
        std::vector<Sprite> calls;
        song.IconDownload(*runner, [&](const Sprite& icon) { calls.push_back(icon); });
        EXPECT_TRUE(StepUntil([&] { return !calls.empty(); }));
        Step(3);
        return calls;
    }
    void SetUp() override {
        // The base has to come first, since the runner is an object in the engine that it sets up.
        ListSongTest::SetUp();
        runner = AddRunner();
    }
    Ref<test::Runner> runner;
};

TEST_F(ListSongIconTest, ASongWithoutIconIsAnsweredAtOnceWithNone) {
    Song song{"n", "n", "a"};
    int calls = 0;
    // Without an address there is nothing to wait for, so the callback runs inside this call and
    // no storage folder is created. Callers must be ready for an answer before IconDownload
    // returns.
    song.IconDownload(*runner, [&](const Sprite& icon) {
        ++calls;
        EXPECT_FALSE(icon);
    });
    EXPECT_EQ(calls, 1) << "before any frame";
    EXPECT_FALSE(std::filesystem::exists(Storage::Path()));
}

TEST_F(ListSongIconTest, AnIconIsFetchedOnceAndThenAlwaysReadFromItsFile) {
    server.Route("/icons/neon.png", TestHttpServer::Ok(Png(24, 16, {255, 0, 0, 255})));
    const Song song = WithIcon("neon", server.Url("/icons/neon.png"));
    const Song copy = song;  // a copy the song list made earlier sees the icon too

    const auto first = LoadIcon(song);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first[0]);
    EXPECT_EQ(first[0].texture->Width(), 24);
    EXPECT_EQ(first[0].pixelsPerUnit, 100);
    EXPECT_EQ(first[0].pivot, (Vec2{0.5f, 0.5f}));
    // The copy was made before the download and still has the picture, so copies of a song share
    // where the icon is kept.
    EXPECT_TRUE(copy.Icon());
    EXPECT_TRUE(IsStored("Icon_neon.png"));
    EXPECT_EQ(song.PathIconFile(), Storage::GetPathFile("Icon_neon.png"));

    // The server's icon changes; the cached one is used without asking.
    server.Route("/icons/neon.png", TestHttpServer::Ok(Png(8, 8, {0, 0, 255, 255})));
    // A newly built song shares no picture with the first, so its icon has to come from the file.
    // Width 24 instead of 8 and a single hit on the server confirm that.
    const Song again = WithIcon("neon", server.Url("/icons/neon.png"));
    const auto second = LoadIcon(again);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_TRUE(second[0]);
    EXPECT_EQ(second[0].texture->Width(), 24);
    EXPECT_EQ(server.Hits("/icons/neon.png"), 1);
}

// The cases are built before any fixture exists, so they cannot know the server's address. Hence
// arrange receives the server later, and a path beginning with "/" is completed in the test.
struct IconFailure {
    const char* what;
    std::function<void(TestHttpServer&)> arrange;
    std::string url;  // a path on the server, or a whole URL
};

void PrintTo(const IconFailure& c, std::ostream* os) {
    *os << c.what;
}

class ListSongIconFailureTest : public ListSongIconTest, public ::testing::WithParamInterface<IconFailure> {};

TEST_P(ListSongIconFailureTest, LeavesTheSongWithoutIconAndWritesNothing) {
    GetParam().arrange(server);
    const std::string& url = GetParam().url;
    const Song song = WithIcon("neon", url.starts_with("/") ? server.Url(url) : url);
    const auto calls = LoadIcon(song);
    // A failure is still answered, once and with an empty picture; a caller counting answers would
    // otherwise wait forever.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0]);
    EXPECT_FALSE(song.Icon());
    EXPECT_FALSE(IsStored("Icon_neon.png"));
    EXPECT_TRUE(FilesOutsideStorage().empty());
}

// The cut-off case sends 4 of 10 characters. The last two arrange nothing, because their addresses
// do not lead to the test server.
INSTANTIATE_TEST_SUITE_P(
    Failures, ListSongIconFailureTest,
    ::testing::Values(
        IconFailure{"HTTP 500",
                    [](TestHttpServer& s) { s.Route("/i.png", TestHttpServer::Status(500, "x")); }, "/i.png"},
        IconFailure{"not a picture",
                    [](TestHttpServer& s) { s.Route("/i.png", TestHttpServer::Ok("<html>")); }, "/i.png"},
        IconFailure{"cut off",
                    [](TestHttpServer& s) { s.Route("/i.png", TestHttpServer::CutOff("0123456789", 4)); },
                    "/i.png"},
        IconFailure{"a file URL", [](TestHttpServer&) {}, "file:///etc/hostname"},
        IconFailure{"no network", [](TestHttpServer&) {}, "http://127.0.0.1:1/i.png"}));

TEST_F(ListSongIconTest, ACachedFileThatIsNoPictureIsDroppedSoTheNextStartFetchesItAgain) {
    Storage::Write(std::string("not a png"), "Icon_neon.png");
    server.Route("/i.png", TestHttpServer::Ok(Png(4, 4, {0, 255, 0, 255})));
    const Song song = WithIcon("neon", server.Url("/i.png"));
    // The first attempt finds the bad file, answers with no picture and deletes it without asking
    // the server. The second finds no file and downloads, so the total is one hit. at(0) throws if
    // there was no answer at all, where plain indexing would be undefined.
    EXPECT_FALSE(LoadIcon(song).at(0));
    EXPECT_FALSE(IsStored("Icon_neon.png"));
    EXPECT_TRUE(LoadIcon(song).at(0));
    EXPECT_EQ(server.Hits("/i.png"), 1);
}

TEST_F(ListSongIconTest, TheCatalogueStartsOneIconPerFrameAndHearsFromEverySong) {
    for (const char* key : {"a", "b", "c"})
        server.Route(std::string("/") + key + ".png", TestHttpServer::Ok(Png(2, 2, {})));
    // The song without an icon sits between the others to show that it takes its turn and is
    // answered like them.
    ListSong list({WithIcon("a", server.Url("/a.png")), Song{"none", "none", "x"},
                   WithIcon("b", server.Url("/b.png")), WithIcon("c", server.Url("/c.png"))});
    int calls = 0;
    int pictures = 0;
    list.StartDownLoadIcon(*runner, [&](const Sprite& icon) {
        ++calls;
        pictures += icon ? 1 : 0;
    });
    // One song per frame: the song without an icon, second in the list, answers on the next frame.
    EXPECT_EQ(calls, 0);
    // The first song's turn comes in the starting call and needs the network; this frame reaches
    // the second, which answers immediately. Later frames start "b" and "c", for four answers with
    // three pictures.
    Step();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(StepUntil([&] { return calls == 4; }));
    Step(3);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(pictures, 3);
    // The pictures must end up in the list's own songs, not only in the callback: a song has one
    // exactly when it has an address.
    for (const Song& song : list.songs)
        EXPECT_EQ(static_cast<bool>(song.Icon()), !song.icon.empty()) << song.key;
}

// More icons than the held pictures have room for, none of them wanted by a song list: the walk still hears
// from every song, a few loadings at a time, decodes while there is room and only fetches the files of the
// others; an icon the list then wants is decoded on its walk, and a walk whose list has gone stops.
TEST_F(ListSongIconTest, AWalkOverMoreIconsThanFitDecodesOnlyWhileThereIsRoomOrTheIconIsWanted) {
    IconCache::Reset();
    const int room = static_cast<int>(IconCache::kHeldBytes / IconCache::kIconBytes);
    const int count = room + 8;
    server.Route("/i.png", TestHttpServer::Ok(Png(256, 256, {9, 9, 9, 255})));
    std::vector<Song> songs;
    for (int i = 0; i < count; ++i) songs.push_back(WithIcon("s" + std::to_string(i), server.Url("/i.png")));
    ListSong list(songs);
    int calls = 0, pictures = 0;
    const auto walk = [&] {
        calls = pictures = 0;
        list.StartDownLoadIcon(*runner, [&](const Sprite& icon) {
            ++calls;
            pictures += icon ? 1 : 0;
        });
        int mostAtOnce = 0;
        EXPECT_TRUE(StepUntil([&] {
            mostAtOnce = std::max(mostAtOnce, IconCache::LoadsInFlight());
            return calls == count;
        }));
        Step(3);
        // However fast the frames come, only a few loadings are on their way at once.
        EXPECT_LE(mostAtOnce, IconCache::kWalkLoads + 1);
    };
    walk();
    EXPECT_EQ(calls, count);
    // A loading starts a frame after the walk reaches its song, so the count of those on their way may lag
    // by one.
    EXPECT_GE(pictures, room - 1);
    EXPECT_LE(pictures, room + 1);
    EXPECT_LE(IconCache::HeldBytes(), IconCache::kHeldBytes);
    EXPECT_FALSE(list.songs.back().Icon());
    for (const Song& song : list.songs) EXPECT_TRUE(IsStored(song.IconFileName())) << song.key;

    IconCache::SetWanted({list.songs.back().IconFileName()});
    walk();
    EXPECT_TRUE(list.songs.back().Icon()) << "wanted, so decoded, and an older one made room";
    EXPECT_LE(IconCache::HeldBytes(), IconCache::kHeldBytes);

    auto gone = std::make_unique<ListSong>(songs);
    calls = 0;
    gone->StartDownLoadIcon(*runner, [&](const Sprite&) { ++calls; });
    Step(3);
    const int before = calls;
    gone.reset();
    Step(count);
    EXPECT_LE(calls, before + 2) << "only loadings already started may still report";
    IconCache::Reset();
}

}  // namespace
}  // namespace bf
