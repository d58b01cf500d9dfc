// The content tool's command line: usage errors fail before anything is written, and `serve` runs as its
// own process on loopback, answers for a rendered file, and exits cleanly on SIGTERM.
#include "content/ContentTool.h"
#include "platform/core/Log.h"
#include "tests/support/RawHttpClient.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bf {
namespace {

namespace fs = std::filesystem;

// Exercises the content tool in two ways: in this process through ContentTool::Run, where the exit
// code is simply the return value, and as a real child process, where a pipe carries its output
// and a signal ends it. The server test reads from this folder, which the build fills, and
// compares the replies with the files on disk. It has to read the printed address before sending
// requests, because the port is not known until then.
const fs::path kBundled = fs::path(BF_TEST_BINARY_DIR) / "content" / "server";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ToolTest : public ::testing::Test {
  protected:
    // The tests provoke errors on purpose, so the log is silenced during each one and turned back
    // on afterwards for the rest of the test program.
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
};

TEST_F(ToolTest, UsageErrorsWriteNothing) {
    const fs::path out = fs::temp_directory_path() / ("bf-content-usage-" + std::to_string(::getpid()));
    // Leftovers from an earlier run with the same process id would make the final existence check
    // fail for no reason.
    fs::remove_all(out);
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"paint"},
        {"render"},
        {"render", out.string(), "--base-url"},
        {"render", out.string(), "--base-url", "ftp://127.0.0.1"},
        {"render", out.string(), "--base-url", "javascript:alert(1)"},
        {"render", out.string(), "--colour"},
        {"render", out.string(), out.string()},
        {"serve"},
        {"serve", out.string(), "--port", "70000"},
        {"serve", out.string(), "--port", "80x"},
        {"serve", out.string(), "--port"},
    };
    for (const auto& args : cases) {
        // 2 means the command line itself was wrong. The well-formed serve command after the loop,
        // which names a missing folder, returns 1 instead.
        EXPECT_EQ(ContentTool::Run(args), 2) << (args.empty() ? "(none)" : args.back());
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(ContentTool::Run({"serve", (out / "missing").string(), "--port", "0"}), 1);
}

// Runs `beatfall-content serve DIR --port 0` and reads the address it prints.
class ServedTool {
  public:
    // The child sends its standard output into the pipe and becomes the tool, while the parent
    // keeps only the read end. The parent must close its copy of the write end, or a child that
    // dies early would never show up as end of file in Line.
    explicit ServedTool(const fs::path& dir) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            ::execl(BF_CONTENT_TOOL, BF_CONTENT_TOOL, "serve", dir.c_str(), "--port", "0",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        m_out = pipeFds[0];
    }
    ~ServedTool() {
        // Covers a test that leaves early on a failed assertion: the server would otherwise
        // outlive it, so it is killed and waited for.
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) ::close(m_out);
    }

    // The first stdout line, waiting at most ten seconds.
    std::string Line() {
        // Bytes are read one at a time so that nothing after the newline is taken from the pipe.
        // On a timeout or end of file the caller gets whatever has arrived, possibly an empty
        // string.
        std::string line;
        char c = 0;
        pollfd fd{m_out, POLLIN, 0};
        while (::poll(&fd, 1, 10000) > 0 && ::read(m_out, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // Sends SIGTERM and returns the exit status, or -1 if it did not exit normally.
    int Terminate() {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        // Once waited for, the process id may be given to another process, so the destructor must
        // not signal it again.
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Started() const { return m_pid > 0 && m_out >= 0; }

  private:
    // Both stay at -1 if the pipe cannot be made, which makes Started false and gives the
    // destructor nothing to kill or close.
    pid_t m_pid = -1;
    int m_out = -1;
    bool m_reaped = false;
};

TEST_F(ToolTest, ServeAnswersForRenderedFilesAndStopsOnTerm) {
    ServedTool tool(kBundled);
    ASSERT_TRUE(tool.Started());
    const std::string url = tool.Line();
    ASSERT_TRUE(url.starts_with("http://127.0.0.1:")) << url;
    // The number starts right after the fixed prefix, and std::stoi stops at the first character
    // that is not a digit, so a trailing slash would do no harm.
    const int port = std::stoi(url.substr(std::string("http://127.0.0.1:").size()));

    const RawHttpClient::Response chart = RawHttpClient::Request(port, "GET", "/SongData/pixel_rush.json");
    EXPECT_EQ(chart.status, 200);
    EXPECT_EQ(chart.body, ReadText(kBundled / "SongData" / "pixel_rush.json"));
    const RawHttpClient::Response audio = RawHttpClient::Request(port, "GET", "/tutorial/Tutorial.mp3");
    EXPECT_EQ(audio.status, 200);
    EXPECT_EQ(audio.body.size(), fs::file_size(kBundled / "tutorial" / "Tutorial.mp3"));
    EXPECT_EQ(RawHttpClient::Request(port, "GET", "/SongData/missing.mp3").status, 404);
    // The path tries to climb out of the served folder. Dividing by 100 accepts any 4xx status, so
    // the test does not depend on which refusal the server picks.
    EXPECT_EQ(RawHttpClient::Request(port, "GET", "/../CMakeCache.txt").status / 100, 4);

    // A process ended by the signal itself would give -1 here, so 0 shows that the tool handles
    // SIGTERM and exits on its own.
    EXPECT_EQ(tool.Terminate(), 0);
}

}  // namespace
}  // namespace bf
