/*
 * Checks that a chart survives being written and read without a single bit of its numbers
 * changing, and that charts from other writers are understood. Notes go through JsonHelper in both
 * directions, with fixed texts for the layout and round trips for the values. Comparisons that
 * matter to the last bit use the bit patterns of the floats, because == would miss a lost sign of
 * zero.
 */
#include "chart/Note.h"
#include "chart/NoteJson.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace bf {
namespace {

// Makes -0.0f and 0.0f distinguishable: they compare equal as floats but differ in the sign bit.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

void ExpectSameBits(const std::vector<Note>& a, const std::vector<Note>& b) {
    // The fatal form is needed here: with unequal sizes the loop below would index past the end of
    // the shorter list.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(Bits(a[i].timestamp), Bits(b[i].timestamp)) << i;
        EXPECT_EQ(Bits(a[i].length), Bits(b[i].length)) << i;
        EXPECT_EQ(Bits(a[i].strength), Bits(b[i].strength)) << i;
        EXPECT_EQ(a[i].type, b[i].type) << i;
    }
}

TEST(Chart, WritesTheWrapperDocumentWithShortestNumbers) {
    // Covers both exponent directions and negative zero, which is written as -0.0, while positive
    // zero is a plain 0. The type is written as a number, 3 for S and 0 for N.
    const std::vector<Note> notes = {{0.1f, 0.0f, 123.456f, TypeNote::S},
                                     {1e-7f, 3.4028235e38f, -0.0f, TypeNote::N}};
    EXPECT_EQ(JsonHelper::ToJson(notes),
              "{\n"
              "    \"m_Data\": [\n"
              "        {\n"
              "            \"timestamp\": 0.1,\n"
              "            \"length\": 0,\n"
              "            \"strength\": 123.456,\n"
              "            \"type\": 3\n"
              "        },\n"
              "        {\n"
              "            \"timestamp\": 1e-07,\n"
              "            \"length\": 3.4028235e+38,\n"
              "            \"strength\": -0.0,\n"
              "            \"type\": 0\n"
              "        }\n"
              "    ]\n"
              "}");
}

TEST(Chart, AwkwardFloatsRoundTripBitForBit) {
    const float awkward[] = {0.1f, 1e-7f, 123.456f, 3.4028235e38f, -0.0f,
                             std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                             16777217.0f, 0.3f, 2.5e-5f, -98765.4321f,
                             // Its shortest form read as a double lands exactly between two floats.
                             7.038531e-26f};
    std::vector<Note> notes;
    // Each value is used three ways, halved and negated as well, which adds cases of its own. Half
    // of denorm_min, for example, rounds to zero.
    for (float f : awkward) notes.push_back({f, f * 0.5f, -f, TypeNote::M});
    ExpectSameBits(JsonHelper::ToArray<Note>(JsonHelper::ToJson(notes)), notes);
}

// Every float is written as exactly the digits of its shortest form, and reads back to itself.
TEST(Chart, RandomFloatsUseTheFewestDigitsThatReadBack) {
    // The fixed seed gives the same sequence in each run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns, not random numbers in a range, so that tiny, huge and subnormal
        // values all turn up.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // Infinities and NaNs are among the patterns and have to be skipped, because Number()
        // throws on them.
        if (!std::isfinite(f)) continue;
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, f).ptr;
        // to_chars without a precision gives the shortest text that reads back to the same float.
        // It writes negative zero as "-0", while the chart form is "-0.0", so that one value is
        // set by hand.
        const std::string shortest = f == 0 && std::signbit(f) ? "-0.0" : std::string(buffer, end);
        ASSERT_EQ(JsonHelper::Dump(JsonHelper::Number(f)), shortest) << shortest;

        const Note note{f, 0, 0, TypeNote::N};
        const auto back = JsonHelper::ToArray<Note>(JsonHelper::ToJson(std::vector<Note>{note}));
        ASSERT_EQ(back.size(), 1u);
        ASSERT_EQ(Bits(back[0].timestamp), Bits(f)) << shortest;
    }
}

TEST(Chart, ReadsAnyMemberOrderAndNumberForm) {
    const auto notes = JsonHelper::ToArray<Note>(
        R"(  {"m_Data":[{"type":2,"strength":5e-1,"length":1E0,"timestamp":12},
            {"length" : 0.25 , "timestamp" : 1.0e-7 , "type" : 1.0, "comment": "ignored"}]}  )");
    ASSERT_EQ(notes.size(), 2u);
    // The numbers match the kinds as written: type 2 is F, and 1.0 in the second note is accepted
    // as 1, which is M. The second note has no strength and gets 0.
    EXPECT_EQ(notes[0], (Note{12.0f, 1.0f, 0.5f, TypeNote::F}));
    EXPECT_EQ(notes[1], (Note{1e-7f, 0.25f, 0.0f, TypeNote::M}));
}

TEST(Chart, ShortestFormsOfOtherWritersReadAsTheirFloat) {
    const auto notes =
        JsonHelper::ToArray<Note>(R"({"m_Data": [{"timestamp": 7.038531E-26, "length": -7.038531e-26}]})");
    ASSERT_EQ(notes.size(), 1u);
    // Compared by bits, as a result that is one float off would print almost the same.
    EXPECT_EQ(Bits(notes[0].timestamp), Bits(7.038531e-26f));
    EXPECT_EQ(Bits(notes[0].length), Bits(-7.038531e-26f));
}

TEST(Chart, NoteWithOnlyATimestampIsANormalNote) {
    const auto notes = JsonHelper::ToArray<Note>(R"({"m_Data": [{"timestamp": 3.5}]})");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], (Note{3.5f, 0.0f, 0.0f, TypeNote::N}));
}

TEST(Chart, TypeOutsideTheKnownKindsIsKept) {
    const auto notes = JsonHelper::ToArray<Note>(R"({"m_Data": [{"type": 7}, {"type": -1}]})");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(static_cast<int>(notes[0].type), 7);
    EXPECT_EQ(static_cast<int>(notes[1].type), -1);
    // The unknown kind must also survive writing, so loading and saving a chart does not turn it
    // into another kind.
    EXPECT_NE(JsonHelper::ToJson(notes).find("\"type\": 7"), std::string::npos);
}

TEST(Chart, EmptyChartsAndMalformedNotes) {
    EXPECT_TRUE(JsonHelper::ToArray<Note>(R"({"m_Data": []})").empty());
    EXPECT_TRUE(JsonHelper::ToArray<Note>(R"({"notes": [{"timestamp": 1}]})").empty());
    // 4294967296 is 2 to the power of 32 and would become 0, a valid type, if it were cut to 32
    // bits. It has to be refused instead. The last text breaks off after a complete note, which
    // must not pass as a chart of one note.
    for (const char* bad : {R"({"m_Data": [{"timestamp": "1"}]})", R"({"m_Data": [{"type": 1.5}]})",
                            R"({"m_Data": [{"type": 4294967296}]})", R"({"m_Data": [{"length": 1e39}]})",
                            R"({"m_Data": [[1, 2, 3]]})", R"({"m_Data": [{"timestamp": 1},)"}) {
        EXPECT_THROW(JsonHelper::ToArray<Note>(bad), JsonError) << bad;
    }
}

}  // namespace
}  // namespace bf
