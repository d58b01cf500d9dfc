// TestHttpServer: a loopback HTTP server with scripted routes for tests of everything that downloads. Each
// route answers with a Reply: a body and status, optionally late, trickled, stalled halfway or cut off before
// its Content-Length. Routes can be replaced between requests, and the server counts the requests per path.
// Every wait is bounded (at most kMaxWait) and ends early on Release() or when the server stops, so a test
// that gives up never leaves a server thread sleeping.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bf {

class TestHttpServer {
  public:
    static constexpr std::chrono::milliseconds kMaxWait{5000};

    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
        std::vector<std::pair<std::string, std::string>> headers;
        // Wait before the status line and headers.
        std::chrono::milliseconds delay{0};
        // Send the body in pieces of this size with a pause after each (0: all at once).
        std::size_t trickleChunk = 0;
        std::chrono::milliseconds tricklePause{0};
        // Send this many body bytes, then wait (until Release() or kMaxWait), then the rest.
        std::optional<std::size_t> stallAfter;
        // Declare body.size() as Content-Length but send only this many bytes, then close the connection.
        std::optional<std::size_t> cutOffAfter;
        // No Content-Length: chunked transfer encoding.
        bool chunked = false;
        // Answer a Range request with the whole body (200), as servers without range support do.
        bool ignoreRange = false;
    };

    static Reply Ok(std::string body, std::string contentType = "application/octet-stream");
    static Reply Status(int status, std::string body = "");
    static Reply Slow(std::string body, std::chrono::milliseconds delay);
    static Reply TooManyRequests(std::string retryAfter);
    static Reply CutOff(std::string body, std::size_t sentBytes);
    static Reply WithoutRanges(std::string body);
    static Reply Redirect(std::string location, int status = 302);

    // Starts on 127.0.0.1 on a free port.
    TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;
    ~TestHttpServer();

    // Sets or replaces the answer for an exact path; unknown paths answer 404.
    void Route(const std::string& path, Reply reply);

    int Port() const { return m_port; }
    std::string BaseUrl() const;
    std::string Url(const std::string& path) const { return BaseUrl() + path; }

    // Requests received for this path so far (any method), counted when they arrive.
    int Hits(const std::string& path) const;
    int TotalHits() const;
    // Body and a header of the latest request for this path ("" when none).
    std::string LastBody(const std::string& path) const;
    std::string LastHeader(const std::string& path, const std::string& name) const;

    // Ends every current and future delay and stall at once.
    void Release();

    // Polls done() like a frame loop (about 1 ms apart) until it holds; false when `bound` ran out first. The
    // bound only guards against a hang; tests assert on the outcome, never on how long it took.
    static bool PollUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds bound = std::chrono::milliseconds(10000));

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_port = 0;
};

}  // namespace bf
