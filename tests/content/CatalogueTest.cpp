// The catalogue document: members and their order, URLs built from a checked base, mixed unlock terms,
// the placeholder that the game's own server fills in, and the file the build wrote.
#include "content/CatalogueWriter.h"
#include "content/DemoSongs.h"
#include "platform/core/Sha256.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bf {
namespace {

// Checks the catalogue text that CatalogueWriter makes from the demo songs, both written fresh in
// memory and as the build left it on disk. Tests take their songs from Infos and hand the text,
// the expected base and the song count to ExpectCatalogue, which parses the text and compares
// members, addresses and unlock terms. A text written with {server} is checked once as it stands
// and again after ResolveServer has put in a real address. The last test reads the build's output
// directory, so the content must be built before it runs.
const std::vector<std::string> kMembers = {
    "name",         "key",        "author",     "sound",      "versionSong", "versionJson",
    "versionSound", "asset",      "youtube",    "facebook",   "soundCloud",  "twitter",
    "icon",         "typeStatus", "normalMode", "mediumMode", "hardMode",    "endlessMode"};
const std::vector<std::string> kModes = {"normalMode", "mediumMode", "hardMode", "endlessMode"};

std::vector<SongInfo> Infos() {
    std::vector<SongInfo> infos;
    for (const DemoSong& song : DemoSongs::Catalogue()) infos.push_back(song.info);
    return infos;
}

// Takes an ordered_json because that type iterates in document order; plain nlohmann::json sorts
// members by name and would hide a wrong order.
std::vector<std::string> MemberNames(const nlohmann::ordered_json& object) {
    std::vector<std::string> names;
    for (auto it = object.begin(); it != object.end(); ++it) names.push_back(it.key());
    return names;
}

void ExpectCatalogue(const std::string& text, const std::string& base, std::size_t songs) {
    const auto document = nlohmann::ordered_json::parse(text);
    ASSERT_EQ(MemberNames(document), std::vector<std::string>{"m_Data"});
    const auto& data = document["m_Data"];
    ASSERT_EQ(data.size(), songs);
    for (const auto& song : data) {
        // The audio's digest, when written, comes after the members every reader knows.
        std::vector<std::string> names = MemberNames(song);
        // The digest is accepted only as the last member; anywhere else it stays in the list and
        // breaks the comparison with kMembers.
        if (!names.empty() && names.back() == "sha256") names.pop_back();
        EXPECT_EQ(names, kMembers);
        const std::string key = song["key"].get<std::string>();
        EXPECT_TRUE(CatalogueWriter::IsSafeKey(key)) << key;
        // Without a base, relative to the catalogue in SongData/.
        const std::string folder = base.empty() ? "" : base + "/SongData/";
        EXPECT_EQ(song["sound"], folder + key + ".mp3");
        EXPECT_EQ(song["asset"], folder + key + ".json");
        EXPECT_EQ(song["icon"], folder + "Icon_" + key + ".png");
        for (const char* version : {"versionSong", "versionJson", "versionSound"}) {
            EXPECT_TRUE(song[version].is_number_integer());
            EXPECT_GE(song[version].get<int>(), 1);
        }
        for (const std::string& mode : kModes) {
            EXPECT_EQ(MemberNames(song[mode]), (std::vector<std::string>{"isViewAds", "price"}));
            EXPECT_TRUE(song[mode]["isViewAds"].is_boolean());
            EXPECT_TRUE(song[mode]["price"].is_number_integer());
        }
    }
    // Read as unsigned char so that a byte from 0x80 up compares as a large number; as a signed
    // char it would be negative and pass. Text outside ASCII must therefore be escaped in the
    // document.
    for (unsigned char c : text) EXPECT_LT(c, 0x80);
}

TEST(CatalogueTest, DocumentHasEveryMemberInOrder) {
    // The base goes in with a closing slash and is expected back without it, which shows that
    // Write normalises it.
    ExpectCatalogue(CatalogueWriter::Write(Infos(), "http://127.0.0.1:9000/"), "http://127.0.0.1:9000",
                    Infos().size());
}

TEST(CatalogueTest, UnlockTermsMixFreePricedAndAdvertisedModes) {
    int free = 0, priced = 0, advertised = 0;
    for (const SongInfo& info : Infos()) {
        for (const ModeTerms& terms : {info.normal, info.medium, info.hard, info.endless}) {
            // Advertising is tested before the price, so a mode with both would count as
            // advertised, not as priced.
            if (terms.isViewAds)
                ++advertised;
            else if (terms.price > 0)
                ++priced;
            else
                ++free;
        }
        EXPECT_FALSE(info.normal.price > 0 && info.normal.isViewAds) << info.key;
    }
    EXPECT_GT(free, 0);
    EXPECT_GT(priced, 0);
    EXPECT_GT(advertised, 0);
}

TEST(CatalogueTest, BaseUrlMustBePlainHttp) {
    // Pairs of input and expected result. All closing slashes go, the case of scheme and host is
    // kept, and the empty base is allowed for relative addresses.
    const std::vector<std::pair<std::string, std::string>> good = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"https://cdn.example.org/beatfall//", "https://cdn.example.org/beatfall"},
        {"HTTP://Host", "HTTP://Host"},
        {"{server}", "{server}"},
        {"{server}/", "{server}"},
        {"", ""},
    };
    for (const auto& [in, out] : good) EXPECT_EQ(CatalogueWriter::NormaliseBaseUrl(in), out) << in;
    // A lone slash is refused although the empty base is not: it must not be trimmed down to
    // nothing and then accepted. The placeholder counts only as the whole base, so "{server}x"
    // fails too.
    for (const char* bad : {"/", "ftp://host", "file:///etc", "javascript:alert(1)", "http://", "http:///x",
                            "http://a b", "http://x\"y", "http://x\\y", "http://x?q=1", "http://x#f",
                            "http://x\n", "127.0.0.1:8080", "{server}x"}) {
        EXPECT_THROW(CatalogueWriter::NormaliseBaseUrl(bad), std::invalid_argument) << bad;
    }
}

