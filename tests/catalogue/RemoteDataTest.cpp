// RemoteData's JSON text: every field by name with its default, partial texts, and all-or-nothing reading.
#include "catalogue/RemoteData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace bf {
namespace {

// Exercises RemoteData::FromJson, which returns an optional record, and ToJson, which writes one.
// Reading has three outcomes: absent or unknown members change nothing, a readable number outside
// its range leaves its field at the default, and broken text or a member of the wrong type gives
// no record. Expected records start from a default RemoteData, whose catalogue address follows a
// static server setting shared by the tests.
TEST(RemoteDataTest, DefaultsAreWrittenAsOneMemberPerFieldInOrder) {
    const RemoteData data;
    // ordered_json keeps members as written, so the comparison below checks their order too; plain
    // nlohmann::json would sort them by key.
    const auto json = nlohmann::ordered_json::parse(data.ToJson());
    // The expected fractions are doubles, so 0.7 matches only if the float field is written as 0.7
    // and not widened to 0.699999988.
    const nlohmann::ordered_json expected = {
        {"speedNormalMode", 6.0},
        {"speedMovingLineNormalMode", 2.0},
        {"healthBasedOnNormalMode", 3},
        {"speedMediumMode", 7.0},
        {"speedMovingLineMediumMode", 3.0},
        {"healthBasedOnMediumMode", 2},
        {"speedHardMode", 8.0},
        {"speedMovingLineHardMode", 4.0},
        {"healthBasedOnHardMode", 1},
        {"speedEndlessMode", 6.5},
        {"speedMovingLineStartEndlessMode", 3.0},
        {"healthBasedOnEndlessMode", 3},
        {"speedUpEndlessMode", 0.7},
        {"speedUpMovingLineEndlessMode", 0.1},
        {"numberDieToShowAds", 5.0},
        {"downloadTimeOut", 15},
        {"iapViewAdsGetCoin", 250},
        {"coinRandomUnlock", 250},
        {"coinReward", 200},
        {"comboVibration", 2},
        {"maxPointInGifxbox", 5000},
        {"urlListSong", RemoteData::CatalogueServer() + "/SongData/ListSong.json"},
    };
    EXPECT_EQ(json, expected);
    // The comparison above treats 3 and 3.0 as equal, so it takes a separate check to see that the
    // health is written as an integer.
    EXPECT_TRUE(json["healthBasedOnNormalMode"].is_number_integer());
    // An empty optional never equals a record, so this also proves that the text was accepted.
    EXPECT_EQ(RemoteData::FromJson(data.ToJson()), data);
}

TEST(RemoteDataTest, APartialTextSetsItsMembersAndLeavesEveryOtherFieldAtItsDefault) {
    // The unknown member holds an array, so it is skipped whatever its type, and a newer server
    // may send fields this build lacks.
    const auto data = RemoteData::FromJson(R"({"speedHardMode": 9, "someFutureField": [1, 2]})");
    ASSERT_TRUE(data);
    RemoteData expected;
    expected.speedHardMode = 9;
    EXPECT_EQ(*data, expected);

    // 20.0 is accepted for an integer field because it has no fraction; the malformed texts below
    // include 1.5, which is refused.
    const auto more = RemoteData::FromJson(R"({"comboVibration": 9000, "downloadTimeOut": 20.0,
                                               "urlListSong": "https://cdn.example/x.json"})");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->comboVibration, 9000);
    EXPECT_EQ(more->downloadTimeOut, 20);
    EXPECT_EQ(more->urlListSong, "https://cdn.example/x.json");
}

