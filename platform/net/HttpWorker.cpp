// The transfer thread: starts submitted transfers, drops aborted ones, lets curl move bytes and publishes
// each finished transfer's outcome. Response bodies of error statuses are discarded as they arrive, and the
// size cap is enforced while receiving (Content-Length may be absent or wrong), so an oversized body is never
// held.
#include "platform/net/HttpWorker.h"

#include "platform/net/HttpTransfer.h"

#include <pthread.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace bf {

namespace {

constexpr long kMaxRedirects = 8;
// Upper bound of one wait for network events; aborts and submissions wake the thread earlier.
constexpr int kPollMilliseconds = 1000;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

struct HttpWorker::Active {
    std::shared_ptr<HttpTransfer> transfer;
    CURL* easy = nullptr;
    curl_slist* requestHeaders = nullptr;
    std::string statusLine;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;
    std::FILE* file = nullptr;  // the body's file, when it goes to one
    bool fileKept = false;
    bool fileFailed = false;
    bool fileSettled = false;  // kept or removed by Complete; nothing for Remove to do
    std::size_t received = 0;
    // A resumed file: its length when the request started, whether the first body byte has placed the
    // answer (appended after a 206, from the start otherwise), and the offset the answer starts at.
    std::size_t fileLength = 0;
    bool placed = false;
    std::size_t base = 0;
    bool rangeRefused = false;
    bool overCap = false;
    char errorText[CURL_ERROR_SIZE] = {};

    long ResponseCode() const {
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
        auto& a = *static_cast<Active*>(self);
        std::string_view line = Trim(std::string_view(data, size * count));
        if (line.starts_with("HTTP/")) {
            // Every response (redirect, 100 Continue) starts over; only the last one's headers count.
            a.statusLine = line;
            a.headers.clear();
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            a.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        }
        return size * count;
    }

    std::optional<std::string_view> FindHeader(std::string_view name) const {
        for (const auto& [key, value] : headers)
            if (key.size() == name.size() &&
                std::equal(key.begin(), key.end(), name.begin(), [](char x, char y) {
                    return std::tolower(static_cast<unsigned char>(x)) ==
                           std::tolower(static_cast<unsigned char>(y));
                }))
                return std::string_view(value);
        return std::nullopt;
    }

    // Where the answer goes in a resumed file; false when it is a range other than the one asked for.
    bool Place() {
        placed = true;
        // A part of the file is known by its Content-Range, whatever the status says.
        const auto range = FindHeader("Content-Range");
        if (fileLength > 0 && (ResponseCode() == 206 || (range && !range->starts_with("bytes 0-")))) {
            const std::string expected = "bytes " + std::to_string(fileLength) + "-";
            if (!range || !range->starts_with(expected)) {
                rangeRefused = true;
                return false;
            }
            if (std::fseek(file, 0, SEEK_END) != 0) return !(fileFailed = true);
            base = received = fileLength;
            return true;
        }
        // The whole body: what the file held is dropped.
        if (std::fflush(file) != 0 || ::ftruncate(::fileno(file), 0) != 0 ||
            std::fseek(file, 0, SEEK_SET) != 0)
            return !(fileFailed = true);
        base = received = 0;
        return true;
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
        auto& a = *static_cast<Active*>(self);
        std::size_t n = size * count;
        if (a.ResponseCode() >= 400) return n;  // an error page is not content
        if (a.file && a.transfer->resumeFile && !a.placed && !a.Place()) return 0;
        if (n > a.transfer->maxBodyBytes - a.received) {
            a.overCap = true;
            return 0;  // curl stops with a write error
        }
        if (a.file) {
            if (std::fwrite(data, 1, n, a.file) != n) {
                a.fileFailed = true;
                return 0;
            }
        } else {
            a.body.insert(a.body.end(), data, data + n);
        }
        a.received += n;
        curl_off_t length = -1;
        curl_easy_getinfo(a.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0) {
            double ratio = static_cast<double>(a.received) / static_cast<double>(length + a.base);
            a.transfer->progress.store(static_cast<float>(std::min(ratio, 1.0)), std::memory_order_relaxed);
        }
        return n;
    }
};

HttpWorker& HttpWorker::Instance() {
    static HttpWorker worker;
    return worker;
}

HttpWorker::HttpWorker() {
    // Runs once, under the static's initialisation guard, before any transfer thread exists.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_multi = curl_multi_init();
    m_thread = std::thread([this] { Run(); });
}

HttpWorker::~HttpWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    curl_multi_wakeup(m_multi);
    m_thread.join();
    for (auto& p : m_pending) p->Finish({.error = "Aborted"});
    for (auto& a : m_active) {
        a->transfer->Finish({.error = "Aborted"});
        Remove(*a);
    }
    curl_multi_cleanup(m_multi);
    curl_global_cleanup();
}

