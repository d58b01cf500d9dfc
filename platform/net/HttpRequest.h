// HttpRequest: one HTTP GET (or POST) carried out on a background thread. The main thread starts it, polls
// IsDone() once per frame (a single atomic load, cheap enough to await on) and then reads the outcome:
// Error() is "" on success, a readable text otherwise. A status of 400 and above, a time-out, a body cut off
// before its Content-Length and a body over the size cap are all errors, and an errored request holds no
// body, so a half-received or error-page body can never be mistaken for content. Only http and https are
// reached, also through redirects; any other URL fails at once without touching the network or the file
// system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

class HttpTransfer;

class HttpRequest {
  public:
    static constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{64} * 1024 * 1024;

    // timeoutSeconds bounds the whole request, from connecting to the last byte; 0 waits without limit.
    static HttpRequest Get(std::string url, double timeoutSeconds = 0,
                           std::size_t maxBodyBytes = kDefaultMaxBodyBytes);
    // The same, with the body written into the file at `path` as it arrives (created or replaced) instead of
    // held in memory: for answers too large to hold. The file is there only after a success; after any error
    // (the cap included) it is removed. Bytes() stays empty.
    static HttpRequest GetToFile(std::string url, std::string path, double timeoutSeconds = 0,
                                 std::size_t maxBodyBytes = kDefaultMaxBodyBytes);
    // Like GetToFile, but continues the file at `path` from where it ends (a range request) and keeps what
    // arrived when the request fails, so a later call goes on from there. A server that ignores the range
    // (200 instead of 206) rewrites the file from the start; one that refuses it (416) or answers another
    // range leaves no file. `maxBodyBytes` caps the whole file.
    static HttpRequest ResumeToFile(std::string url, std::string path, double timeoutSeconds = 0,
                                    std::size_t maxBodyBytes = kDefaultMaxBodyBytes);
    static HttpRequest Post(std::string url, std::string body, std::string contentType,
                            double timeoutSeconds = 0, std::size_t maxBodyBytes = kDefaultMaxBodyBytes);

    HttpRequest(HttpRequest&& other) noexcept;
    HttpRequest& operator=(HttpRequest&& other) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    // Cancels a request still in flight; the transfer is dropped in the background.
    ~HttpRequest();

    bool IsDone() const;
    // Blocks the calling thread until the request is done: for a worker that takes the answer straight on.
    void Wait() const;
    // 0..1 by Content-Length while receiving; 0 while the length is unknown; 1 once done.
    float Progress() const;
    // The readers below answer for a finished request; before that they are empty.
    // "" on success, else what went wrong ("HTTP/1.1 500 Internal Server Error", a time-out, ...).
    const std::string& Error() const;
    // The final HTTP status, 0 when no response arrived.
    int StatusCode() const;
    // A header of the final response, by case-insensitive name.
    std::optional<std::string> Header(std::string_view name) const;
    const std::vector<std::uint8_t>& Bytes() const;
    // After an error: whether trying again may succeed (network, cut-off, a busy server).
    bool Retryable() const;
    // Of a file download: the offset the server resumed from (0: from the start), and the body bytes that
    // arrived in this request.
    std::size_t ResumedFrom() const;
    std::size_t Transferred() const;
    // The body as UTF-8 text; a view into Bytes(), valid while this request lives.
    std::string_view Text() const;

    // Ends the request now: it is done with the error "Aborted" and holds no body.
    void Abort();

  private:
    explicit HttpRequest(std::shared_ptr<HttpTransfer> transfer);
    static HttpRequest Start(std::shared_ptr<HttpTransfer> transfer);

    std::shared_ptr<HttpTransfer> m_transfer;
};

}  // namespace bf
