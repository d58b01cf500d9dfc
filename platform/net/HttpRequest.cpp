// HttpRequest: validates the request on the caller's thread, hands it to the transfer thread and reads the
// published outcome. See HttpWorker for the transfer itself.
#include "platform/net/HttpRequest.h"

#include "platform/net/HttpTransfer.h"
#include "platform/net/HttpWorker.h"

#include <algorithm>
#include <utility>

namespace bf {

namespace {

// ASCII only and independent of the locale, unlike std::tolower; bytes outside 'A'..'Z' come back
// unchanged.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Texts of different length are never equal, so "https" does not pass as "http", while "HTTP"
// does.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return Lower(x) == Lower(y); });
}

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
// count as a control character.
bool HasControlOrSpace(std::string_view s) {
    return std::ranges::any_of(s, [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

// "" when the URL may be requested, else why not. The scheme is checked here, before curl sees the URL, so a
// file path or another protocol is never opened.
std::string CheckUrl(std::string_view url) {
    if (HasControlOrSpace(url)) return "URL contains spaces or control characters";
    std::size_t colon = url.find(':');
    // The colon must follow at least one character, all of them legal in a scheme. "/tmp/a:b"
    // fails on its slash; "localhost:8080" passes as scheme "localhost" and is refused by the next
    // check.
    bool schemeShaped =
        colon != std::string_view::npos && colon > 0 && std::ranges::all_of(url.substr(0, colon), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                   c == '-' || c == '.';
        });
    if (!schemeShaped) return "Not an http or https URL";
    std::string_view scheme = url.substr(0, colon);
    if (!EqualsIgnoreCase(scheme, "http") && !EqualsIgnoreCase(scheme, "https")) {
        // Only the scheme is echoed: the rest of a URL may carry credentials.
        return "Unsupported URL scheme \"" + std::string(scheme.substr(0, 16)) + "\": only http and https";
    }
    if (!url.substr(colon + 1).starts_with("//") || url.size() == colon + 3) return "URL has no host";
    return "";
}

// Static, because Error() returns a reference and needs something that outlives the call while the
// transfer is still running.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

const std::vector<std::uint8_t>& EmptyBytes() {
    static const std::vector<std::uint8_t> empty;
    return empty;
}

// What a moved-from request reports: done, and not a success. Shared, so a move never allocates.
const std::shared_ptr<HttpTransfer>& DetachedTransfer() {
    static const std::shared_ptr<HttpTransfer> detached = [] {
        auto t = std::make_shared<HttpTransfer>();
        // Finished before anyone can hold it, so Abort() returns early on this shared object and
        // no moved-from request changes it for the others.
        t->Finish({.error = "No request"});
        return t;
    }();
    return detached;
}

std::shared_ptr<HttpTransfer> NewTransfer(std::string url, double timeoutSeconds, std::size_t maxBodyBytes) {
    auto t = std::make_shared<HttpTransfer>();
    t->url = std::move(url);
    t->timeoutSeconds = timeoutSeconds;
    t->maxBodyBytes = maxBodyBytes;
    return t;
}

}  // namespace

HttpRequest HttpRequest::Get(std::string url, double timeoutSeconds, std::size_t maxBodyBytes) {
    return Start(NewTransfer(std::move(url), timeoutSeconds, maxBodyBytes));
}

HttpRequest HttpRequest::GetToFile(std::string url, std::string path, double timeoutSeconds,
                                   std::size_t maxBodyBytes) {
    auto t = NewTransfer(std::move(url), timeoutSeconds, maxBodyBytes);
    t->bodyFile = std::move(path);
    return Start(std::move(t));
}

HttpRequest HttpRequest::ResumeToFile(std::string url, std::string path, double timeoutSeconds,
                                      std::size_t maxBodyBytes) {
    auto t = NewTransfer(std::move(url), timeoutSeconds, maxBodyBytes);
    t->bodyFile = std::move(path);
    t->resumeFile = true;
    return Start(std::move(t));
}

HttpRequest HttpRequest::Post(std::string url, std::string body, std::string contentType,
                              double timeoutSeconds, std::size_t maxBodyBytes) {
    auto t = std::make_shared<HttpTransfer>();
    t->url = std::move(url);
    t->post = true;
    t->body = std::move(body);
    t->contentType = std::move(contentType);
    t->timeoutSeconds = timeoutSeconds;
    t->maxBodyBytes = maxBodyBytes;
    return Start(std::move(t));
}

// Every factory ends here. A refused request never reaches the worker: it comes back already
// finished with its error, so callers handle it like a failed transfer.
HttpRequest HttpRequest::Start(std::shared_ptr<HttpTransfer> t) {
    std::string error = CheckUrl(t->url);
    // A line break in a header value would let the caller's text add headers of its own.
    if (error.empty() && t->post && (t->contentType.find_first_of("\r\n") != std::string::npos))
        error = "Content type contains a line break";
    if (!error.empty()) {
        t->Finish({.error = std::move(error)});
        return HttpRequest(std::move(t));
    }
    // Every field must be set by now, since the transfer thread may use the object from here on.
    // It is not moved, because the returned request needs it too.
    HttpWorker::Instance().Submit(t);
    return HttpRequest(std::move(t));
}

HttpRequest::HttpRequest(std::shared_ptr<HttpTransfer> transfer) : m_transfer(std::move(transfer)) {}

// The source is left with the detached transfer rather than null, so its accessors work without a
// null check.
HttpRequest::HttpRequest(HttpRequest&& other) noexcept
    : m_transfer(std::exchange(other.m_transfer, DetachedTransfer())) {}

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
    if (this != &other) {
        // The request being replaced is cancelled first; afterwards nothing here could reach it.
        // The self-check above keeps an object from aborting its own transfer.
        Abort();
        m_transfer = std::exchange(other.m_transfer, DetachedTransfer());
    }
    return *this;
}

// Dropping an unfinished request cancels it, so the caller must keep the object until IsDone().
HttpRequest::~HttpRequest() {
    Abort();
}

bool HttpRequest::IsDone() const {
    return m_transfer->IsDone();
}

void HttpRequest::Wait() const {
    m_transfer->WaitDone();
}

float HttpRequest::Progress() const {
    // Relaxed is enough: the number guards no other data, and a slightly old value does no harm.
    return m_transfer->progress.load(std::memory_order_relaxed);
}

// Also empty while running, so check IsDone() before reading it as success. The reference points
// into the transfer; copy the text if it must outlive the request.
const std::string& HttpRequest::Error() const {
    return IsDone() ? m_transfer->Result().error : EmptyText();
}

int HttpRequest::StatusCode() const {
    return IsDone() ? m_transfer->Result().status : 0;
}

// The first match wins when a header repeats. Nothing is returned both for a missing header and
// for a running request.
std::optional<std::string> HttpRequest::Header(std::string_view name) const {
    if (!IsDone()) return std::nullopt;
    for (const auto& [key, value] : m_transfer->Result().headers)
        if (EqualsIgnoreCase(key, name)) return value;
    return std::nullopt;
}

const std::vector<std::uint8_t>& HttpRequest::Bytes() const {
    return IsDone() ? m_transfer->Result().body : EmptyBytes();
}

bool HttpRequest::Retryable() const {
    return IsDone() && m_transfer->Result().retryable;
}

std::size_t HttpRequest::ResumedFrom() const {
    return IsDone() ? m_transfer->Result().resumedFrom : 0;
}

std::size_t HttpRequest::Transferred() const {
    return IsDone() ? m_transfer->Result().transferred : 0;
}

// A view of the bytes, not a copy, and not null-terminated: pass its size along.
std::string_view HttpRequest::Text() const {
    const auto& bytes = Bytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void HttpRequest::Abort() {
    if (!m_transfer || m_transfer->IsDone()) return;
    m_transfer->abortRequested.store(true, std::memory_order_relaxed);
    // The transfer may finish after the check above, so the result of Finish decides whether the
    // worker is woken.
    if (m_transfer->Finish({.error = "Aborted"})) HttpWorker::Instance().Wake();
}

}  // namespace bf
