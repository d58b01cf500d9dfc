// CatalogueReader: songs built straight from the text as its pieces arrive. The same songs whatever the
// pieces, exactly the texts a JSON parser refuses refused, and the lenient reading's answers for members of
// another kind.
#include "catalogue/CatalogueReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ListSong.h"
#include "chart/JsonHelper.h"
#include "platform/core/Log.h"

namespace bf {
namespace {

struct Result {
    std::optional<std::vector<Song>> songs;
    std::string error;
    std::vector<std::string> lines;
};

// Reads `text` given in pieces of `piece` bytes (0: whole).
Result ReadInPieces(std::string_view text, std::size_t piece, const CatalogueReader::Keep& keep = {}) {
    Result result;
    Log::SetQuiet(true);
    auto previous =
        Log::SetObserver([&](LogLevel, std::string_view line) { result.lines.emplace_back(line); });
    std::size_t at = 0;
    result.songs = CatalogueReader::Read(
        [&] {
            const std::size_t n = piece == 0 ? text.size() - at : std::min(piece, text.size() - at);
            const std::string_view bytes = text.substr(at, n);
            at += n;
            return bytes;
        },
        4, keep, result.error);
    Log::SetObserver(std::move(previous));
    return result;
}

std::string Written(const Result& result) {
    return result.songs ? ListSong::Write(*result.songs) : "refused: " + result.error;
}

// Every kind of token, escapes and multi-byte characters, songs taken as they are and songs that need the
// lenient reading, members passed over at depth and an element that is no song.
constexpr std::string_view kMixed =
    "\xEF\xBB\xBF"
    R"( {"before": [1, -2.5e-3, true, null, {"m": "\u00e9"}],
 "m_Data": [
  {"name": "Caf\u00e9 \"\ud83c\udfb5\" \\ \/ \b\f\n\r\t", "key": "k1", "author": "Ren)"
    "\xC3\xA9 \xE2\x98\x95 \xF0\x9F\x8E\xB5"
    R"(", "sound": "s.mp3",
   "versionSong": 0, "versionJson": 12, "versionSound": -3, "asset": "c.json", "typeStatus": {"x": [[], {}]},
   "normalMode": {"isViewAds": true, "price": 250, "extra": [1]}, "hardMode": {"price": 0}},
  {"key": "k2", "sound": "s", "asset": "a", "versionJson": 1.0, "versionSound": 2e0, "name": false,
   "mediumMode": {"price": 1E2}, "endlessMode": 5, "sha256": "ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789"},
  "not a song",
  {"key": "k3", "sound": "s", "asset": "a", "unknown": {"deep": {"deeper": [null, false, 0]}}}
 ],
 "after": "x"} )";

TEST(CatalogueReader, ReadsTheSameSongsWhateverPiecesTheTextComesIn) {
    const Result whole = ReadInPieces(kMixed, 0);
    ASSERT_TRUE(whole.songs) << whole.error;
    ASSERT_EQ(whole.songs->size(), 3u);
    const Song& first = (*whole.songs)[0];
    EXPECT_EQ(first.name, "Caf\xC3\xA9 \"\xF0\x9F\x8E\xB5\" \\ / \b\f\n\r\t");
    EXPECT_EQ(first.author, "Ren\xC3\xA9 \xE2\x98\x95 \xF0\x9F\x8E\xB5");
    EXPECT_EQ((std::vector<int>{first.versionSong, first.versionJson, first.versionSound}),
              (std::vector<int>{0, 12, -3}));
    EXPECT_EQ(first.normalMode, (ModeInfo{true, 250}));
    EXPECT_EQ(first.hardMode, (ModeInfo{false, 0}));
    const Song& second = (*whole.songs)[1];
    EXPECT_EQ((std::vector<int>{second.versionJson, second.versionSound}), (std::vector<int>{1, 2}))
        << "whole numbers written as decimals still count";
    EXPECT_EQ(second.mediumMode, (ModeInfo{false, 100}));
    EXPECT_EQ(second.endlessMode, ModeInfo{});
    EXPECT_EQ(second.sha256, "abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789");
    EXPECT_EQ(second.name, "");

    for (const std::size_t piece : {1, 2, 3, 5, 7, 64, 1000}) {
        const Result pieces = ReadInPieces(kMixed, piece);
        EXPECT_EQ(Written(pieces), Written(whole)) << piece;
        EXPECT_EQ(pieces.lines, whole.lines) << piece;
    }
}

