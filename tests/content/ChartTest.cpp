// Charts made from the composed cues: every bundled chart is playable and has the features the match is
// built around, the checker catches the faults that would break a match, and charts survive the file format.
#include "catalogue/SongJson.h"
#include "chart/NoteJson.h"
#include "content/ChartBuilder.h"
#include "content/ContentRenderer.h"
#include "content/DemoSongs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bf {
namespace {

// Builds charts from the demo songs' scores and checks them through ChartBuilder: Build turns cues
// into notes, Problems lists what makes a chart unplayable, and Stats measures it. The bundled
// songs must pass the checker and stay within set densities, while small charts made with Tap and
// Hold show which faults it reports. A hand-written score traces how cues become fast, held or
// merged notes. The last tests cover the trip through JSON and the repeatability of a composition.
Note Tap(float t) {
    return Note{t, 0.0f, 1.0f, TypeNote::N};
}
Note Hold(float t, float length) {
    return Note{t, length, 1.0f, TypeNote::S};
}

// The tutorial is added here because Catalogue does not hold it; tests with limits for full songs
// use Catalogue alone.
std::vector<DemoSong> AllSongs() {
    std::vector<DemoSong> songs = DemoSongs::Catalogue();
    songs.push_back(DemoSongs::Tutorial());
    return songs;
}

TEST(ChartTest, BundledChartsArePlayable) {
    for (const DemoSong& song : AllSongs()) {
        SCOPED_TRACE(song.info.key);
        const std::vector<Note> notes = ChartBuilder::Build(song.score);
        // Compared with an empty list instead of asking empty(), so that a failure prints the
        // problems found.
        EXPECT_EQ(ChartBuilder::Problems(notes), std::vector<std::string>{});
        // Stops here on an empty chart, since front() and back() below need at least one note.
        ASSERT_FALSE(notes.empty());
        EXPECT_GT(notes.front().timestamp, 2.5f);
        for (std::size_t i = 1; i < notes.size(); ++i) EXPECT_GT(notes[i].timestamp, notes[i - 1].timestamp);
        for (std::size_t i = 0; i < notes.size(); ++i) {
            if (notes[i].length > 0.0f) {
                ASSERT_LT(i + 1, notes.size()) << "a held note closes the chart";
                // A held note may end exactly where the next one starts; the millisecond allows
                // for float rounding in the sum.
                EXPECT_GE(notes[i + 1].timestamp, notes[i].timestamp + notes[i].length - 1e-3f);
            }
        }
        // Every note lies inside the music.
        EXPECT_LT(notes.back().timestamp, song.score.Seconds(song.score.Beats()));
    }
}

TEST(ChartTest, CatalogueChartsHoldPairAndPause) {
    for (const DemoSong& song : DemoSongs::Catalogue()) {
        SCOPED_TRACE(song.info.key);
        const ChartStats stats = ChartBuilder::Stats(ChartBuilder::Build(song.score));
        EXPECT_GE(stats.holds, 5);
        EXPECT_GE(stats.closePairs, 3);
        EXPECT_GE(stats.pauses, 10);
        EXPECT_GE(stats.minGap, 0.19);
        EXPECT_GT(stats.notesPerSecond, 0.5);
        EXPECT_LT(stats.notesPerSecond, 3.0);
    }
}

TEST(ChartTest, TutorialChartIsSparseAndRegular) {
    const std::vector<Note> notes = ChartBuilder::Build(DemoSongs::Tutorial().score);
    const ChartStats stats = ChartBuilder::Stats(notes);
    EXPECT_EQ(stats.holds, 1) << "one held beat, for the tutorial to explain";
    EXPECT_EQ(stats.closePairs, 0);
    EXPECT_LE(stats.notesPerSecond, 1.4);
    // Only two spacings: a count, or two counts.
    for (std::size_t i = 1; i < notes.size(); ++i) {
        // Both allowed gaps are multiples of 0.75 s, so a single note off the count fails here
        // even when the average density is still low.
        const float gap = notes[i].timestamp - notes[i - 1].timestamp;
        EXPECT_TRUE(std::abs(gap - 0.75f) < 1e-3f || std::abs(gap - 1.5f) < 1e-3f) << gap;
    }
}

TEST(ChartTest, CheckerNamesEachFault) {
    struct Case {
        const char* name;
        std::vector<Note> notes;
    };
    // Only the presence of a problem is checked, not its wording; the names just label a failure.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"too early to spawn", {Tap(2.0f), Tap(3.0f)}},
        {"out of order", {Tap(3.0f), Tap(4.0f), Tap(3.5f)}},
        {"same instant", {Tap(3.0f), Tap(3.0f)}},
        {"piled up", {Tap(3.0f), Tap(3.1f)}},
        {"held last", {Tap(3.0f), Hold(4.0f, 1.0f)}},
        {"held past the next", {Hold(3.0f, 1.0f), Tap(3.5f)}},
        {"held too briefly", {Hold(3.0f, 0.2f), Tap(3.5f)}},
        {"negative length", {Note{3.0f, -1.0f, 0.0f, TypeNote::N}, Tap(4.0f)}},
        {"too dense", {Tap(3.0f), Tap(3.2f), Tap(3.4f), Tap(3.6f), Tap(3.8f)}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ChartBuilder::Problems(c.notes).empty()) << c.name;
    }
    // The counterpart to the faults: the hold runs from 4.0 to 5.0 s and the next tap starts at
    // 5.0, so touching is not overlapping.
    EXPECT_TRUE(ChartBuilder::Problems({Tap(3.0f), Hold(4.0f, 1.0f), Tap(5.0f)}).empty());
}

