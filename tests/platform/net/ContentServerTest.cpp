// ContentServer over a small content folder: files with their types, misses, and every way out of the folder.
#include "platform/net/ContentServer.h"

#include "platform/core/Log.h"
#include "platform/net/HttpRequest.h"
#include "tests/support/RawHttpClient.h"
#include "tests/support/TestHttpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace bf {
namespace {

namespace fs = std::filesystem;

// This text is written beside the content folder and never inside it, so a response body that
// contains it proves a request got out.
constexpr const char* kSecret = "secret outside the content folder";

// Creates the parent folders first, as std::ofstream does not make them. The stream is a
// temporary, so it is flushed and closed before the function returns and the file can be served at
// once.
void WriteFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A TCP connection to the server from a loopback address of our choosing: the whole of 127/8 reaches the
// server, so each address is a client of its own.
class Client {
  public:
    // The socket is bound to `from` before it connects, which makes that address the source the
    // server sees. The local port stays zero, so the system picks a free one for each connection.
    Client(const std::string& from, int port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        // The chain stops at the first step that fails, so bind and connect are not called on an
        // invalid descriptor, and Ok() is true only when the connection stands.
        m_ok = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
               ::connect(m_fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    ~Client() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // The destructor closes m_fd, so a copy would close the same descriptor twice. Deleting the
    // copy also leaves the class without a move, which is why a list of clients has to hold
    // pointers.
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool Ok() const { return m_ok; }
    // The server may already have closed its end. MSG_NOSIGNAL turns that into a failed send
    // instead of a SIGPIPE that would end the test process. True means that at least some bytes
    // were taken.
    bool Send(const std::string& text) { return ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) > 0; }
    // What arrives until the server closes the connection or `seconds` pass; `closed` tells which.
    std::string Read(double seconds, bool* closed = nullptr) {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Cleared on entry, so a caller can pass the same variable to several reads and it
        // describes the latest one only.
        if (closed) *closed = false;
        while (std::chrono::steady_clock::now() < end) {
            pollfd fd{m_fd, POLLIN, 0};
            // Waits in slices of 20 ms so that the deadline is looked at again even when nothing
            // arrives. A read can therefore overrun `seconds` by about one slice.
            if (::poll(&fd, 1, 20) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            // Zero is an orderly close and a negative result a broken connection. Both count as
            // closed, and the text received before is still returned.
            if (n <= 0) {
                if (closed) *closed = true;
                break;
            }
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }

  private:
    int m_fd;
    bool m_ok = false;
};

// A request line and one header without the blank line that ends a head, so the server has to keep
// waiting. Appending one more "\r\n" makes it a whole request.
constexpr const char* kPartialHead = "GET /SongData/ListSong.json HTTP/1.1\r\nHost: 127.0.0.1\r\n";

class ContentServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        m_root =
            fs::temp_directory_path() / ("bf-content-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        m_content = m_root / "content";
        WriteFile(m_root / "secret.txt", kSecret);
        WriteFile(m_content / "SongData" / "ListSong.json", R"({"m_Data":[]})");
        // The length is given because the content has a zero byte in it: 3 + 1 + 1 + 9 = 14 bytes.
        // Built from the bare literal, the string would end after four.
        WriteFile(m_content / "songs" / "12.mp3", std::string("ID3\x03\x00mp3 bytes", 14));
        WriteFile(m_content / "Icon_12.png", "\x89PNG\r\n\x1a\n");
        // The upper-case extension checks that the content type is found without regard to case.
        WriteFile(m_content / "cover.JPG", "\xff\xd8\xff");
        WriteFile(m_content / "notes.bin", "raw");
        // The link lies inside the folder and its name looks harmless, but its target is outside.
        // A check of the request path's text alone would let it through.
        fs::create_symlink(m_root / "secret.txt", m_content / "escape.json");
        // Port 0 asks the system for a free port. If the start fails, the test body is skipped,
        // while TearDown still runs.
        ASSERT_TRUE(m_server.Start(m_content.string(), 0));
    }
    void TearDown() override {
        // The server stops before its files are deleted, so no request can be reading them at that
        // moment.
        m_server.Stop();
        fs::remove_all(m_root);
        Log::SetQuiet(false);
    }

    // Returns the request once it is done. Running out of time is recorded as a failure without
    // ending the test, so the caller's own checks still run on the unfinished request.
    HttpRequest Fetch(const std::string& path) {
        HttpRequest request = HttpRequest::Get(m_server.BaseUrl() + path, 5);
        EXPECT_TRUE(TestHttpServer::PollUntil([&] { return request.IsDone(); }));
        return request;
    }

    fs::path m_root, m_content;
    ContentServer m_server;
};

TEST_F(ContentServerTest, ServesFilesWithTheirContentType) {
    EXPECT_GT(m_server.Port(), 0);
    EXPECT_EQ(m_server.BaseUrl(), "http://127.0.0.1:" + std::to_string(m_server.Port()));
    struct Case {
        std::string path, file, type;
    };
    // The last case asks for an escaped underscore: %5F has to be decoded before the file is
    // looked up, so it yields the same Icon_12.png as the plain path.
    const std::vector<Case> cases = {
        {"/SongData/ListSong.json", "SongData/ListSong.json", "application/json"},
        {"/songs/12.mp3", "songs/12.mp3", "audio/mpeg"},
        {"/Icon_12.png", "Icon_12.png", "image/png"},
        {"/cover.JPG", "cover.JPG", "image/jpeg"},
        {"/notes.bin", "notes.bin", "application/octet-stream"},
        {"/Icon%5F12.png", "Icon_12.png", "image/png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest request = Fetch(c.path);
        EXPECT_EQ(request.Error(), "");
        // The expected body is read back from disk in binary, so the zero byte in the mp3 file is
        // compared as well.
        std::ifstream in(m_content / c.file, std::ios::binary);
        std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(request.Text(), expected);
        EXPECT_EQ(request.Header("Content-Type"), c.type);
    }
}

TEST_F(ContentServerTest, MissingFilesAndFoldersAre404) {
    // An existing folder is answered just like a missing file, with or without the closing slash,
    // so nothing about the folder's content is listed.
    for (const char* path : {"/SongData/missing.json", "/SongData", "/SongData/", "/"}) {
        SCOPED_TRACE(path);
        HttpRequest request = Fetch(path);
        EXPECT_EQ(request.StatusCode(), 404);
        EXPECT_EQ(request.Error(), "HTTP/1.1 404 Not Found");
    }
}

TEST_F(ContentServerTest, PathsLeavingTheFolderAreRefused) {
    // The raw client must be able to fetch a plain file, or the refusals below would prove nothing.
    ASSERT_EQ(RawHttpClient::Request(m_server.Port(), "GET", "/SongData/ListSong.json").status, 200);
    // The targets use plain and escaped dot segments, escaped slashes, backslashes, absolute
    // paths, a zero byte before an allowed extension, and the symbolic link.
    // "/./SongData/ListSong.json" names a file inside the folder and is refused all the same, as
    // is a target without its leading slash.
    const std::vector<std::string> targets = {
        "/../secret.txt",
        "/SongData/../../secret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E/secret.txt",
        "/SongData/%2e%2e/%2e%2e/secret.txt",
        "/..%2fsecret.txt",
        "/%2e%2e%2fsecret.txt",
        "/SongData%2f..%2f..%2fsecret.txt",
        "/..\\secret.txt",
        "/%2e%2e%5csecret.txt",
        "//etc/passwd",
        "/%2fetc%2fpasswd",
        "/secret.txt%00.json",
        "/escape.json",
        "/./SongData/ListSong.json",
        "../secret.txt",
    };
    for (const auto& target : targets) {
        SCOPED_TRACE(target);
        auto response = RawHttpClient::Request(m_server.Port(), "GET", target);
        // Which error status is sent is left open; what counts is that it is no success and that
        // the body gives nothing away.
        EXPECT_NE(response.status, 200);
        EXPECT_EQ(response.body.find(kSecret), std::string::npos);
        // Lines of /etc/passwd for the root account start with this, so it catches the two
        // absolute targets.
        EXPECT_EQ(response.body.find("root:"), std::string::npos);
    }
}

TEST_F(ContentServerTest, AnswersHeadAndRefusesOtherMethods) {
    auto head = RawHttpClient::Request(m_server.Port(), "HEAD", "/SongData/ListSong.json");
    EXPECT_EQ(head.status, 200);
    // The length is that of the body a GET would bring, {"m_Data":[]} with its 13 characters,
    // although HEAD sends no body.
    EXPECT_NE(head.head.find("Content-Length: 13"), std::string::npos) << head.head;
    EXPECT_EQ(head.body, "");
    for (const char* method : {"POST", "PUT", "DELETE"}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(RawHttpClient::Request(m_server.Port(), method, "/SongData/ListSong.json").status, 405);
    }
    // The refused PUT and DELETE must also have had no effect on the file.
    EXPECT_TRUE(fs::exists(m_content / "SongData" / "ListSong.json"));
}

TEST_F(ContentServerTest, StartFailsCleanlyAndRestartsOnAGivenPort) {
    ContentServer other;
    EXPECT_FALSE(other.Start((m_root / "no-such-folder").string(), 0));
    EXPECT_FALSE(other.Start(m_content.string(), m_server.Port())) << "port already taken";
    EXPECT_FALSE(other.IsRunning());
    EXPECT_EQ(other.BaseUrl(), "");
    EXPECT_FALSE(m_server.Start(m_content.string(), 0)) << "already running";

    // The port is read before Stop(), which resets it to 0. Starting again on that number shows
    // that Stop() gave the port back.
    int port = m_server.Port();
    m_server.Stop();
    EXPECT_FALSE(m_server.IsRunning());
    EXPECT_EQ(m_server.Port(), 0);
    ASSERT_TRUE(m_server.Start(m_content.string(), port));
    EXPECT_EQ(m_server.Port(), port);
    EXPECT_EQ(Fetch("/SongData/ListSong.json").Error(), "");
}

// 300 clients hold requests they never finish, 15 from each of 20 addresses, and 40 more from the normal
// client's own address: a normal request is still answered at once.
TEST_F(ContentServerTest, ANormalRequestIsAnsweredWhileThreeHundredSlowClientsAreConnected) {
    std::vector<std::unique_ptr<Client>> slow;
    for (int i = 0; i < 340; ++i) {
        const std::string from = i < 300 ? "127.0.0." + std::to_string(2 + i / 15) : "127.0.0.1";
        slow.push_back(std::make_unique<Client>(from, m_server.Port()));
        ASSERT_TRUE(slow.back()->Ok()) << i;
        ASSERT_TRUE(slow.back()->Send(kPartialHead));
    }
    // The clock starts when all slow clients are connected, so only the normal request is
    // measured.
    const auto started = std::chrono::steady_clock::now();
    const auto answer = RawHttpClient::Request(m_server.Port(), "GET", "/SongData/ListSong.json");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, R"({"m_Data":[]})");
    EXPECT_LT(took.count(), 2.0);
    // The slow ones trickle on (a header line every so often) and the server still answers.
    for (auto& client : slow) client->Send("X-Slow: 1\r\n");
    EXPECT_EQ(Fetch("/SongData/ListSong.json").Error(), "");
}

TEST_F(ContentServerTest, SlowAndGreedyClientsAreCutOff) {
    // The limits are changed while the server is stopped and are in place for the next Start(),
    // which may get another port; hence the port is read again below.
    m_server.Stop();
    ContentServer::Limits limits;
    // The head deadline is twice the idle time, so the two can be told apart: a silent client goes
    // at about 0.3 s, and one that keeps sending goes at about 0.6 s.
    limits.headSeconds = 0.6;
    limits.idleSeconds = 0.3;
    limits.perClient = 2;
    m_server.SetLimits(limits);
    ASSERT_TRUE(m_server.Start(m_content.string(), 0));
    const int port = m_server.Port();

    // One address holds two connections at most: a third, whole request pushes out the oldest unfinished
    // one and is answered.
    Client a("127.0.0.5", port), b("127.0.0.5", port);
    ASSERT_TRUE(a.Send(kPartialHead) && b.Send(kPartialHead));
    // Used as a pause, since no answer is due yet. Its 50 ms stay well below the idle time of 300
    // ms, so neither connection is dropped for silence here.
    b.Read(0.05);  // both accepted before the third
    Client c("127.0.0.5", port);
    ASSERT_TRUE(c.Send(std::string(kPartialHead) + "\r\n"));
    bool closed = false;
    EXPECT_NE(c.Read(1.0, &closed).find(" 200 "), std::string::npos);
    // This read sets `closed` anew, so the check that follows is about a and not about c.
    EXPECT_NE(a.Read(0.1, &closed).find(" 408 "), std::string::npos);
    EXPECT_TRUE(closed) << "the oldest went";

    // Silent, a connection is dropped after the idle time; a head trickled faster than that, at the deadline.
    EXPECT_NE(b.Read(1.0, &closed).find(" 408 "), std::string::npos);
    EXPECT_TRUE(closed);
    // A fresh address, so the limit of two connections per client plays no part in what follows.
    Client trickle("127.0.0.6", port);
    const auto started = std::chrono::steady_clock::now();
    std::string answer;
    // Each round waits at most 0.15 s, half the idle time, so silence never ends this connection.
    // No blank line is sent, so the head stays unfinished until the 0.6 s deadline, around the
    // fourth or fifth round. Without a cut-off the loop would run for 20 rounds, about 3 s.
    for (int i = 0; i < 20 && answer.empty(); ++i) {
        trickle.Send("X-Slow: 1\r\n");
        answer = trickle.Read(0.15, &closed);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    EXPECT_NE(answer.find(" 408 "), std::string::npos) << answer;
    EXPECT_LT(took.count(), 1.5);
}

}  // namespace
}  // namespace bf
