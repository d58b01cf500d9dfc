// The batch form: a chart the game plays to the end, onset lines, and bad input that leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/JsonHelper.h"
#include "match/Note.h"
#include "platform/store/Files.h"

namespace bf::test {
namespace {

namespace fs = std::filesystem;

class BatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static int Run(const std::string& command) {
        const int status = std::system((command + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string Editor() {
        return std::string(BF_TEST_BINARY_DIR) + "/app/beatfall-editor/beatfall-editor";
    }
    static std::string Audio(const char* name) {
        return std::string(BF_TEST_BINARY_DIR) + "/test-audio/" + name;
    }

    fs::path dir = fs::temp_directory_path() / ("bf-editor-batch-" + std::to_string(::getpid()));
};

TEST_F(BatchTest, TheGeneratedChartPlaysToTheEndInTheGame) {
    const std::string chart = (dir / "clicks.json").string();
    const std::string onsets = (dir / "clicks.txt").string();
    ASSERT_EQ(Run(Editor() + " --analyze " + Audio("clicks.mp3") + " --out " + chart + " --onsets " + onsets),
              0);
    const std::vector<Note> notes = JsonHelper::ToArray<Note>(*Files::ReadText(chart));
    ASSERT_FALSE(notes.empty());
    std::ifstream lines(onsets);
    std::vector<float> times;
    for (float t; lines >> t;) times.push_back(t);
    ASSERT_EQ(times.size(), notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_NEAR(times[i], notes[i].timestamp, 1e-5);
        EXPECT_EQ(notes[i].type, TypeNote::N);
        if (i > 0) {
            EXPECT_GT(notes[i].timestamp, notes[i - 1].timestamp);
        }
    }

    const std::string game = std::string(BF_TEST_BINARY_DIR) +
                             "/app/beatfall --headless --seed 3 --data-dir " + (dir / "data").string() +
                             " --skip-tutorial --autoplay P --test-audio " + Audio("clicks.mp3") +
                             " --test-chart " + chart + " --frames 20000 --size 270x480";
    FILE* out = ::popen((game + " 2>/dev/null").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    EXPECT_EQ(WEXITSTATUS(::pclose(out)), 0);
    EXPECT_NE(text.find("\"result\":\"finished\""), std::string::npos) << text;
}

TEST_F(BatchTest, BadInputFailsWithoutLeavingAnOutput) {
    const std::string chart = (dir / "out.json").string();
    const struct {
        std::string args;
        int status;
    } cases[] = {
        {"--analyze " + Audio("garbage.mp3") + " --out " + chart, 1},
        {"--analyze " + (dir / "missing.mp3").string() + " --out " + chart, 1},
        {"--analyze " + Audio("clicks.mp3") + " --out " + (dir / "no" / "such" / "x.json").string(), 1},
        {"--analyze " + Audio("clicks.mp3"), 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(Editor() + " " + c.args), c.status) << c.args;
        EXPECT_FALSE(fs::exists(chart)) << c.args;
    }
    EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
}  // namespace bf::test
