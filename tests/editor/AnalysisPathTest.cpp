// "Open audio + generate" and the batch form make the same chart from the same song, whatever its rate.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "EditorFixture.h"
#include "chart/JsonHelper.h"
#include "chart/NoteJson.h"
#include "editor/AnalyzerOnsets.h"
#include "platform/services/RhythmAnalyzer.h"
#include "tests/app/ProgramRun.h"

namespace bf::test {
namespace {

// Runs one song through two routes, the editor's own loader and the batch program started as a
// separate process, and expects identical notes. Generated drives the editor frame by frame until
// notes appear, Batch runs the command and reads the chart it wrote, and ExpectSame compares the
// two. The fixture is given a real analyser through LoaderAnalysis, so the audio is truly
// analysed. Further tests play thinned charts in the game and feed in a song that cannot be
// decoded.
class AnalysisPathTest : public EditorFixture {
  protected:
    // The test keeps ownership in real and hands out a plain pointer, so real must stay in place
    // while the loader uses it. It also lets a test read the analyser's error.
    OnsetAnalysis* LoaderAnalysis(Scene& scene) override {
        real =
            std::make_unique<AnalyzerOnsets>(scene.CreateObject("Analyzer").AddComponent<RhythmAnalyzer>());
        return real.get();
    }

    // The editor's notes after opening the song with generation, as a designer would.
    std::vector<Note> Generated(const std::string& song) {
        // Starts from an empty note list: the loop below takes the first notes it sees as the end
        // of the generation, and those of an earlier song would end it at once.
        loader->CreateNode({});
        timeline->OnClickLoadButtn();
        timeline->FileSelected(song);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Frames must keep running for the result to arrive. After 20 s the list is returned
        // empty, which the callers see as a size mismatch.
        while (loader->Notes().empty() && std::chrono::steady_clock::now() < deadline) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return loader->CollectNotes();
    }

    static std::string Song(const char* name) {
        return std::string(BF_TEST_BINARY_DIR) + "/test-audio/rhythm/" + name + ".mp3";
    }
    // The batch form's chart of the song; empty when it failed.
    std::vector<Note> Batch(const std::string& song, const std::string& chart, const char* density) {
        const std::string editor = std::string(BF_TEST_BINARY_DIR) + "/app/beatfall-editor/beatfall-editor";
        const std::string command =
            editor + " --analyze " + song + " --out " + chart + " --density " + density + " 2>/dev/null";
        const int status = std::system(command.c_str());
        // system returns a wait status, and its exit code is meaningful only if the process ended
        // by itself. Failure becomes an empty chart, which the callers' minimum sizes catch.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
        return JsonHelper::ToArray<Note>(*Files::ReadText(chart));
    }
    // Floats are compared exactly because both routes must do the same arithmetic, not merely come
    // close.
    static void ExpectSame(const std::vector<Note>& a, const std::vector<Note>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].timestamp, b[i].timestamp) << i;
            EXPECT_EQ(a[i].length, b[i].length) << i;
            EXPECT_EQ(a[i].strength, b[i].strength) << i;
            EXPECT_EQ(a[i].type, b[i].type) << i;
        }
    }

    std::unique_ptr<AnalyzerOnsets> real;
};

TEST_F(AnalysisPathTest, TheBatchChartIsTheEditorsChart) {
    // 105 BPM at 44.1 kHz (resampled for playback) and 90 BPM at 48 kHz.
    for (const char* name : {"rhythm-105", "rhythm-090"}) {
        SCOPED_TRACE(name);
        const std::vector<Note> batch = Batch(Song(name), (dir / "all.json").string(), "all");
        ASSERT_GT(batch.size(), 50u);
        // Set again for each song, because the round before changed it to Hard.
        loader->density = ChartDensity::All;
        ExpectSame(Generated(Song(name)), batch);

        // Thinned in the editor after the generation, as the panel's Regenerate does, and by the batch form.
        const std::vector<Note> hard = Batch(Song(name), (dir / "hard.json").string(), "hard");
        ASSERT_GT(hard.size(), 20u);
        // Thinning must really drop notes, or the comparison below would prove nothing about
        // density.
        ASSERT_LT(hard.size(), batch.size());
        // CountAt foretells the size of the thinned chart while the full one is still loaded.
        EXPECT_EQ(loader->CountAt(ChartDensity::Hard), hard.size());
        loader->density = ChartDensity::Hard;
        loader->Regenerate();
        ExpectSame(loader->CollectNotes(), hard);
        // One undo brings back the full chart, so the regeneration counts as a single step.
        loader->Undo();
        EXPECT_EQ(loader->Notes().size(), batch.size());
    }
}

TEST_F(AnalysisPathTest, DensityChartsPlayToTheEndInTheGame) {
    for (const char* density : {"hard", "normal"}) {
        SCOPED_TRACE(density);
        const std::string chart = (dir / (std::string(density) + ".json")).string();
        const std::vector<Note> notes = Batch(Song("rhythm-160"), chart, density);
        ASSERT_GT(notes.size(), 50u);
        // The gap runs from the end of the previous note, not its start: a hold from 4.0 to 5.0 s
        // followed by a note at 5.2 leaves 0.2 s, enough for hard but not for normal. The limits
        // sit a millisecond under 0.15 and 0.25 s for rounding.
        for (std::size_t i = 1; i < notes.size(); ++i)
            EXPECT_GE(notes[i].timestamp - (notes[i - 1].timestamp + notes[i - 1].length),
                      std::string(density) == "hard" ? 0.149f : 0.249f);
        const std::string game = std::string(BF_TEST_BINARY_DIR) +
                                 "/app/beatfall --headless --seed 3 --data-dir " + (dir / "data").string() +
                                 " --skip-tutorial --autoplay P --test-audio " + Song("rhythm-160") +
                                 " --test-chart " + chart + " --frames 200000 --size 270x480";
        const test::ProgramRun run = test::RunProgram(game + " 2>/dev/null");
        EXPECT_EQ(run.status, 0);
        // A zero exit status does not show that the song ended, so one output line must say so.
        // Lines without a result yield an empty string and are passed over.
        EXPECT_TRUE(std::ranges::any_of(
            run.lines, [](const auto& line) { return line.value("result", "") == "finished"; }));
    }
}

TEST_F(AnalysisPathTest, AnUnreadableSongGeneratesNothingAndSaysWhy) {
    const std::string song = std::string(BF_TEST_BINARY_DIR) + "/test-audio/garbage.mp3";
    timeline->OnClickLoadButtn();
    loader->AnalyzeData(nullptr, song);
    // Waits for the error through at most 500 frames, with about a second of sleep in total.
    for (int i = 0; i < 500 && real->Error().empty(); ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One more frame after the error, so that notes added in response to it would still be caught
    // below.
    Step();
    EXPECT_FALSE(real->Error().empty());
    EXPECT_TRUE(loader->Notes().empty());
}

}  // namespace
}  // namespace bf::test
