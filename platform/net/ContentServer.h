// ContentServer: serves one content folder read-only over HTTP on 127.0.0.1, from a background thread. The
// game runs it over its bundled content so the catalogue and song downloads take the same road as a real
// server; the content tool runs it on a fixed port. GET and HEAD only; request paths are resolved strictly
// inside the folder (no "..", no encoded escapes, no symbolic links leading out).
#pragma once

#include <memory>
#include <string>

namespace bf {

class ContentServer {
  public:
    ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;
    ~ContentServer();

    // Serves dir on the port (0 picks a free one). False, with an error log line, when the folder does not
    // exist, the port cannot be bound or a server is already running.
    bool Start(const std::string& dir, int port = 0);
    void Stop();

    bool IsRunning() const;
    int Port() const;             // 0 when not running
    std::string BaseUrl() const;  // "http://127.0.0.1:N", "" when not running

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace bf