TEST(CatalogueTest, KeysMustBeSafeFileNames) {
    for (const char* key : {"neon_skyline", "Tutorial", "a-1"})
        EXPECT_TRUE(CatalogueWriter::IsSafeKey(key)) << key;
    // The key becomes part of file names and URLs, so dots are refused even inside a name, and so
    // are letters outside ASCII, here an accented one as two UTF-8 bytes.
    for (const char* key : {"", "..", "a/b", "a b", "a.mp3", "x\\y", "caf\xc3\xa9"}) {
        EXPECT_FALSE(CatalogueWriter::IsSafeKey(key)) << key;
    }
    std::vector<SongInfo> infos = Infos();
    // One bad key among good ones stops the whole document with an exception; the song is not
    // skipped.
    infos[0].key = "../escape";
    EXPECT_THROW(CatalogueWriter::Write(infos, "{server}"), std::invalid_argument);
}

TEST(CatalogueTest, PlaceholderIsFilledInByTheServerAddress) {
    const std::string withPlaceholder = CatalogueWriter::Write(Infos(), "{server}");
    ExpectCatalogue(withPlaceholder, "{server}", Infos().size());
    const std::string resolved = CatalogueWriter::ResolveServer(withPlaceholder, "http://127.0.0.1:41234");
    ExpectCatalogue(resolved, "http://127.0.0.1:41234", Infos().size());
    // Only the three address members change; a name that happens to hold the placeholder stays.
    std::vector<SongInfo> infos = Infos();
    infos[0].name = "{server} tune";
    const auto document = nlohmann::ordered_json::parse(
        CatalogueWriter::ResolveServer(CatalogueWriter::Write(infos, "{server}"), "http://h"));
    EXPECT_EQ(document["m_Data"][0]["name"], "{server} tune");
    // The placeholder is a valid base for Write but not for ResolveServer, whose result must hold
    // a real address.
    EXPECT_THROW(CatalogueWriter::ResolveServer(withPlaceholder, "{server}"), std::invalid_argument);
    EXPECT_THROW(CatalogueWriter::ResolveServer(withPlaceholder, "file:///tmp"), std::invalid_argument);
    // Text that does not parse raises JsonError, a different type from the one for a bad address,
    // so a caller can tell the two apart.
    EXPECT_THROW(CatalogueWriter::ResolveServer("not json", "http://h"), JsonError);
}

TEST(CatalogueTest, BuildWroteTheCatalogueAndEveryFileItNames) {
    const std::filesystem::path root = std::filesystem::path(BF_TEST_BINARY_DIR) / "content" / "server";
    std::ifstream in(root / "SongData" / "ListSong.json");
    std::stringstream text;
    text << in.rdbuf();
    // The build writes with an empty base, so the addresses are bare file names next to
    // ListSong.json.
    ExpectCatalogue(text.str(), "", Infos().size());
    for (const auto& song : nlohmann::json::parse(text.str())["m_Data"]) {
        const std::string key = song["key"].get<std::string>();
        // ExpectCatalogue lets the digest be absent; the build's own catalogue must have it, and
        // it must match the MP3 on disk.
        ASSERT_TRUE(song.contains("sha256")) << key;
        EXPECT_EQ(song["sha256"].get<std::string>(),
                  Sha256::HexOfFile((root / "SongData" / (key + ".mp3")).string()))
            << key;
    }
    for (const SongInfo& info : Infos()) {
        for (const std::string& name : {info.key + ".mp3", info.key + ".json", "Icon_" + info.key + ".png"}) {
            // file_size throws for a missing file, so absence fails the test as surely as an empty
            // file does.
            EXPECT_GT(std::filesystem::file_size(root / "SongData" / name), 0u) << name;
        }
    }
    // These lie outside SongData and are not named by the catalogue, so the loop above does not
    // reach them.
    for (const char* name : {"tutorial/Tutorial.mp3", "tutorial/Tutorial.json", "config/remote.json"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(root / name)) << name;
    }
    std::ifstream remote(root / "config" / "remote.json");
    EXPECT_TRUE(nlohmann::json::parse(remote).is_object());
}

}  // namespace
}  // namespace bf