// What a JSON parser refuses is refused, whatever song it sits in, and nothing else is.
TEST(CatalogueReader, RefusesExactlyTheTextsThatAreNotJson) {
    const std::string_view values[] = {
        R"("plain")",
        R"("\u00e9\u20ac\ud83c\udfb5")",
        "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5\"",
        R"("\u0000")",
        "0",
        "-0",
        "12",
        "-12",
        "1.5",
        "-1.5e+3",
        "1E-2",
        "18446744073709551616",
        "-9223372036854775809",
        "1e-400",
        "1e400",
        "true",
        "false",
        "null",
        "[]",
        "{}",
        R"([1, [2, {"a": []}]])",
        // refused
        R"("\ud800")",
        R"("\udc00")",
        R"("\ud800\u0041")",
        R"("\x")",
        R"("\u12G4")",
        "\"a\x01\"",
        "\"\xC0\xAF\"",
        "\"\xE0\x80\xAF\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xF5\x80\x80\x80\"",
        "\"\x80\"",
        "\"\xC3\"",
        "\"\xE2\x82\"",
        "\"abc",
        "01",
        "1.",
        ".5",
        "-",
        "+1",
        "1e",
        "1e+",
        "0x10",
        "NaN",
        "Infinity",
        "tru",
        "nul",
        "True",
        "'a'",
        "[1,]",
        "[1 2]",
        R"({"a" 1})",
        R"({"a": 1,})",
        "{a: 1}",
        "",
    };
    for (const std::string_view value : values) {
        const std::string text =
            R"({"m_Data": [{"key": "a", "sound": "s", "asset": "c", "name": )" + std::string(value) + "}]}";
        EXPECT_EQ(ReadInPieces(text, 0).songs.has_value(), Json::accept(text)) << value;
        EXPECT_EQ(ReadInPieces(text, 1).songs.has_value(), Json::accept(text)) << value;
    }
    const std::string_view documents[] = {
        R"({"m_Data": []})",
        "\xEF\xBB\xBF{}",
        " \t\r\n{\"m_Data\": []} \n",
        "{}",
        // refused
        R"({"m_Data": []} x)",
        R"({"m_Data": []}{})",
        R"({"m_Data": []})"
        "\x00",
        "\xEF\xBB{}",
        R"(/* c */ {"m_Data": []})",
        R"({"m_Data": [] // c
        })",
        "{",
        "",
        "\xEF\xBB\xBF",
    };
    for (const std::string_view text : documents) {
        EXPECT_EQ(ReadInPieces(text, 0).songs.has_value(), Json::accept(text)) << text;
        EXPECT_EQ(ReadInPieces(text, 1).songs.has_value(), Json::accept(text)) << text;
    }
}