void HttpWorker::Submit(std::shared_ptr<HttpTransfer> transfer) {
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(transfer));
    }
    curl_multi_wakeup(m_multi);
}

void HttpWorker::Wake() {
    curl_multi_wakeup(m_multi);
}

void HttpWorker::Run() {
    // A peer that closes early must surface as a curl error, never as a process-wide SIGPIPE.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) return;
        }
        StartPending();
        DropAborted();
        int running = 0;
        curl_multi_perform(m_multi, &running);
        CollectFinished();
        curl_multi_poll(m_multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
}

void HttpWorker::StartPending() {
    std::vector<std::shared_ptr<HttpTransfer>> pending;
    {
        std::lock_guard lock(m_mutex);
        pending.swap(m_pending);
    }
    for (auto& transfer : pending) {
        if (transfer->IsDone()) continue;  // aborted before it started
        auto a = std::make_unique<Active>();
        a->transfer = std::move(transfer);
        HttpTransfer& t = *a->transfer;
        a->easy = curl_easy_init();
        if (!a->easy) {
            t.Finish({.error = "Could not create an HTTP transfer"});
            continue;
        }
        if (!t.bodyFile.empty() && t.resumeFile) {
            a->file = std::fopen(t.bodyFile.c_str(), "r+b");
            if (!a->file && errno == ENOENT) a->file = std::fopen(t.bodyFile.c_str(), "w+b");
            if (a->file && std::fseek(a->file, 0, SEEK_END) == 0) {
                const long length = std::ftell(a->file);
                a->fileLength = length > 0 ? static_cast<std::size_t>(length) : 0;
                // A leftover at or over the cap is no start to build on.
                if (a->fileLength >= t.maxBodyBytes) a->fileLength = 0;
            }
            if (!a->file) {
                t.Finish({.error = "Cannot write " + t.bodyFile + ": " + std::strerror(errno)});
                Remove(*a);
                continue;
            }
        } else if (!t.bodyFile.empty()) {
            a->file = std::fopen(t.bodyFile.c_str(), "wb");
            if (!a->file) {
                t.Finish({.error = "Cannot write " + t.bodyFile + ": " + std::strerror(errno)});
                Remove(*a);
                continue;
            }
        }
        CURL* e = a->easy;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, a.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, a->errorText);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // Checked before the request is made; this is the second line of defence, and the one that also
        // holds for redirects.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(t.maxBodyBytes - a->fileLength));
        // A plain Range header, not curl's resume: a server that ignores it (200) is fine, the body is whole.
        const std::string range = std::to_string(a->fileLength) + "-";
        if (a->fileLength > 0) curl_easy_setopt(e, CURLOPT_RANGE, range.c_str());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Active::OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, a.get());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Active::OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, a.get());
        if (t.timeoutSeconds > 0) {
            // Clamped so an absurd time-out cannot overflow the conversion; a day is "no limit" in practice.
            long ms = std::lround(std::clamp(t.timeoutSeconds * 1000.0, 1.0, 86400000.0));
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
        }
        if (t.post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
            std::string type = "Content-Type: " + t.contentType;
            a->requestHeaders = curl_slist_append(a->requestHeaders, type.c_str());
            // No 100-continue round trip: servers that ignore it would cost a second per post.
            a->requestHeaders = curl_slist_append(a->requestHeaders, "Expect:");
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, a->requestHeaders);
        }
        if (curl_multi_add_handle(m_multi, e) != CURLM_OK) {
            t.Finish({.error = "Could not start the HTTP transfer"});
            Remove(*a);
            continue;
        }
        m_active.push_back(std::move(a));
    }
}

