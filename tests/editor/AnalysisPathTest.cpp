// "Open audio + generate" and the batch form make the same chart from the same song, whatever its rate.
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "EditorFixture.h"
#include "chart/JsonHelper.h"
#include "chart/NoteJson.h"
#include "editor/AnalyzerOnsets.h"
#include "platform/services/RhythmAnalyzer.h"

namespace bf::test {
namespace {

class AnalysisPathTest : public EditorFixture {
  protected:
    OnsetAnalysis* LoaderAnalysis(Scene& scene) override {
        real =
            std::make_unique<AnalyzerOnsets>(scene.CreateObject("Analyzer").AddComponent<RhythmAnalyzer>());
        return real.get();
    }

    // The editor's notes after opening the song with generation, as a designer would.
    std::vector<Note> Generated(const std::string& song) {
        loader->CreateNode({});
        timeline->OnClickLoadButtn();
        timeline->FileSelected(song);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (loader->Notes().empty() && std::chrono::steady_clock::now() < deadline) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return loader->CollectNotes();
    }

    std::unique_ptr<AnalyzerOnsets> real;
};

TEST_F(AnalysisPathTest, TheBatchChartIsTheEditorsChart) {
    // 105 BPM at 44.1 kHz (resampled for playback) and 90 BPM at 48 kHz.
    for (const char* name : {"rhythm-105", "rhythm-090"}) {
        SCOPED_TRACE(name);
        const std::string song = std::string(BF_TEST_BINARY_DIR) + "/test-audio/rhythm/" + name + ".mp3";
        const std::string chart = (dir / (std::string(name) + ".json")).string();
        const std::string editor = std::string(BF_TEST_BINARY_DIR) + "/app/beatfall-editor/beatfall-editor";
        const int status =
            std::system((editor + " --analyze " + song + " --out " + chart + " 2>/dev/null").c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const std::vector<Note> batch = JsonHelper::ToArray<Note>(*Files::ReadText(chart));

        const std::vector<Note> generated = Generated(song);
        ASSERT_GT(batch.size(), 50u);
        ASSERT_EQ(generated.size(), batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i) {
            EXPECT_EQ(generated[i].timestamp, batch[i].timestamp) << i;
            EXPECT_EQ(generated[i].length, batch[i].length) << i;
            EXPECT_EQ(generated[i].strength, batch[i].strength) << i;
            EXPECT_EQ(generated[i].type, TypeNote::N) << i;
        }
    }
}

TEST_F(AnalysisPathTest, AnUnreadableSongGeneratesNothingAndSaysWhy) {
    const std::string song = std::string(BF_TEST_BINARY_DIR) + "/test-audio/garbage.mp3";
    timeline->OnClickLoadButtn();
    loader->AnalyzeData(nullptr, song);
    for (int i = 0; i < 500 && real->Error().empty(); ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Step();
    EXPECT_FALSE(real->Error().empty());
    EXPECT_TRUE(loader->Notes().empty());
}

}  // namespace
}  // namespace bf::test
