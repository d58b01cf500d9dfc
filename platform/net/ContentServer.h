// ContentServer: serves one content folder read-only over HTTP on 127.0.0.1, from a background thread. The
// game runs it over its bundled content so the catalogue and song downloads take the same road as a real
// server; the content tool runs it on a fixed port. GET and HEAD only, one request per connection; request
// paths are resolved strictly inside the folder (no "..", no encoded escapes, no symbolic links leading
// out). Slow or stalled clients are cut off by read time-outs, and each client address may hold only a few
// connections, so a normal request is answered whatever other clients do.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace bf {

class ContentServer {
  public:
    struct Limits {
        double headSeconds = 10;    // the whole request head must arrive within this
        double idleSeconds = 5;     // silence allowed while reading a request or writing its answer
        int perClient = 16;         // connections one client address may hold at once
        int maxConnections = 1000;  // in all
        std::size_t maxHeadBytes = 8192;
    };

    ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;
    ~ContentServer();

    // Serves dir on the port (0 picks a free one). False, with an error log line, when the folder does not
    // exist, the port cannot be bound or a server is already running.
    bool Start(const std::string& dir, int port = 0);
    // Applies from the next Start.
    void SetLimits(const Limits& limits);
    void Stop();

    bool IsRunning() const;
    int Port() const;             // 0 when not running
    std::string BaseUrl() const;  // "http://127.0.0.1:N", "" when not running

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace bf
