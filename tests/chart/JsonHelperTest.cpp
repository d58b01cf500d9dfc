/*
 * Checks how records become text and come back through the document whose "m_Data" member holds an
 * array. A small record type with its own to_json and from_json stands in for the game's records,
 * and plain floats are used as elements too. Writing is compared character by character, since the
 * layout and number forms are part of the result. Reading is checked for defaults, for unknown
 * members and for errors, which must arrive as JsonError with a text that names the place.
 */
#include "chart/JsonHelper.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace bf {
namespace {

// A record shaped like the ones the game keeps: defaults that differ from zero, every member kind.
struct Sample {
    // The defaults differ from what zeroed memory would give, except for the flag, so a member
    // that was reset instead of left alone shows up in the comparison.
    std::string key = "none";
    int version = -1;
    float speed = 1.5f;
    bool isViewAds = false;
    bool operator==(const Sample&) const = default;
};

void to_json(Json& json, const Sample& s) {
    json = Json::object();
    json["key"] = s.key;
    json["version"] = s.version;
    // Goes through Number() so that 0.1f is written as 0.1. Stored directly it would be widened to
    // a double and show the digits of that value.
    json["speed"] = JsonHelper::Number(s.speed);
    json["isViewAds"] = s.isViewAds;
}

void from_json(const Json& json, Sample& s) {
    // Read() changes the target only if the member is present, which is what lets a record without
    // it keep its default.
    JsonHelper::Read(json, "key", s.key);
    JsonHelper::Read(json, "version", s.version);
    JsonHelper::Read(json, "speed", s.speed);
    JsonHelper::Read(json, "isViewAds", s.isViewAds);
}

TEST(JsonHelper, EmptyArrayRoundTrip) {
    const std::string text = JsonHelper::ToJson(std::vector<Sample>{});
    EXPECT_EQ(text, "{\n    \"m_Data\": []\n}");
    EXPECT_TRUE(JsonHelper::ToArray<Sample>(text).empty());
}

TEST(JsonHelper, WritesMembersInDeclarationOrderPrettyPrinted) {
    // The second key holds a quote and a line break to exercise escaping, and 100.0f must come out
    // as 100 without a decimal point.
    const std::vector<Sample> records = {{"b", 2, 0.1f, true}, {"a\"\n", 0, 100.0f, false}};
    EXPECT_EQ(JsonHelper::ToJson(records),
              "{\n"
              "    \"m_Data\": [\n"
              "        {\n"
              "            \"key\": \"b\",\n"
              "            \"version\": 2,\n"
              "            \"speed\": 0.1,\n"
              "            \"isViewAds\": true\n"
              "        },\n"
              "        {\n"
              "            \"key\": \"a\\\"\\n\",\n"
              "            \"version\": 0,\n"
              "            \"speed\": 100,\n"
              "            \"isViewAds\": false\n"
              "        }\n"
              "    ]\n"
              "}");
    EXPECT_EQ(JsonHelper::ToList<Sample>(JsonHelper::ToJson(records)), records);
}

TEST(JsonHelper, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    const auto records = JsonHelper::ToArray<Sample>(
        R"({"extra": 1, "m_Data": [{"version": 3, "other": {"deep": [1]}}, {}, {"key": "k", "speed": 2}]})");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], (Sample{"none", 3, 1.5f, false}));
    // An empty object still counts as a record, with each member at its default.
    EXPECT_EQ(records[1], Sample{});
    EXPECT_EQ(records[2], (Sample{"k", -1, 2.0f, false}));
}

TEST(JsonHelper, TextWithoutTheWrapperMemberHasNoRecords) {
    // A missing "m_Data" gives an empty list, whereas one that is present but null or a number is
    // an error, as the bad-input cases show.
    EXPECT_TRUE(JsonHelper::ToArray<Sample>("{}").empty());
    EXPECT_TRUE(JsonHelper::ToArray<Sample>(R"({"songs": [{"key": "a"}]})").empty());
}

TEST(JsonHelper, BadInputIsOneErrorTypeNamingWhereItWent) {
    struct Case {
        std::string text;
        const char* mentions;
    };
    // An ignored member nested this deep used to overflow the stack of whoever walked it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Each text is paired with a fragment its message must contain. The record index counts from
    // zero, so the 7 after {} is reported as m_Data[1]. 1e10 is a whole number but does not fit an
    // int, and 1e39 is above the largest float of about 3.4e38.
    const Case cases[] = {
        {R"({"m_Data": [{"ignored": )" + deep + "}]}", "nested deeper than 64"},
        {"", "not valid JSON"},
        {"not json", "not valid JSON"},
        {R"({"m_Data": [{"key": "a"})", "not valid JSON"},
        {"[1, 2]", "m_Data"},
        {R"({"m_Data": 5})", "not an array"},
        {R"({"m_Data": null})", "not an array"},
        {R"({"m_Data": [{}, 7]})", "m_Data[1]"},
        {R"({"m_Data": [{"version": "3"}]})", "\"version\""},
        {R"({"m_Data": [{"version": 1.5}]})", "\"version\""},
        {R"({"m_Data": [{"version": 1e10}]})", "out of range"},
        {R"({"m_Data": [{"version": true}]})", "\"version\""},
        {R"({"m_Data": [{"speed": null}]})", "\"speed\""},
        {R"({"m_Data": [{"speed": 1e39}]})", "32-bit"},
        {R"({"m_Data": [{"isViewAds": 1}]})", "\"isViewAds\""},
        {R"({"m_Data": [{"key": 5}]})", "\"key\""},
    };
    for (const Case& c : cases) {
        try {
            JsonHelper::ToArray<Sample>(c.text);
            // Reached only if nothing was thrown. It records the failure without ending the loop,
            // so the remaining texts are still tried.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
                << c.text << " -> " << e.what();
        }
    }
}

TEST(JsonHelper, IntegersAcceptEveryExactNumberForm) {
    const auto records = JsonHelper::ToArray<Sample>(
        R"({"m_Data": [{"version": 2.0}, {"version": 3e0}, {"version": -2147483648}]})");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].version, 2);
    EXPECT_EQ(records[1].version, 3);
    EXPECT_EQ(records[2].version, -2147483648);
}

TEST(JsonHelper, FloatListUsesNumbersAsElements) {
    const std::vector<float> values = {0.1f, 2.0f, -1e-7f, 3.4028235e38f};
    const std::string text = JsonHelper::ToJson(values);
    EXPECT_EQ(
        text,
        "{\n    \"m_Data\": [\n        0.1,\n        2,\n        -1e-07,\n        3.4028235e+38\n    ]\n}");
    EXPECT_EQ(JsonHelper::ToArray<float>(text), values);
    // EXPECT_EQ treats -0.0 and 0 as equal, so this line does not check the sign of the last
    // element.
    EXPECT_EQ(JsonHelper::ToArray<float>(R"({"m_Data": [1, 2.5E1, -0.0]})"),
              (std::vector<float>{1, 25, -0.0f}));
    EXPECT_THROW(JsonHelper::ToArray<float>(R"({"m_Data": [1, "2"]})"), JsonError);
}

TEST(JsonHelper, NonFiniteFloatsCannotBeWritten) {
    // JSON has no notation for infinity or NaN, so writing has to stop with an error instead of
    // producing a text that could not be read back.
    EXPECT_THROW(JsonHelper::ToJson(std::vector<float>{std::numeric_limits<float>::infinity()}), JsonError);
    EXPECT_THROW(JsonHelper::Number(std::numeric_limits<float>::quiet_NaN()), JsonError);
}

}  // namespace
}  // namespace bf
