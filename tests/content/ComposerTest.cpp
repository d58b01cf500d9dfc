// The score notation: pitches, chords, melody lines with their chart marks, step patterns, and swing.
#include "content/Composer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace bf {
namespace {

// Tests the text notation that Composer turns into pitches, notes and cues on a Score. Pitch and
// chord symbols are parsed on their own first, then whole lines and step patterns are written to a
// track and read back from it. Positions and lengths in the notation are beats, and the Score
// converts them to seconds, which is where swing applies. Malformed text must throw
// std::invalid_argument.
TEST(ComposerTest, PitchNamesMapToMidiNumbers) {
    // The octave number belongs to the letter, before the accidental is applied: cb4 is one below
    // c4 and gives 59, while b#3 is one above b3 and gives 60, the same as c4.
    const std::vector<std::pair<std::string, int>> cases = {
        {"c4", 60}, {"a4", 69}, {"c#5", 73}, {"eb4", 63}, {"cb4", 59}, {"b#3", 60}, {"a0", 21}, {"G2", 43}};
    for (const auto& [name, midi] : cases) EXPECT_EQ(Composer::Pitch(name), midi) << name;
    for (const char* bad : {"", "h4", "c", "c#", "c4x", "4"}) {
        EXPECT_THROW(Composer::Pitch(bad), std::invalid_argument) << bad;
    }
}

TEST(ComposerTest, ChordSymbolsStackFromTheRoot) {
    EXPECT_EQ(Composer::Chord("Am", 3), (std::vector<int>{57, 60, 64}));
    // The octave places the root, and the other notes stack upward from it even past the next C:
    // 58 plus 4, 7 and 11 gives 62, 65 and 69. In the ninth chord below, the top note is 14 above
    // the root.
    EXPECT_EQ(Composer::Chord("Bbmaj7", 3), (std::vector<int>{58, 62, 65, 69}));
    EXPECT_EQ(Composer::Chord("Dm9", 3), (std::vector<int>{50, 53, 57, 60, 64}));
    EXPECT_EQ(Composer::Root("F#m", 2), 42);
    EXPECT_THROW(Composer::Chord("Cmaj13", 3), std::invalid_argument);
}

TEST(ComposerTest, LineCarriesLengthsAndMarksChartNotes) {
    Score score(120.0, 4);
    Composer c(score);
    Track& lead = score.AddTrack("lead", Instrument::Synth({}));
    // Starting at beat 4, e5 takes half a beat, d5 reuses that length and ends at 5, the rest runs
    // to 6 and c5 to 8. That fills four beats, so the bar line is accepted, and the end position
    // is returned so that a caller can continue from it.
    const double end = c.Line(lead, 4.0, "e5:0.5! d5 r:1 c5:2~ |", 0.5f);
    EXPECT_DOUBLE_EQ(end, 8.0);
    ASSERT_EQ(lead.notes.size(), 3u);
    EXPECT_DOUBLE_EQ(lead.notes[1].beat, 4.5);  // the length carried over from e5
    EXPECT_DOUBLE_EQ(lead.notes[1].length, 0.5);
    EXPECT_DOUBLE_EQ(lead.notes[2].beat, 6.0);
    // Marked notes are cues and sound a little stronger than the line around them.
    ASSERT_EQ(score.Cues().size(), 2u);
    EXPECT_DOUBLE_EQ(score.Cues()[0].beat, 4.0);
    EXPECT_DOUBLE_EQ(score.Cues()[0].holdBeats, 0.0);
    EXPECT_DOUBLE_EQ(score.Cues()[1].beat, 6.0);
    EXPECT_DOUBLE_EQ(score.Cues()[1].holdBeats, 2.0);
    EXPECT_GT(lead.notes[0].velocity, lead.notes[1].velocity);
}

TEST(ComposerTest, MalformedLinesAreRefused) {
    Score score(120.0, 4);
    Composer c(score);
    Track& lead = score.AddTrack("lead", Instrument::Synth({}));
    // The first line puts a bar line after a single beat, so bar lines are checked and not just
    // decoration. The others have a zero, negative or unreadable length, a chart mark on a rest,
    // and an unknown pitch letter.
    for (const char* bad : {"e5:1 | d5:1 |", "e5:0", "e5:-1", "e5:x", "r:1!", "q5:1"}) {
        EXPECT_THROW(c.Line(lead, 0.0, bad), std::invalid_argument) << bad;
    }
    EXPECT_THROW(c.Steps(lead, 0.0, "x.y."), std::invalid_argument);
    EXPECT_THROW(c.Bass(lead, 0.0, "C", "r.z."), std::invalid_argument);
    EXPECT_THROW(c.CueSteps(0.0, "x.o."), std::invalid_argument);
}

TEST(ComposerTest, BassStepsHoldAndLeap) {
    Score score(120.0, 4);
    Composer c(score);
    Track& bass = score.AddTrack("bass", Instrument::Synth({}));
    // With four steps to a beat, "r--" is the root held for three steps, or 0.75 beats. The "o" is
    // an octave up, 45 to 57, and the "f" a fifth up, 52, at step 6, which is beat 1.5.
    c.Bass(bass, 0.0, "Am", "r--.o.f.", 2, 4);
    ASSERT_EQ(bass.notes.size(), 3u);
    EXPECT_EQ(bass.notes[0].pitch, 45);
    EXPECT_DOUBLE_EQ(bass.notes[0].length, 0.75);
    EXPECT_EQ(bass.notes[1].pitch, 57);
    EXPECT_EQ(bass.notes[2].pitch, 52);
    EXPECT_DOUBLE_EQ(bass.notes[2].beat, 1.5);
}

TEST(ComposerTest, SwingMovesOffbeatsAndKeepsBeats) {
    Score score(90.0, 4);
    score.SetSwing(0.2);
    const double spb = score.SecondsPerBeat();
    EXPECT_DOUBLE_EQ(score.Seconds(0.0), 0.0);
    // A swing of 0.2 delays the middle of a beat by 0.2 of a half beat, so 0.5 sounds at 0.6.
    // Whole beats stay put, and the delay does not build up: 7.5 becomes 7.6.
    EXPECT_NEAR(score.Seconds(0.5), 0.6 * spb, 1e-12);
    EXPECT_NEAR(score.Seconds(1.0), spb, 1e-12);
    EXPECT_NEAR(score.Seconds(7.5), 7.6 * spb, 1e-12);
    // Time never runs backwards inside a beat.
    for (double b = 0.0; b < 2.0; b += 0.05) EXPECT_LT(score.Seconds(b), score.Seconds(b + 0.05));
}

}  // namespace
}  // namespace bf
