// SongAudioUpdate against a loopback server and a real data folder: a cut-off download resumed from its
// partial file (on the next attempt and on a later run), a server without ranges, the catalogue's digest,
// and the bounded retry.
#include "catalogue/SongAudio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/Profile.h"
#include "platform/core/Sha256.h"
#include "tests/catalogue/SongFixture.h"

namespace bf {
namespace {

class SongAudioTest : public test::SongFixture {
  protected:
    Song Neon(int versionSound = 1) const {
        Song song{"Neon", "neon", "Artist"};
        song.sound = server.Url("/neon.mp3");
        song.versionSound = versionSound;
        return song;
    }
    static bool Run(SongAudioUpdate& update) {
        return TestHttpServer::PollUntil([&] { return update.Poll(); });
    }
    static void Partial(const std::string& bytes, int version = 1) {
        Storage::Write(bytes, SongAudioUpdate::PartialName("neon", version));
    }
    const std::string audio = TestAudio("clicks.mp3");
};

// The first answer is cut off; the next attempt asks only for the rest and the two halves make the file.
TEST_F(SongAudioTest, ACutOffDownloadIsResumedWhereItBrokeOffAndStoredWhole) {
    const std::size_t cut = audio.size() / 2;
    server.Route("/neon.mp3", TestHttpServer::CutOff(audio, cut));
    Song song = Neon();
    song.sha256 = Sha256::Hex(audio);
    SongAudioUpdate update(song, "", 5);
    ASSERT_TRUE(TestHttpServer::PollUntil([&] { return update.Poll() || server.Hits("/neon.mp3") == 1; }));
    server.Route("/neon.mp3", TestHttpServer::Ok(audio));
    ASSERT_TRUE(Run(update));
    EXPECT_EQ(update.Problem(), "");
    EXPECT_TRUE(update.Current());
    EXPECT_EQ(server.Hits("/neon.mp3"), 2);
    EXPECT_EQ(server.LastHeader("/neon.mp3", "Range"), "bytes=" + std::to_string(cut) + "-");
    EXPECT_EQ(Stored("neon.mp3"), audio);
    EXPECT_EQ(Profile::GetAudioVersion("neon"), 1);
    EXPECT_FALSE(IsStored(SongAudioUpdate::PartialName("neon", 1))) << "the partial became the cache";
    EXPECT_TRUE(Logged("Download interrupted"));
}

// What an earlier run left: resumed at the same version, swept at another, rewritten by a server without
// ranges. Each ends with the whole file in the cache and no partial left.
TEST_F(SongAudioTest, APartialFromAnEarlierRunIsResumedOnlyAtItsOwnVersion) {
    const std::size_t half = audio.size() / 2;
    struct Case {
        const char* what;
        int partialVersion;
        TestHttpServer::Reply reply;
        std::string range;
    };
    const Case cases[] = {
        {"same version", 1, TestHttpServer::Ok(audio), "bytes=" + std::to_string(half) + "-"},
        {"older version", 0, TestHttpServer::Ok(audio), ""},
        {"server ignores ranges", 1, TestHttpServer::WithoutRanges(audio),
         "bytes=" + std::to_string(half) + "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Storage::GetPathFile("neon.mp3"));
        Profile::SetAudioVersion("neon", -1);
        // Garbage in the wrong version's partial shows it was never resumed.
        Partial(c.partialVersion == 1 ? audio.substr(0, half) : std::string(half, 'x'), c.partialVersion);
        server.Route("/neon.mp3", c.reply);
        SongAudioUpdate update(Neon(1), "", 5);
        ASSERT_TRUE(Run(update));
        EXPECT_EQ(update.Problem(), "");
        EXPECT_EQ(server.LastHeader("/neon.mp3", "Range"), c.range);
        EXPECT_EQ(Stored("neon.mp3"), audio);
        EXPECT_FALSE(IsStored(SongAudioUpdate::PartialName("neon", 0)));
        EXPECT_FALSE(IsStored(SongAudioUpdate::PartialName("neon", 1)));
    }
}

// A catalogue digest that does not match is a failed download: the old cache and its version stay, the
// log says why, and the partial goes so the next try starts afresh. No digest checks nothing.
TEST_F(SongAudioTest, TheCatalogueDigestDecidesWhetherADownloadReplacesTheCache) {
    const struct {
        const char* what;
        std::string sha256;
        bool stored;
    } cases[] = {
        {"matching", Sha256::Hex(audio), true},
        {"none", "", true},
        {"wrong", Sha256::Hex("another file"), false},
    };
    server.Route("/neon.mp3", TestHttpServer::Ok(audio));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string old = TestAudio("tone.mp3");
        Storage::Write(old, "neon.mp3");
        Profile::SetAudioVersion("neon", 1);
        Song song = Neon(2);
        song.sha256 = c.sha256;
        SongAudioUpdate update(song, "", 5);
        ASSERT_TRUE(Run(update));
        EXPECT_EQ(update.Current(), c.stored) << update.Problem();
        EXPECT_TRUE(update.Cached());
        EXPECT_EQ(Stored("neon.mp3"), c.stored ? audio : old);
        EXPECT_EQ(Profile::GetAudioVersion("neon"), c.stored ? 2 : 1);
        EXPECT_FALSE(IsStored(SongAudioUpdate::PartialName("neon", 2)));
        EXPECT_EQ(Logged("SHA-256 mismatch"), !c.stored);
    }
}

// A busy server is tried a bounded number of times; a refusal and an unreachable host only once.
TEST_F(SongAudioTest, RetriesAreBoundedAndOnlyForFaultsThatMayPass) {
    const struct {
        const char* what;
        TestHttpServer::Reply reply;
        bool reachable;
        int hits;
    } cases[] = {
        {"busy", TestHttpServer::Status(503), true, SongAudioUpdate::kMaxAttempts},
        {"refused", TestHttpServer::Status(404), true, 1},
        {"unreachable", TestHttpServer::Ok(audio), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.Route("/neon.mp3", c.reply);
        const int before = server.Hits("/neon.mp3");
        Song song = Neon();
        if (!c.reachable) song.sound = "http://127.0.0.1:1/neon.mp3";
        SongAudioUpdate update(song, "", 5);
        ASSERT_TRUE(Run(update));
        EXPECT_NE(update.Problem(), "");
        EXPECT_FALSE(update.Cached());
        EXPECT_EQ(server.Hits("/neon.mp3") - before, c.hits);
    }
}

}  // namespace
}  // namespace bf
