// The batch form: a chart the game plays to the end, onset lines, and bad input that leaves nothing behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "chart/JsonHelper.h"
#include "chart/Note.h"
#include "chart/NoteJson.h"
#include "platform/store/Files.h"

namespace bf::test {
namespace {

namespace fs = std::filesystem;

// Starts the editor and the game as real processes and judges them by exit status, output text and
// the files they leave. Each test works in one scratch directory, emptied before and removed
// after, so whatever lies there at the end came from the test itself. The charts written are read
// back through JsonHelper or given to the game to play. One test also kills a running editor and
// starts a second on the same data directory to see the autosaved chart announced.
class BatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The string goes through the shell, so it may hold several commands; the redirection then
    // applies to the last one. A shell that was itself killed by a signal gives -1, which no
    // expected status equals.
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

    // The process id in the name keeps test programs running side by side out of each other's
    // files.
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
    // The onset file has one number for each note, in the same order, so the two can be compared
    // by index.
    ASSERT_EQ(times.size(), notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // The times were written as decimal text, so they are compared with a small tolerance
        // instead of exactly.
        EXPECT_NEAR(times[i], notes[i].timestamp, 1e-5);
        EXPECT_EQ(notes[i].type, TypeNote::N);
        if (i > 0) {
            EXPECT_GT(notes[i].timestamp, notes[i - 1].timestamp);
        }
    }

    const std::string game = std::string(BF_TEST_BINARY_DIR) +
                             "/app/beatfall --headless --seed 3 --data-dir " + (dir / "data").string() +
                             " --skip-tutorial --autoplay P --test-audio " + Audio("clicks.mp3") +
                             " --test-chart " + chart + " --frames 200000 --size 270x480";
    // popen is used instead of Run because the game's standard output is needed as well as its
    // status.
    FILE* out = ::popen((game + " 2>/dev/null").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    // The output has been read to its end by now; closing the pipe earlier could stop the game in
    // the middle of writing.
    EXPECT_EQ(WEXITSTATUS(::pclose(out)), 0);
    EXPECT_NE(text.find("\"result\":\"finished\""), std::string::npos) << text;
}

TEST_F(BatchTest, BadInputFailsWithoutLeavingAnOutput) {
    const std::string chart = (dir / "out.json").string();
    // Status 1 means that the work failed, through unreadable audio or an output that cannot be
    // written. Status 2 is for a command line that names no output at all.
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
    // A file-size limit is a write error, as a full disk is, not a silent death by SIGXFSZ (status 153).
    EXPECT_EQ(Run("ulimit -f 0; " + Editor() + " --analyze " + Audio("clicks.mp3") + " --out " + chart), 1);
    // Also shows that the missing folders "no/such" were not created for the third case.
    EXPECT_TRUE(fs::is_empty(dir)) << "nothing half-written, no temporary";
}

TEST_F(BatchTest, TheOutputIsNeverTheInputAndALinkIsWrittenThrough) {
    const fs::path song = dir / "song.mp3";
    // A copy is used so that a run which did overwrite its input would spoil only the scratch
    // file, not the audio other tests share.
    fs::copy_file(Audio("clicks.mp3"), song);
    const auto bytes = Files::ReadBytes(song.string());
    fs::create_symlink("song.mp3", dir / "alias.json");
    for (const char* option : {"--out", "--onsets"}) {
        // Three spellings of one file: its own path, a link to it and a path with a dot in it.
        // Comparing the names as text would recognise only the first.
        for (const fs::path& out : {song, dir / "alias.json", dir / "." / "song.mp3"}) {
            EXPECT_EQ(Run(Editor() + " --analyze " + song.string() + " " + option + " " + out.string()), 1)
                << out;
            EXPECT_EQ(Files::ReadBytes(song.string()), bytes) << out;
        }
    }
    std::ofstream(dir / "chart.json") << R"({"m_Data":[]})";
    fs::create_symlink("chart.json", dir / "link.json");
    ASSERT_EQ(Run(Editor() + " --analyze " + song.string() + " --out " + (dir / "link.json").string()), 0);
    // Renaming a finished file over the link would have replaced the link itself; the notes must
    // arrive in chart.json behind it.
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
    EXPECT_FALSE(JsonHelper::ToArray<Note>(*Files::ReadText((dir / "chart.json").string())).empty());
}

TEST_F(BatchTest, AKilledSessionLeavesItsGeneratedChartForTheNextStart) {
    const std::string data = (dir / "data").string();
    const fs::path side = dir / "data" / "editor-autosave.json";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child gets so many frames that it will not end by itself before the kill. If execl
    // returns, it has failed, and _exit leaves without running the test program's own cleanup a
    // second time.
    if (pid == 0) {
        std::freopen("/dev/null", "w", stderr);
        const std::string editor = Editor();
        const std::string audio = Audio("clicks.mp3");
        ::execl(editor.c_str(), editor.c_str(), "--headless", "--size", "320x180", "--frames", "1000000",
                "--data-dir", data.c_str(), audio.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The generation is autosaved as soon as it is done; then the process dies without closing.
    for (int i = 0; i < 400 && !fs::exists(side); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Checked only after the child is killed and reaped, so a failure leaves no process behind and
    // the file can no longer change.
    ASSERT_TRUE(fs::exists(side));
    // The count is taken from the file itself, and the next session's message must name the same
    // number.
    const std::size_t notes = JsonHelper::ToArray<Note>(*Files::ReadText(side.string())).size();
    EXPECT_GT(notes, 0u);

    // The second editor gets the same data directory but no song, so the chart it reports can only
    // come from the first. Error output is joined in because the message is looked for in both
    // streams.
    FILE* out = ::popen(
        (Editor() + " --headless --size 320x180 --frames 3 --data-dir " + data + " 2>&1").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    EXPECT_EQ(WEXITSTATUS(::pclose(out)), 0);
    EXPECT_NE(
        text.find("An autosaved chart of " + std::to_string(notes) + " notes was left by the last session"),
        std::string::npos)
        << text;
}

}  // namespace
}  // namespace bf::test
