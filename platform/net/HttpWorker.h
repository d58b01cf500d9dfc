// HttpWorker: the one background thread that carries out every HttpRequest over a shared curl multi handle,
// so connections are reused and the main thread never waits on the network. Created on first use; curl's
// global state is initialised with it, exactly once, before any other thread can reach curl.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace bf {

class HttpTransfer;

class HttpWorker {
  public:
    static HttpWorker& Instance();

    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;
    ~HttpWorker();

    void Submit(std::shared_ptr<HttpTransfer> transfer);
    // Makes the thread look at its transfers now (after an abort), instead of at its next network event.
    void Wake();

  private:
    struct Active;

    HttpWorker();
    void Run();
    void StartPending();
    void DropAborted();
    void CollectFinished();
    void Complete(Active& active, CURLcode result);
    void Remove(Active& active);

    CURLM* m_multi = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    bool m_stopping = false;
    std::vector<std::shared_ptr<HttpTransfer>> m_pending;
    std::vector<std::unique_ptr<Active>> m_active;
};

}  // namespace bf
