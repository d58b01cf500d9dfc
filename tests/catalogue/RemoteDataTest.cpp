// RemoteData's JSON text: every field by name with its default, partial texts, and all-or-nothing reading.
#include "catalogue/RemoteData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace bf {
namespace {

// Compares RemoteData's JSON text with a hand-written object, reads it back, and then feeds
// FromJson partial and broken texts, for which its optional result must be filled or empty. The
// default of urlListSong is built from a catalogue server setting that all records share, so the
// first test asks for the current server instead of naming one, and the last test puts the setting
// back for whatever runs after it.
TEST(RemoteDataTest, DefaultsAreWrittenAsOneMemberPerFieldInOrder) {
    const RemoteData data;
    // An ordered_json keeps members in the order of the text and compares them in that order;
    // plain json would sort them and hide a reordered field.
    const auto json = nlohmann::ordered_json::parse(data.ToJson());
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
    // nlohmann treats 3 and 3.0 as equal, so the comparison above would not notice an integer
    // field written as a fraction.
    EXPECT_TRUE(json["healthBasedOnNormalMode"].is_number_integer());
    EXPECT_EQ(RemoteData::FromJson(data.ToJson()), data);
}

TEST(RemoteDataTest, APartialTextSetsItsMembersAndLeavesEveryOtherFieldAtItsDefault) {
    const auto data = RemoteData::FromJson(R"({"speedHardMode": 9, "someFutureField": [1, 2]})");
    ASSERT_TRUE(data);
    RemoteData expected;
    expected.speedHardMode = 9;
    EXPECT_EQ(*data, expected);

    // 9000000000 does not fit 32 bits, so comboVibration needs a wider type; 20.0 is accepted for
    // an integer field because it is whole, unlike 1.5 below.
    const auto more = RemoteData::FromJson(R"({"comboVibration": 9000000000, "downloadTimeOut": 20.0,
                                               "urlListSong": "https://cdn.example/x.json"})");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->comboVibration, 9000000000);
    EXPECT_EQ(more->downloadTimeOut, 20);
    EXPECT_EQ(more->urlListSong, "https://cdn.example/x.json");
}

TEST(RemoteDataTest, MalformedTextsYieldNoRecordAtAll) {
    // A good member ahead of a bad one is not kept either. The large numbers sit just outside a
    // type: 3000000000 is above the signed 32-bit limit, 18446744073709551615 above the signed
    // 64-bit one, and 1e300 fits a double but not a float.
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
    // The brackets balance, so this is well-formed JSON under an unknown member name; it has to be
    // refused for its depth alone.
    const std::string deep =
        R"({"speedHardMode": 9, "x": )" + std::string(80000, '[') + std::string(80000, ']') + "}";
    EXPECT_EQ(RemoteData::FromJson(deep), std::nullopt);
}

TEST(RemoteDataTest, TheCatalogueAddressFollowsTheServerSetting) {
    RemoteData::SetCatalogueServer("http://127.0.0.1:4242/");
    EXPECT_EQ(RemoteData().urlListSong, "http://127.0.0.1:4242/SongData/ListSong.json");
    EXPECT_EQ(RemoteData::FromJson("{}")->urlListSong, "http://127.0.0.1:4242/SongData/ListSong.json");
    RemoteData::SetCatalogueServer("");
    EXPECT_EQ(RemoteData().urlListSong,
              std::string(RemoteData::kDefaultCatalogueServer) + "/SongData/ListSong.json");
}

}  // namespace
}  // namespace bf
