// Two games on one data folder: while one runs, a second start is refused with a line naming the folder and
// the process that holds it, and touches nothing; once the first is gone (even killed), the folder is free.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/Files.h"
#include "platform/store/Prefs.h"
#include "tests/app/ProgramRun.h"

// Runs the built game as separate processes on one data folder and checks exit codes, messages and
// stored values. The fixture spawns the first game directly, so its process id is known, and waits
// until the lock file names that id. The second command goes through a shell, once while the first
// game runs and once after it is killed. The test also uses the folder through Prefs in its own
// process, and closes it before each game starts.
extern char** environ;

namespace bf {
namespace {

struct TextRun {
    int status = -1;
    std::string text;
};

TextRun RunText(const std::string& command) {
    TextRun run;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return run;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), out)) run.text += buffer.data();
    const int status = ::pclose(out);
    // pclose returns a wait status, not an exit code, so it is decoded here; a shell ended by a
    // signal gives -1, like a popen that failed.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class TwoInstanceTest : public test::ProgramFixture {
  protected:
    TwoInstanceTest() : ProgramFixture("bf_two_instances_") {}
    void TearDown() override {
        // A failed ASSERT leaves the test early with the game still running, so it is ended here.
        // The guard matters: kill with -1 would signal every process the user may signal.
        if (m_first > 0) {
            ::kill(m_first, SIGKILL);
            ::waitpid(m_first, nullptr, 0);
        }
        ProgramFixture::TearDown();
    }

    std::string Game() const { return std::string(BF_TEST_BINARY_DIR) + "/app/beatfall"; }
    std::string Data() const { return (dir / "data").string(); }

    // The first game, idling in the menu; returns once it holds the folder.
    void StartFirst() {
        std::vector<std::string> args{Game(),     "--headless", "--skip-tutorial", "--data-dir", Data(),
                                      "--frames", "1000000",    "--size",          "270x480"};
        // These pointers lead into the strings of args, which must stay unchanged until the spawn.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        ASSERT_EQ(posix_spawn(&m_first, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream lock(dir / "data" / "game.lock");
            long pid = 0;
            // A lock file that is absent or still empty fails the extraction, and another
            // process's id does not count; both lead to the next try.
            if (lock >> pid && pid == m_first) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        FAIL() << "the first game never took the folder";
    }

    pid_t m_first = -1;
};

TEST_F(TwoInstanceTest, ASecondGameOnTheSameFolderIsRefusedUntilTheFirstIsGone) {
    Files::SetDataDir(Data());
    Prefs::SetInt("gunKeyPoint", 100000);
    Prefs::Close();
    StartFirst();

    const std::string second = Game() + " --headless --skip-tutorial --data-dir " + Data() +
                               " --shop gun-coins,gun-coins,gun-coins --size 270x480 --frames 200000";
    // The order of the redirections matters: stderr goes to the pipe first, then stdout to
    // /dev/null, so only the error text is captured.
    const TextRun refused = RunText(second + " 2>&1 >/dev/null");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.text.find("The data folder " + Data() + " is in use by another running game (process " +
                                std::to_string(m_first) + ")"),
              std::string::npos)
        << refused.text;
    Prefs::Close();
    Files::SetDataDir(Data());
    EXPECT_EQ(Prefs::GetInt("gunKeyPoint"), 100000) << "the refused start changed nothing";
    EXPECT_FALSE(Prefs::HasKey("GunUnlock_1") || Prefs::HasKey("GunUnlock_2"));
    Prefs::Close();

    // Killed, the first game leaves no stale lock behind.
    ::kill(m_first, SIGKILL);
    ::waitpid(m_first, nullptr, 0);
    // The id has been reaped and may be reused, so TearDown must not signal it.
    m_first = -1;
    const test::ProgramRun next = test::RunProgram(second + " 2>/dev/null");
    EXPECT_EQ(next.status, 0);
    ASSERT_FALSE(next.lines.empty());
    // Three purchases at 250 each leave 99250 points.
    EXPECT_EQ(next.lines.back()["totalPoint"], 100000 - 3 * 250);
}

}  // namespace
}  // namespace bf
