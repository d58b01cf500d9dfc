// HttpTransfer: the state one request shares between its handle on the main thread and the transfer thread.
// The thread owns everything until it publishes the outcome; after `done` is set nobody writes it again, so
// the main thread reads the outcome without locks. Aborting and finishing race for the same Finish(), the
// first one wins and the other result is dropped.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace bf {

class HttpTransfer {
  public:
    struct Outcome {
        int status = 0;
        std::string error;
        std::vector<std::pair<std::string, std::string>> headers;
        std::vector<std::uint8_t> body;
        // Worth another attempt: the transfer failed or timed out, the body was cut off, or the server was
        // busy (5xx, 408, 429). No connection at all, a refusal (other 4xx), the size cap or a local write
        // error is not.
        bool retryable = false;
        // Where this answer's body starts in the file: the honoured range, 0 for a whole body.
        std::size_t resumedFrom = 0;
        // Body bytes that arrived in this request.
        std::size_t transferred = 0;
    };

    // What to send; fixed before the transfer thread sees it.
    std::string url;
    bool post = false;
    std::string body;
    std::string contentType;
    double timeoutSeconds = 0;
    std::size_t maxBodyBytes = 0;
    // When set, the body goes into this file instead of memory; the file is left only after a success.
    std::string bodyFile;
    // With bodyFile: continue the file from its end by a range request, and keep what arrived on failure.
    bool resumeFile = false;

    std::atomic<bool> abortRequested{false};
    std::atomic<float> progress{0.0f};

    bool IsDone() const { return m_done.load(std::memory_order_acquire); }
    // Blocks until IsDone().
    void WaitDone() const { m_done.wait(false, std::memory_order_acquire); }
    // Valid only once IsDone().
    const Outcome& Result() const { return m_outcome; }

    // Publishes the outcome unless another one was published first; false when this one was dropped.
    bool Finish(Outcome outcome) {
        std::lock_guard lock(m_finishMutex);
        if (m_done.load(std::memory_order_relaxed)) return false;
        m_outcome = std::move(outcome);
        progress.store(1.0f, std::memory_order_relaxed);
        m_done.store(true, std::memory_order_release);
        m_done.notify_all();
        return true;
    }

  private:
    std::mutex m_finishMutex;
    std::atomic<bool> m_done{false};
    Outcome m_outcome;
};

}  // namespace bf