// A value that would hang a match, make it unwinnable or mint coins keeps its field's default; the rest of
// the text still applies.
TEST(RemoteDataTest, AValueOutsideItsRangeKeepsItsDefaultAndTheOtherMembersApply) {
    const RemoteData defaults;
    // Values are kept as text so that they reach the parser exactly as written. 3.4e38 still fits
    // a float, so only the range check can stop it, and 1e-38 is above zero yet far too slow, so a
    // test for a positive number would not do.
    const struct {
        const char* member;
        const char* value;
    } cases[] = {
        {"speedNormalMode", "0"},          {"speedNormalMode", "-6"},
        {"speedNormalMode", "1e-38"},      {"speedNormalMode", "3.4e38"},
        {"speedEndlessMode", "0"},         {"speedMovingLineHardMode", "-1"},
        {"speedUpEndlessMode", "-0.7"},    {"healthBasedOnNormalMode", "-5"},
        {"healthBasedOnEndlessMode", "0"}, {"healthBasedOnEndlessMode", "2147483647"},
        {"coinRandomUnlock", "-1000"},     {"iapViewAdsGetCoin", "2147483647"},
        {"iapViewAdsGetCoin", "-250"},     {"maxPointInGifxbox", "0"},
        {"downloadTimeOut", "0"},          {"comboVibration", "9000000000"},
    };
    for (const auto& c : cases) {
        // The first case reads {"speedHardMode": 9, "speedNormalMode": 0}. The 9 differs from the
        // default 8 and so proves that the rest of the text was applied.
        const std::string text = std::string(R"({"speedHardMode": 9, ")") + c.member + "\": " + c.value + "}";
        const auto data = RemoteData::FromJson(text);
        ASSERT_TRUE(data) << text;
        RemoteData expected = defaults;
        expected.speedHardMode = 9;
        EXPECT_EQ(*data, expected) << text;
    }
    // The ends of each range are values a server may set.
    const auto edges = RemoteData::FromJson(R"({"speedNormalMode": 0.5, "speedHardMode": 50,
        "healthBasedOnHardMode": 1, "healthBasedOnEndlessMode": 100, "coinRandomUnlock": 0,
        "iapViewAdsGetCoin": 1000000, "speedUpEndlessMode": 0})");
    ASSERT_TRUE(edges);
    // Exact comparison works here, since 0.5 and 50 have exact float values.
    EXPECT_EQ(edges->speedNormalMode, 0.5f);
    EXPECT_EQ(edges->speedHardMode, 50.0f);
    EXPECT_EQ(edges->healthBasedOnHardMode, 1);
    EXPECT_EQ(edges->healthBasedOnEndlessMode, 100);
    EXPECT_EQ(edges->coinRandomUnlock, 0);
    EXPECT_EQ(edges->iapViewAdsGetCoin, 1000000);
    EXPECT_EQ(edges->speedUpEndlessMode, 0.0f);
}

// One bad member discards the whole text, even when a good one stands before it. Size matters by
// field: 3000000000 for healthBasedOnHardMode is refused here, while 9000000000 for comboVibration
// above only falls back to the default.
TEST(RemoteDataTest, MalformedTextsYieldNoRecordAtAll) {
    for (const char* text : {
             "",
             "not json",
             "{\"speedHardMode\": 9",
             "null",
             "[{\"speedHardMode\": 9}]",
             "\"speedHardMode\"",
             R"({"speedHardMode": 9, "healthBasedOnHardMode": "two"})",
             R"({"healthBasedOnHardMode": 1.5})",
             R"({"healthBasedOnHardMode": 3000000000})",
             R"({"comboVibration": 18446744073709551615})",
             R"({"speedHardMode": 1e300})",
             R"({"speedHardMode": null})",
             R"({"urlListSong": 5})",
             R"({"coinReward": true})",
         }) {
        EXPECT_EQ(RemoteData::FromJson(text), std::nullopt) << text;
    }
    // The brackets balance and the member is unknown, so only the depth of 80000 arrays can be the
    // reason for refusal. Following such nesting by recursion could exhaust the stack.
    const std::string deep =
        R"({"speedHardMode": 9, "x": )" + std::string(80000, '[') + std::string(80000, ']') + "}";
    EXPECT_EQ(RemoteData::FromJson(deep), std::nullopt);
}

TEST(RemoteDataTest, TheCatalogueAddressFollowsTheServerSetting) {
    // The trailing slash is given on purpose: the expected address has a single slash before
    // SongData.
    RemoteData::SetCatalogueServer("http://127.0.0.1:4242/");
    EXPECT_EQ(RemoteData().urlListSong, "http://127.0.0.1:4242/SongData/ListSong.json");
    // FromJson fills absent members from defaults made at the time of the call, so it sees the new
    // server as well.
    EXPECT_EQ(RemoteData::FromJson("{}")->urlListSong, "http://127.0.0.1:4242/SongData/ListSong.json");
    // The setting is static and outlives this test; left as it was, later tests in the same
    // process would start from the loopback address.
    RemoteData::SetCatalogueServer("");
    EXPECT_EQ(RemoteData().urlListSong,
              std::string(RemoteData::kDefaultCatalogueServer) + "/SongData/ListSong.json");
}

}  // namespace
}  // namespace bf