// JSON that is no catalogue is refused with its reason; a catalogue nested past the limit too.
TEST(CatalogueReader, RefusesJsonThatIsNoCatalogue) {
    const auto nested = [](int levels) {
        return R"({"m_Data": [], "deep": )" + std::string(static_cast<std::size_t>(levels - 1), '[') +
               std::string(static_cast<std::size_t>(levels - 1), ']') + "}";
    };
    const struct {
        std::string text;
        const char* error;  // nullptr: taken
    } cases[] = {
        {"[1, 2]", "expected an object"},
        {"42", "expected an object"},
        {R"({"m_Data": {"key": "a"}})", "\"m_Data\" is not an array"},
        {R"({"m_Data": "songs"})", "\"m_Data\" is not an array"},
        {nested(64), nullptr},
        {nested(65), "nested deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        const Result result = ReadInPieces(c.text, 3);
        if (!c.error) {
            EXPECT_TRUE(result.songs) << c.text << ": " << result.error;
            continue;
        }
        EXPECT_FALSE(result.songs) << c.text;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.text << ": " << result.error;
    }
}

// A repeated member counts as its last appearance, a mode included (its earlier members go with it); the
// last "m_Data" is the list.
TEST(CatalogueReader, RepeatedMembersCountAsTheirLastAppearance) {
    const Result result = ReadInPieces(R"({"m_Data": [{"key": "old"}], "m_Data": [{"key": "a", "name": 1,
        "name": "second", "sound": "s", "asset": "c", "hardMode": {"price": 5, "price": 7},
        "mediumMode": {"price": 5}, "mediumMode": {"isViewAds": true}, "versionJson": "x", "versionJson": 3}]})",
                                       0);
    ASSERT_TRUE(result.songs) << result.error;
    ASSERT_EQ(result.songs->size(), 1u);
    const Song& song = result.songs->front();
    EXPECT_EQ(song.key, "a");
    EXPECT_EQ(song.name, "second");
    EXPECT_EQ(song.versionJson, 3);
    EXPECT_EQ(song.hardMode, (ModeInfo{false, 7}));
    EXPECT_EQ(song.mediumMode, (ModeInfo{true, 0}));
    EXPECT_TRUE(result.lines.empty()) << result.lines.front();
}

// Numbers are what a parsed document would hold: a version past an int's range or with a fraction drops
// the song, aloud, and a price of the wrong kind only costs the price.
TEST(CatalogueReader, NumbersOutsideTheirFieldAreLoggedWithTheirSong) {
    const Result result = ReadInPieces(R"({"m_Data": [
        {"key": "big", "sound": "s", "asset": "c", "versionJson": 3000000000},
        {"key": "fraction", "sound": "s", "asset": "c", "versionSound": 1.5},
        {"key": "price", "sound": "s", "asset": "c", "hardMode": {"price": -2147483649, "isViewAds": true}},
        {"key": "kept", "sound": "s", "asset": "c", "versionJson": -2147483648}]})",
                                       0);
    ASSERT_TRUE(result.songs) << result.error;
    ASSERT_EQ(result.songs->size(), 2u);
    EXPECT_EQ((*result.songs)[0].hardMode, (ModeInfo{true, 0}));
    EXPECT_EQ((*result.songs)[1].versionJson, -2147483648);
    const auto logged = [&](std::string_view part) {
        return std::ranges::any_of(result.lines,
                                   [&](const std::string& l) { return l.find(part) != l.npos; });
    };
    EXPECT_TRUE(logged("Song \"big\" skipped: \"versionJson\": integer out of range"));
    EXPECT_TRUE(logged("Song \"fraction\" skipped: \"versionSound\": expected an integer"));
    EXPECT_TRUE(logged("Song \"price\": hardMode.\"price\": integer out of range"));
}

// The caller sees every song once, may change it, and leaves out those it refuses.
TEST(CatalogueReader, TheCallerKeepsOrLeavesOutEachSong) {
    std::vector<std::string> seen;
    const Result result = ReadInPieces(
        R"({"m_Data": [{"key": "a", "sound": "s", "asset": "c"}, {"key": "b", "sound": "s", "asset": "c"},
            {"key": "c", "sound": "s", "asset": "c"}]})",
        9, [&](Song& song) {
            seen.push_back(song.key);
            song.sound = "http://h/" + song.key;
            return song.key != "b";
        });
    ASSERT_TRUE(result.songs);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(result.songs->size(), 2u);
    EXPECT_EQ((*result.songs)[1].key, "c");
    EXPECT_EQ((*result.songs)[1].sound, "http://h/c");
}

}  // namespace
}  // namespace bf
