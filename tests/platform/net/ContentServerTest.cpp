// ContentServer over a small content folder: files with their types, misses, and every way out of the folder.
#include "platform/net/ContentServer.h"

#include "platform/core/Log.h"
#include "platform/net/HttpRequest.h"
#include "tests/support/RawHttpClient.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bf {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSecret = "secret outside the content folder";

// Makes the missing parent folders first, so SetUp can write nested paths in any order. Binary
// mode keeps the bytes exactly as given.
void WriteFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Builds a fresh tree for each test: the served folder "content" and, one level above it,
// secret.txt, which no request may reach. TearDown stops the server before it deletes the files
// under it.
class ContentServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        m_root =
            fs::temp_directory_path() / ("bf-content-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A left-over tree has to go first: create_symlink below throws when the link already
        // exists.
        fs::remove_all(m_root);
        m_content = m_root / "content";
        WriteFile(m_root / "secret.txt", kSecret);
        WriteFile(m_content / "SongData" / "ListSong.json", R"({"m_Data":[]})");
        // The length is spelled out because the data holds a zero byte. Taken as a plain C string
        // it would end after four bytes instead of 14.
        WriteFile(m_content / "songs" / "12.mp3", std::string("ID3\x03\x00mp3 bytes", 14));
        WriteFile(m_content / "Icon_12.png", "\x89PNG\r\n\x1a\n");
        WriteFile(m_content / "cover.JPG", "\xff\xd8\xff");
        WriteFile(m_content / "notes.bin", "raw");
        // The link lies inside the served folder but its target does not, so a check of the path
        // text alone would let it through.
        fs::create_symlink(m_root / "secret.txt", m_content / "escape.json");
        // Port 0 lets the system pick a free port, which the tests then read back through Port()
        // and BaseUrl().
        ASSERT_TRUE(m_server.Start(m_content.string(), 0));
    }
    void TearDown() override {
        m_server.Stop();
        fs::remove_all(m_root);
        Log::SetQuiet(false);
    }

    // EXPECT is used because ASSERT returns without a value and would not compile in a function
    // that returns one. After a failed wait the unfinished request is still handed back.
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
    // cover.JPG shows that the case of the suffix does not matter. In the last row %5F is an
    // encoded underscore, so it must reach the same Icon_12.png.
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
        // The expected bytes are read back from disk, so the file with the zero byte is compared
        // in full and not only up to that byte.
        std::ifstream in(m_content / c.file, std::ios::binary);
        std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(request.Text(), expected);
        EXPECT_EQ(request.Header("Content-Type"), c.type);
    }
}

TEST_F(ContentServerTest, MissingFilesAndFoldersAre404) {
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
    // These go out through the raw client because an ordinary HTTP client may resolve ".." itself
    // before sending. %2e is a dot, %2f a slash and %5c a backslash. The "/./" path would stay
    // inside the folder and is refused all the same.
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
        EXPECT_NE(response.status, 200);
        EXPECT_EQ(response.body.find(kSecret), std::string::npos);
        EXPECT_EQ(response.body.find("root:"), std::string::npos);
    }
}

TEST_F(ContentServerTest, AnswersHeadAndRefusesOtherMethods) {
    auto head = RawHttpClient::Request(m_server.Port(), "HEAD", "/SongData/ListSong.json");
    EXPECT_EQ(head.status, 200);
    // 13 is the size of {"m_Data":[]}. HEAD announces the length that GET would send but carries
    // no body.
    EXPECT_NE(head.head.find("Content-Length: 13"), std::string::npos) << head.head;
    EXPECT_EQ(head.body, "");
    for (const char* method : {"POST", "PUT", "DELETE"}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(RawHttpClient::Request(m_server.Port(), method, "/SongData/ListSong.json").status, 405);
    }
    // The refused PUT and DELETE must also have left the file in place.
    EXPECT_TRUE(fs::exists(m_content / "SongData" / "ListSong.json"));
}

TEST_F(ContentServerTest, StartFailsCleanlyAndRestartsOnAGivenPort) {
    ContentServer other;
    EXPECT_FALSE(other.Start((m_root / "no-such-folder").string(), 0));
    EXPECT_FALSE(other.Start(m_content.string(), m_server.Port())) << "port already taken";
    EXPECT_FALSE(other.IsRunning());
    EXPECT_EQ(other.BaseUrl(), "");
    EXPECT_FALSE(m_server.Start(m_content.string(), 0)) << "already running";

    // The port is saved before Stop(), since Port() answers 0 afterwards. Starting again on the
    // same number shows that Stop() gave the port back.
    int port = m_server.Port();
    m_server.Stop();
    EXPECT_FALSE(m_server.IsRunning());
    EXPECT_EQ(m_server.Port(), 0);
    ASSERT_TRUE(m_server.Start(m_content.string(), port));
    EXPECT_EQ(m_server.Port(), port);
    EXPECT_EQ(Fetch("/SongData/ListSong.json").Error(), "");
}

}  // namespace
}  // namespace bf