void HttpWorker::DropAborted() {
    std::erase_if(m_active, [this](std::unique_ptr<Active>& a) {
        if (!a->transfer->abortRequested.load(std::memory_order_relaxed)) return false;
        Remove(*a);
        return true;
    });
}

void HttpWorker::CollectFinished() {
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURLcode result = msg->data.result;
        void* self = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &self);
        auto it = std::find_if(m_active.begin(), m_active.end(),
                               [self](const std::unique_ptr<Active>& a) { return a.get() == self; });
        if (it == m_active.end()) continue;
        Complete(**it, result);
        Remove(**it);
        m_active.erase(it);
    }
}

void HttpWorker::Complete(Active& a, CURLcode result) {
    HttpTransfer::Outcome outcome;
    long code = a.ResponseCode();
    outcome.status = static_cast<int>(code);
    outcome.headers = std::move(a.headers);
    // An empty answer never reached OnBody: it still replaces what the file held.
    if (a.file && a.transfer->resumeFile && !a.placed && result == CURLE_OK && code < 400) a.Place();
    if (a.file && result == CURLE_OK && code < 400 && !a.rangeRefused) {
        // Kept only once every byte is down on disk.
        const bool written = std::fflush(a.file) == 0 && ::fsync(::fileno(a.file)) == 0;
        const bool closed = std::fclose(a.file) == 0;
        a.file = nullptr;
        a.fileKept = written && closed;
        if (!a.fileKept) a.fileFailed = true;
    }
    outcome.resumedFrom = a.base;
    outcome.transferred = a.received - a.base;
    bool keepPartial = a.transfer->resumeFile;
    if (a.fileFailed) {
        outcome.error = "Cannot write " + a.transfer->bodyFile;
        keepPartial = false;
    } else if (a.overCap || result == CURLE_FILESIZE_EXCEEDED) {
        outcome.error = "Response body larger than " + std::to_string(a.transfer->maxBodyBytes) + " bytes";
        keepPartial = false;
    } else if (a.rangeRefused || code == 416) {
        // The file is not what the server holds now: the next attempt starts from zero.
        outcome.error = a.rangeRefused ? "Server answered another range than asked" : a.statusLine;
        outcome.retryable = true;
        keepPartial = false;
    } else if (result != CURLE_OK) {
        outcome.error = a.errorText[0] ? a.errorText : curl_easy_strerror(result);
        // No way to the server at all is being offline, not a flaky transfer: the caller's fallback is due
        // now.
        outcome.retryable = result != CURLE_COULDNT_CONNECT && result != CURLE_COULDNT_RESOLVE_HOST &&
                            result != CURLE_COULDNT_RESOLVE_PROXY;
    } else if (code >= 400) {
        outcome.error = a.statusLine.empty() ? "HTTP " + std::to_string(code) : a.statusLine;
        outcome.retryable = code >= 500 || code == 408 || code == 429;
    } else {
        outcome.body = std::move(a.body);
    }
    if (!outcome.error.empty() && !a.transfer->bodyFile.empty()) {
        // Gone before anyone hears of the failure, unless it is the start of a resumed download.
        if (a.file) std::fclose(a.file);
        a.file = nullptr;
        if (!keepPartial) std::remove(a.transfer->bodyFile.c_str());
    }
    a.fileSettled = true;
    a.transfer->Finish(std::move(outcome));
}

void HttpWorker::Remove(Active& a) {
    if (a.easy) {
        curl_multi_remove_handle(m_multi, a.easy);
        curl_easy_cleanup(a.easy);
        a.easy = nullptr;
    }
    curl_slist_free_all(a.requestHeaders);
    a.requestHeaders = nullptr;
    if (a.file) {
        std::fclose(a.file);
        a.file = nullptr;
    }
    if (!a.transfer->bodyFile.empty() && !a.fileSettled && !a.transfer->resumeFile)
        std::remove(a.transfer->bodyFile.c_str());
}

}  // namespace bf