TEST(ChartTest, IsolatedClosePairsAreMarkedFast) {
    // At 0.6 s a beat, the cues at beats 8, 10, 10.5, 12.5, 13, 13.5, 16 and 20 lie 1.2, 0.3, 1.2,
    // 0.3, 0.3, 1.5 and 2.4 s apart.
    Score score(100.0, 8);  // 0.6 s a beat
    score.AddCue(8.0);
    score.AddCue(10.0);
    score.AddCue(10.5);  // 0.3 s after the one before, 1.2 s clear on both sides
    score.AddCue(12.5);
    score.AddCue(13.0);  // close to 12.5, but 13.5 follows as closely: no isolated pair
    score.AddCue(13.5);
    score.AddCue(16.0, 2.0);
    score.AddCue(16.0);  // the same instant as the held cue: merged into it
    score.AddCue(20.0);
    const std::vector<Note> notes = ChartBuilder::Build(score);
    // Nine cues give eight notes because the two at beat 16 become one. The indices below rely on
    // this count, so a mismatch stops the test.
    ASSERT_EQ(notes.size(), 8u);
    EXPECT_EQ(notes[1].type, TypeNote::F);
    EXPECT_EQ(notes[2].type, TypeNote::F);
    EXPECT_EQ(notes[3].type, TypeNote::N);
    EXPECT_EQ(notes[4].type, TypeNote::N);
    // The merged note keeps the hold: two beats of 0.6 s make a length of 1.2 s, whichever cue was
    // added last.
    EXPECT_EQ(notes[6].type, TypeNote::S);
    EXPECT_FLOAT_EQ(notes[6].length, 1.2f);
    EXPECT_EQ(ChartBuilder::Stats(notes).closePairs, 1);
}

TEST(ChartTest, ChartFilesReadBackBitExact) {
    for (const DemoSong& song : AllSongs()) {
        const std::vector<Note> notes = ContentRenderer::Chart(song);
        // Notes are compared exactly, with no tolerance, so the JSON must carry enough digits to
        // restore each float.
        EXPECT_EQ(JsonHelper::ToArray<Note>(JsonHelper::ToJson(notes)), notes) << song.info.key;
    }
}

TEST(ChartTest, CompositionIsRepeatable) {
    const DemoSong a = DemoSongs::PulseReactor();
    const DemoSong b = DemoSongs::PulseReactor();
    // The two songs are composed separately, so any state carried from one call to the next would
    // show up as a different chart.
    EXPECT_EQ(ChartBuilder::Build(a.score), ChartBuilder::Build(b.score));
    // The loop indexes both track lists by the same number, so their sizes must agree first.
    ASSERT_EQ(a.score.Tracks().size(), b.score.Tracks().size());
    for (std::size_t t = 0; t < a.score.Tracks().size(); ++t) {
        EXPECT_EQ(a.score.Tracks()[t].notes.size(), b.score.Tracks()[t].notes.size());
    }
}

}  // namespace
}  // namespace bf
