// HttpRequest against a real loopback server: outcomes, progress, time-outs, faults and cancellation.
#include "platform/net/HttpRequest.h"

#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bf {
namespace {

using namespace std::chrono_literals;
using Reply = TestHttpServer::Reply;

// False means that PollUntil gave up first. Tests assert on it, because the outcome of an
// unfinished request says nothing.
bool WaitDone(const HttpRequest& request) {
    return TestHttpServer::PollUntil([&] { return request.IsDone(); });
}

class HttpRequestTest : public ::testing::Test {
  protected:
    // Each test gets a fixture of its own, so routes and hit counts start empty. Requests local to
    // a test body are destroyed before this server is.
    TestHttpServer server;
};

TEST_F(HttpRequestTest, SuccessDeliversBodyStatusHeadersAndFullProgress) {
    server.Route("/SongData/ListSong.json", TestHttpServer::Ok(R"({"m_Data":[]})", "application/json"));
    HttpRequest request = HttpRequest::Get(server.Url("/SongData/ListSong.json"), 5);
    ASSERT_TRUE(WaitDone(request));
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(request.StatusCode(), 200);
    EXPECT_EQ(request.Text(), R"({"m_Data":[]})");
    EXPECT_EQ(request.Bytes().size(), request.Text().size());
    EXPECT_EQ(request.Progress(), 1.0f);
    // The name is asked for in lower case: header lookup ignores case. A header that was not sent
    // gives nullopt, which differs from an empty value.
    EXPECT_EQ(request.Header("content-type"), "application/json");
    EXPECT_EQ(request.Header("X-Not-Sent"), std::nullopt);
}

TEST_F(HttpRequestTest, ProgressFollowsContentLengthAndStaysZeroWhenLengthUnknown) {
    Reply known = TestHttpServer::Ok(std::string(1000, 'a'));
    // The server sends this many bytes and holds the rest back until Release().
    known.stallAfter = 500;
    Reply unknown = known;
    // A chunked reply carries no Content-Length, so the client cannot know the total. Otherwise
    // the two replies are the same.
    unknown.chunked = true;
    server.Route("/known", known);
    server.Route("/unknown", unknown);

    HttpRequest half = HttpRequest::Get(server.Url("/known"));
    // The server stalls after 500 of 1000 bytes, so progress can reach one half and go no further.
    ASSERT_TRUE(TestHttpServer::PollUntil([&] { return half.Progress() >= 0.5f; }));
    EXPECT_FALSE(half.IsDone());
    EXPECT_FLOAT_EQ(half.Progress(), 0.5f);
    EXPECT_TRUE(half.Bytes().empty()) << "no partial body before the request is done";

    HttpRequest chunked = HttpRequest::Get(server.Url("/unknown"));
    // Waits until the server has seen the request. Otherwise a progress of zero could just mean
    // that nothing had started.
    ASSERT_TRUE(TestHttpServer::PollUntil([&] { return server.Hits("/unknown") == 1; }));
    for (int frame = 0; frame < 20 && !chunked.IsDone(); ++frame) {
        EXPECT_EQ(chunked.Progress(), 0.0f);
        // The condition is never true, so this is a pause of 1 ms that stands for one frame.
        TestHttpServer::PollUntil([] { return false; }, 1ms);
    }

    // Both replies are still stalled, so they have to be released before the waits below can
    // succeed.
    server.Release();
    ASSERT_TRUE(WaitDone(half));
    ASSERT_TRUE(WaitDone(chunked));
    for (const HttpRequest* r : {&half, &chunked}) {
        EXPECT_EQ(r->Error(), "");
        EXPECT_EQ(r->Bytes().size(), 1000u);
        // Without a known length, progress goes from 0 to 1 when the request is done.
        EXPECT_EQ(r->Progress(), 1.0f);
    }
}

TEST_F(HttpRequestTest, CallerKeepsRunningFramesWhileTheServerHoldsTheAnswer) {
    server.Route("/held", TestHttpServer::Slow("late", TestHttpServer::kMaxWait));
    HttpRequest request = HttpRequest::Get(server.Url("/held"));
    // The server cannot answer before Release(), so every one of these frames runs while the request waits.
    for (int frame = 0; frame < 30; ++frame) {
        // Get() has returned while the answer is still held, and asking IsDone() does not wait for
        // it either.
        ASSERT_FALSE(request.IsDone());
        TestHttpServer::PollUntil([] { return false; }, 1ms);
    }
    server.Release();
    ASSERT_TRUE(WaitDone(request));
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(request.Text(), "late");
}

TEST_F(HttpRequestTest, TimeOutEndsTheRequestWithAnErrorAndNoBody) {
    Reply silent = TestHttpServer::Slow("never in time", TestHttpServer::kMaxWait);
    Reply trickle = TestHttpServer::Ok(std::string(100, 'x'));
    // Ten of 100 bytes at a time with a second between them would take about nine seconds, against
    // a limit of 0.2.
    trickle.trickleChunk = 10;
    trickle.tricklePause = 1000ms;  // the first piece arrives, the rest is far too late
    server.Route("/silent", silent);
    server.Route("/trickle", trickle);

    for (const char* path : {"/silent", "/trickle"}) {
        SCOPED_TRACE(path);
        HttpRequest request = HttpRequest::Get(server.Url(path), 0.2);
        ASSERT_TRUE(WaitDone(request));
        EXPECT_NE(request.Error().find("timed out"), std::string::npos) << request.Error();
        // For the trickled reply some bytes may have arrived in time; they are dropped and not
        // handed out as a short body.
        EXPECT_TRUE(request.Bytes().empty());
    }
    // Lets go of the reply that is still held, so the server is not left waiting on it when the
    // test ends.
    server.Release();
}

TEST_F(HttpRequestTest, ErrorStatusesAreErrorsWithoutBody) {
    struct Case {
        int status;
        std::string error;
    };
    // For a refused request the error is the response's status line, word for word.
    const std::vector<Case> cases = {
        {500, "HTTP/1.1 500 Internal Server Error"},
        {404, "HTTP/1.1 404 Not Found"},
        {403, "HTTP/1.1 403 Forbidden"},
        {503, "HTTP/1.1 503 Service Unavailable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        std::string path = "/status" + std::to_string(c.status);
        // The reply has a body on purpose: only then does an empty Bytes() show that the error
        // page was dropped.
        server.Route(path, TestHttpServer::Status(c.status, "error page that must not be taken as content"));
        HttpRequest request = HttpRequest::Get(server.Url(path), 5);
        ASSERT_TRUE(WaitDone(request));
        EXPECT_EQ(request.Error(), c.error);
        EXPECT_EQ(request.StatusCode(), c.status);
        EXPECT_TRUE(request.Bytes().empty());
    }
}

TEST_F(HttpRequestTest, TooManyRequestsExposesRetryAfter) {
    server.Route("/config/remote.json", TestHttpServer::TooManyRequests("120"));
    HttpRequest request = HttpRequest::Get(server.Url("/config/remote.json"), 5);
    ASSERT_TRUE(WaitDone(request));
    EXPECT_NE(request.Error(), "");
    EXPECT_EQ(request.StatusCode(), 429);
    // Headers stay readable after a failure, so a caller can learn how long to wait. The value is
    // handed over as the text that was sent.
    EXPECT_EQ(request.Header("Retry-After"), "120");
    EXPECT_EQ(request.Header("retry-after"), "120");
}

TEST_F(HttpRequestTest, BodyCutOffBeforeItsEndIsAnError) {
    struct Case {
        const char* path;
        std::size_t sent;
        bool chunked;
    };
    // The first two announce 1000 bytes and send 0 or 500, so the length gives the cut away. The
    // chunked one announces no length, and there the missing final chunk is the only sign.
    const Case cases[] = {{"/nothing", 0, false}, {"/half", 500, false}, {"/chunked-half", 500, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Reply reply = TestHttpServer::CutOff(std::string(1000, 'm'), c.sent);
        reply.chunked = c.chunked;
        server.Route(c.path, reply);
        HttpRequest request = HttpRequest::Get(server.Url(c.path), 5);
        ASSERT_TRUE(WaitDone(request));
        EXPECT_NE(request.Error(), "");
        EXPECT_TRUE(request.Bytes().empty());
    }
}

TEST_F(HttpRequestTest, OnlyHttpAndHttpsAreRequested) {
    server.Route("/x", TestHttpServer::Ok("reachable"));
    std::string port = std::to_string(server.Port());
    // The list holds other schemes in either case, addresses without a scheme or a host, and URLs
    // with a space or a line break. A line break let through could add a header line of its own to
    // the request.
    const std::vector<std::string> refused = {
        "file:///etc/passwd",
        "FILE:///etc/hostname",
        "ftp://127.0.0.1:" + port + "/x",
        "gopher://127.0.0.1:" + port + "/x",
        "dict://127.0.0.1:" + port + "/x",
        "javascript:alert(1)",
        "/etc/passwd",
        "127.0.0.1:" + port + "/x",
        "",
        "http://",
        "http:/x",
        "http://127.0.0.1:" + port + "/x y",
        "http://127.0.0.1:" + port + "/x\r\nX-Injected: 1",
    };
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        HttpRequest request = HttpRequest::Get(url, 5);
        // There is no wait here on purpose: a refusal has to be complete when Get() returns.
        ASSERT_TRUE(request.IsDone()) << "refused before any work";
        EXPECT_NE(request.Error(), "");
        EXPECT_TRUE(request.Bytes().empty());
    }
    // Several refused URLs point at this very server, so the count shows that none of them turned
    // into a request it served.
    EXPECT_EQ(server.TotalHits(), 0);

    // The counterpart to the refusals: the scheme is compared without regard to case, so an
    // upper-case HTTP works.
    HttpRequest upper = HttpRequest::Get("HTTP://127.0.0.1:" + port + "/x", 5);
    ASSERT_TRUE(WaitDone(upper));
    EXPECT_EQ(upper.Text(), "reachable");
}

TEST_F(HttpRequestTest, RedirectsAreFollowedOnlyToHttp) {
    std::string port = std::to_string(server.Port());
    server.Route("/new", TestHttpServer::Ok("moved here"));
    // The target is a bare path, so it has to be resolved against the address of the first
    // request.
    server.Route("/old", TestHttpServer::Redirect("/new"));
    server.Route("/to-file", TestHttpServer::Redirect("file:///etc/passwd"));
    server.Route("/to-ftp", TestHttpServer::Redirect("ftp://127.0.0.1:" + port + "/new"));

    HttpRequest followed = HttpRequest::Get(server.Url("/old"), 5);
    ASSERT_TRUE(WaitDone(followed));
    EXPECT_EQ(followed.Error(), "");
    EXPECT_EQ(followed.Text(), "moved here");
    EXPECT_EQ(followed.Header("Location"), std::nullopt) << "headers are the final response's";

    for (const char* path : {"/to-file", "/to-ftp"}) {
        SCOPED_TRACE(path);
        HttpRequest request = HttpRequest::Get(server.Url(path), 5);
        ASSERT_TRUE(WaitDone(request));
        // The first URL is plain http and passes the check on the scheme; it is the redirect's
        // target that has to be refused.
        EXPECT_NE(request.Error(), "");
        EXPECT_TRUE(request.Bytes().empty());
    }
    EXPECT_EQ(server.Hits("/new"), 1) << "only the http redirect reached the target";
}

TEST_F(HttpRequestTest, SizeCapRefusesLargerBodiesWithOrWithoutLength) {
    constexpr std::size_t cap = 1000;
    struct Case {
        const char* path;
        std::size_t size;
        bool chunked;
        bool accepted;
    };
    // The cap itself is still allowed: 1000 bytes pass and 1001 do not. A chunked body names no
    // length in advance, so its 50000 bytes can only be found too many while they arrive.
    const Case cases[] = {
        {"/at-cap", cap, false, true},
        {"/over-cap", cap + 1, false, false},
        {"/chunked-at-cap", cap, true, true},
        {"/chunked-over-cap", cap * 50, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Reply reply = TestHttpServer::Ok(std::string(c.size, 'b'));
        reply.chunked = c.chunked;
        server.Route(c.path, reply);
        HttpRequest request = HttpRequest::Get(server.Url(c.path), 5, cap);
        ASSERT_TRUE(WaitDone(request));
        if (c.accepted) {
            EXPECT_EQ(request.Error(), "");
            EXPECT_EQ(request.Bytes().size(), c.size);
        } else {
            EXPECT_NE(request.Error().find("larger than 1000 bytes"), std::string::npos) << request.Error();
            EXPECT_TRUE(request.Bytes().empty());
        }
    }
}

// A body into a file: there whole after a success, and after any failure not there at all (an earlier file
// at the path goes too, as the transfer had begun replacing it).
TEST_F(HttpRequestTest, ABodyIntoAFileIsThereOnlyAfterASuccess) {
    // The process id keeps test processes that run at the same time from using one file.
    const std::string path = ::testing::TempDir() + "bf-body-" + std::to_string(::getpid());
    constexpr std::size_t cap = 1000;
    struct Case {
        const char* what;
        Reply reply;
        bool kept;
    };
    Reply chunkedOver = TestHttpServer::Ok(std::string(cap * 50, 'c'));
    chunkedOver.chunked = true;
    // The two cases over the cap differ in when it shows: 1001 bytes are announced by the length,
    // while the chunked 50000 are noticed only after part of them may have been written.
    const Case cases[] = {
        {"a success", TestHttpServer::Ok(std::string(cap, 'b')), true},
        {"an error status", TestHttpServer::Status(404, "missing"), false},
        {"over the cap by its length", TestHttpServer::Ok(std::string(cap + 1, 'b')), false},
        {"over the cap while arriving", chunkedOver, false},
        {"cut off", TestHttpServer::CutOff(std::string(cap, 'b'), 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with an old file at the path, so a failure has to remove it, and a
        // success has to replace it and not append to it.
        std::ofstream(path) << "earlier";
        server.Route("/body", c.reply);
        HttpRequest request = HttpRequest::GetToFile(server.Url("/body"), path, 5, cap);
        ASSERT_TRUE(WaitDone(request));
        // This holds for the success too: the body goes to the file and is not kept in memory as
        // well.
        EXPECT_TRUE(request.Bytes().empty());
        // The error is empty exactly when the file is kept, so a caller can trust either sign.
        EXPECT_EQ(request.Error().empty(), c.kept) << request.Error();
        EXPECT_EQ(std::filesystem::exists(path), c.kept);
        if (c.kept) {
            EXPECT_EQ(std::filesystem::file_size(path), cap);
        }
    }
    std::filesystem::remove(path);
    // The folder does not exist, so the file cannot be opened, and the error has to name that
    // local cause.
    HttpRequest nowhere = HttpRequest::GetToFile(server.Url("/body"), "/nonexistent-folder/x", 5, cap);
    ASSERT_TRUE(WaitDone(nowhere));
    EXPECT_NE(nowhere.Error().find("Cannot write"), std::string::npos) << nowhere.Error();
}

// A resumed file download: what the file held is continued when the server honours the range, rewritten
// when it ignores it, and kept for the next attempt when the answer is cut off.
TEST_F(HttpRequestTest, AResumedDownloadContinuesTheFileOnlyWhereTheServerAgrees) {
    const std::string path = ::testing::TempDir() + "bf-resume-" + std::to_string(::getpid());
    std::string body(4000, 'x');
    // The letters repeat every 23 bytes, so a part joined at the wrong place shows. Offset 0 holds
    // 'a', while offset 1500 holds 'f', as 1500 % 23 is 5.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 23);
    constexpr std::size_t cap = 10000;
    // This answer always starts at byte 1000, whatever was asked for. Added to a file of 1500
    // bytes it would repeat bytes 1000 to 1499, so it must not be appended.
    Reply otherRange = TestHttpServer::Status(206, body.substr(1000));
    otherRange.headers.emplace_back("Content-Range", "bytes 1000-3999/4000");
    struct Case {
        const char* what;
        std::string partial;  // the file before the request (nullopt-like: "<none>" for no file)
        Reply reply;
        std::string range;  // the Range header sent
        std::string error;  // a part of the error, "" for success
        std::string file;   // the file afterwards, "<none>" when removed
        // `resumedFrom` is the offset the server agreed to continue from, and 0 when it did not.
        // `transferred` counts this request's body bytes alone: 1500 + 2500 make the whole 4000.
        std::size_t resumedFrom, transferred;
        // True where another attempt may end differently: after a cut-off, a wrong range or a 416.
        // False after a success and after a 404.
        bool retryable;
    };
    // Only the file's size decides the range, so four bytes of junk ask for "bytes=4-". A file
    // that is already whole asks for "bytes=4000-", past the last byte; the 416 removes it, and a
    // retry starts from nothing. A 404 leaves the start in place.
    const Case cases[] = {
        {"no file yet", "<none>", TestHttpServer::Ok(body), "", "", body, 0, 4000, false},
        {"the range honoured", body.substr(0, 1500), TestHttpServer::Ok(body), "bytes=1500-", "", body, 1500,
         2500, false},
        {"the range ignored", body.substr(0, 1500), TestHttpServer::WithoutRanges(body), "bytes=1500-", "",
         body, 0, 4000, false},
        {"junk before a whole answer", "junk", TestHttpServer::WithoutRanges(body), "bytes=4-", "", body, 0,
         4000, false},
        {"cut off", "<none>", TestHttpServer::CutOff(body, 2000), "", "", body.substr(0, 2000), 0, 2000,
         true},
        {"another range than asked", body.substr(0, 1500), otherRange, "bytes=1500-", "another range",
         "<none>", 0, 0, true},
        {"the file is already whole", body, TestHttpServer::Ok(body), "bytes=4000-", "416", "<none>", 0, 0,
         true},
        {"a refusal keeps the start", body.substr(0, 1500), TestHttpServer::Status(404), "bytes=1500-", "404",
         body.substr(0, 1500), 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        if (c.partial != "<none>") std::ofstream(path, std::ios::binary) << c.partial;
        server.Route("/song.mp3", c.reply);
        HttpRequest request = HttpRequest::ResumeToFile(server.Url("/song.mp3"), path, 5, cap);
        ASSERT_TRUE(WaitDone(request));
        // With no file there is nothing to continue, so no Range header is expected, and the empty
        // string stands for that.
        EXPECT_EQ(server.LastHeader("/song.mp3", "Range"), c.range);
        // An empty `error` alone does not mean success: the cut-off case has one too and is told
        // apart by its partial file. It ends in the last branch, where any error text will do.
        if (c.error.empty() && c.file == body) {
            EXPECT_EQ(request.Error(), "");
        } else if (!c.error.empty()) {
            EXPECT_NE(request.Error().find(c.error), std::string::npos) << request.Error();
        } else {
            EXPECT_NE(request.Error(), "");
        }
        EXPECT_EQ(request.Retryable(), c.retryable) << request.Error();
        EXPECT_EQ(request.ResumedFrom(), c.resumedFrom);
        EXPECT_EQ(request.Transferred(), c.transferred);
        if (c.file == "<none>") {
            EXPECT_FALSE(std::filesystem::exists(path));
        } else {
            std::ifstream in(path, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.file);
        }
    }
    std::filesystem::remove(path);
}

TEST_F(HttpRequestTest, PostSendsBodyAndContentType) {
    // A 204 has no body and still counts as a success.
    server.Route("/collect", TestHttpServer::Status(204));
    HttpRequest request =
        HttpRequest::Post(server.Url("/collect"), R"([{"name":"play_song_12_Hard"}])", "application/json", 5);
    ASSERT_TRUE(WaitDone(request));
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(request.StatusCode(), 204);
    EXPECT_EQ(server.LastBody("/collect"), R"([{"name":"play_song_12_Hard"}])");
    EXPECT_EQ(server.LastHeader("/collect", "Content-Type"), "application/json");

    HttpRequest injected =
        HttpRequest::Post(server.Url("/collect"), "{}", "application/json\r\nX-Injected: 1", 5);
    // The line break in the content type is refused before anything is sent, so the request is
    // done without a wait, and the hit count below stays at the first post.
    ASSERT_TRUE(injected.IsDone());
    EXPECT_NE(injected.Error(), "");
    EXPECT_EQ(server.Hits("/collect"), 1);
}

TEST_F(HttpRequestTest, RouteSwappedBetweenRequestsAndEachFetchCounted) {
    server.Route("/ListSong.json", TestHttpServer::Ok("v1"));
    HttpRequest first = HttpRequest::Get(server.Url("/ListSong.json"), 5);
    ASSERT_TRUE(WaitDone(first));
    // Replaces the reply for the same path. The first request has finished and must keep its own
    // body.
    server.Route("/ListSong.json", TestHttpServer::Ok("v2"));
    HttpRequest second = HttpRequest::Get(server.Url("/ListSong.json"), 5);
    ASSERT_TRUE(WaitDone(second));
    EXPECT_EQ(first.Text(), "v1");
    EXPECT_EQ(second.Text(), "v2");
    // The count runs on across the swap, and 2 shows that the second fetch went to the server and
    // was not answered from a copy of the first.
    EXPECT_EQ(server.Hits("/ListSong.json"), 2);
}

TEST_F(HttpRequestTest, ParallelRequestsAllComplete) {
    std::vector<HttpRequest> requests;
    for (int i = 0; i < 8; ++i) {
        std::string path = "/song" + std::to_string(i) + ".mp3";
        // The sizes run from 20000 to 20007, one for each request, so a body delivered to the
        // wrong request would show.
        server.Route(path, TestHttpServer::Ok(std::string(20000 + i, 's'), "audio/mpeg"));
        requests.push_back(HttpRequest::Get(server.Url(path), 5));
    }
    // The waiting starts only after all eight requests have been issued, so they can overlap.
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(WaitDone(requests[i]));
        EXPECT_EQ(requests[i].Error(), "");
        EXPECT_EQ(requests[i].Bytes().size(), 20000u + i);
        EXPECT_EQ(server.Hits("/song" + std::to_string(i) + ".mp3"), 1);
    }
}

TEST_F(HttpRequestTest, AbortEndsAtOnceAndALateAnswerDoesNotReplaceIt) {
    server.Route("/held", TestHttpServer::Slow("late", TestHttpServer::kMaxWait));
    HttpRequest request = HttpRequest::Get(server.Url("/held"));
    // Aborts only after the server has the request, so this covers one in flight and not one that
    // never started.
    ASSERT_TRUE(TestHttpServer::PollUntil([&] { return server.Hits("/held") == 1; }));
    request.Abort();
    // Checked without a wait: Abort() itself makes the request done, while the server still holds
    // its answer.
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.Error(), "Aborted");
    server.Release();
    // A follow-up request proves the transfer thread has moved on; the aborted one stays aborted.
    server.Route("/after", TestHttpServer::Ok("fine"));
    HttpRequest after = HttpRequest::Get(server.Url("/after"), 5);
    ASSERT_TRUE(WaitDone(after));
    EXPECT_EQ(request.Error(), "Aborted");
    EXPECT_TRUE(request.Bytes().empty());
}

TEST_F(HttpRequestTest, DestroyingRequestsInFlightIsClean) {
    Reply stalled = TestHttpServer::Ok(std::string(100000, 'd'));
    // Half of the 100000 bytes arrive and the rest is held, which keeps these requests in the
    // middle of a body for as long as the test needs.
    stalled.stallAfter = 50000;
    server.Route("/stalled", stalled);
    server.Route("/held", TestHttpServer::Slow("late", TestHttpServer::kMaxWait));
    {
        // Destroyed mid-body, while waiting for headers, and before the transfer thread even saw them.
        std::vector<HttpRequest> midBody;
        for (int i = 0; i < 4; ++i) midBody.push_back(HttpRequest::Get(server.Url("/stalled")));
        // Progress above zero proves that body bytes have arrived; a hit on the server would only
        // prove that the request had.
        for (auto& r : midBody) ASSERT_TRUE(TestHttpServer::PollUntil([&] { return r.Progress() > 0; }));
        HttpRequest waiting = HttpRequest::Get(server.Url("/held"));
        ASSERT_TRUE(TestHttpServer::PollUntil([&] { return server.Hits("/held") == 1; }));
        // The returned request is a temporary that nobody keeps, so each one is destroyed at the
        // end of its own statement, right after it was issued.
        for (int i = 0; i < 8; ++i) HttpRequest::Get(server.Url("/held"));
    }
    // Released only after the block, so all the requests above were destroyed while their answers
    // were still held back.
    server.Release();
    server.Route("/after", TestHttpServer::Ok("fine"));
    // A request that succeeds now shows that transfers still work after the destroyed ones.
    HttpRequest after = HttpRequest::Get(server.Url("/after"), 5);
    ASSERT_TRUE(WaitDone(after));
    EXPECT_EQ(after.Text(), "fine");
}

TEST_F(HttpRequestTest, MovedRequestKeepsItsOutcomeAndTheMovedFromOneIsNoSuccess) {
    server.Route("/a", TestHttpServer::Ok("body"));
    HttpRequest original = HttpRequest::Get(server.Url("/a"), 5);
    // Moved right after it was issued and possibly still under way; the outcome has to arrive in
    // the new object.
    HttpRequest moved = std::move(original);
    ASSERT_TRUE(WaitDone(moved));
    EXPECT_EQ(moved.Text(), "body");
    // The emptied object counts as done, so a loop that polls it ends, and its error keeps the
    // caller from taking it for a success.
    EXPECT_TRUE(original.IsDone());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
    EXPECT_NE(original.Error(), "") << "an empty request is never a success";
}

}  // namespace
}  // namespace bf
