// TestHttpServer over cpp-httplib. Scripted bodies go out through a content provider that writes one piece
// per call, which is where trickling, stalling and cutting off happen; a provider that returns false makes
// httplib drop the connection, which is exactly the cut-off a client must notice.
#include "tests/support/TestHttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <thread>

namespace bf {

namespace {

// Runs a real HTTP server on a loopback port and answers each path with the Reply a test has set
// for it. Route stores the reply; a server thread records the request, copies the reply, sits out
// its delay and sends the body whole or piece by piece. One mutex guards the routes, the records
// and the two flags, as the test and several handlers use them at once. Every pause goes through
// Impl::Wait, so Release and the destructor can end it early.
struct Received {
    std::string body;
    httplib::Headers headers;
};

}  // namespace

struct TestHttpServer::Impl {
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable wake;
    // Never set back to false, so after Release later waits return at once too.
    bool released = false;
    bool stopping = false;
    std::map<std::string, Reply> routes;
    std::map<std::string, int> hits;
    // Holds the latest request for each path; a repeated request overwrites the one before.
    std::map<std::string, Received> last;

    // Waits at most kMaxWait, and not at all for zero or less. The flags are checked under the
    // lock before sleeping, so a release that came first is not missed. It takes the mutex itself,
    // so a caller must not hold it.
    void Wait(std::chrono::milliseconds duration) {
        if (duration.count() <= 0) return;
        std::unique_lock lock(mutex);
        wake.wait_for(lock, std::min(duration, kMaxWait), [this] { return released || stopping; });
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        Reply reply;
        {
            std::lock_guard lock(mutex);
            // Counted before the lookup, so requests for unknown paths show up in Hits as well.
            ++hits[req.path];
            last[req.path] = {req.body, req.headers};
            auto it = routes.find(req.path);
            if (it == routes.end()) {
                res.status = 404;
                res.set_content("no such route", "text/plain");
                return;
            }
            // Copied so that the lock can go before any waiting; a later Route leaves this answer
            // unchanged.
            reply = it->second;
        }
        Wait(reply.delay);
        // A plain success is left to httplib, which makes it 206 (or 416) for a Range request.
        if (reply.status != 200 || reply.ignoreRange) res.status = reply.status;
        for (const auto& [name, value] : reply.headers) res.set_header(name, value);

        // httplib answers ranges of a sized body itself; a chunked body it sends whole.
        if (reply.ignoreRange) reply.chunked = true;
        // The stall and cut-off positions are optional values, so a position of 0 still counts as
        // set and acts before the first byte.
        bool scripted = reply.trickleChunk > 0 || reply.stallAfter || reply.cutOffAfter || reply.chunked;
        if (!scripted) {
            res.set_content(reply.body, reply.contentType);
            return;
        }
        // Shared because the provider is copied and called once for each piece, and the stall must
        // happen a single time across those calls.
        auto stalled = std::make_shared<bool>(false);
        // Holds its own copy of the reply, as the body is sent after Handle has returned. With 10
        // bytes, a trickle of 4 and a cut-off at 6 it sends bytes 0 to 3, then 4 and 5, and drops
        // the connection on the third call.
        auto piece = [this, reply, stalled](std::size_t offset, httplib::DataSink& sink) {
            const std::string& body = reply.body;
            if (reply.stallAfter && offset >= *reply.stallAfter && !*stalled) {
                *stalled = true;
                Wait(kMaxWait);
            }
            // Tested before the end of the body, so a chunked body cut off at its full length
            // still goes without its closing chunk.
            if (reply.cutOffAfter && offset >= *reply.cutOffAfter) return false;
            if (offset >= body.size()) {
                sink.done();
                return true;
            }
            std::size_t end = body.size();
            if (reply.trickleChunk > 0) end = std::min(end, offset + reply.trickleChunk);
            // Ends the piece at the stall position so that the next call begins there: with 10
            // bytes and a stall at 3, three bytes go out, then the pause, then seven.
            if (reply.stallAfter && !*stalled && offset < *reply.stallAfter)
                end = std::min(end, *reply.stallAfter);
            if (reply.cutOffAfter) end = std::min(end, *reply.cutOffAfter);
            if (!sink.write(body.data() + offset, end - offset)) return false;
            if (reply.trickleChunk > 0) Wait(reply.tricklePause);
            return true;
        };
        if (reply.chunked) {
            res.set_chunked_content_provider(reply.contentType, piece);
        } else {
            // The full size is announced even when the body will be cut off, so the client can
            // tell that bytes are missing.
            res.set_content_provider(reply.body.size(), reply.contentType,
                                     [piece](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         return piece(offset, sink);
                                     });
        }
    }
};

TestHttpServer::Reply TestHttpServer::Ok(std::string body, std::string contentType) {
    Reply r;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

TestHttpServer::Reply TestHttpServer::Status(int status, std::string body) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = "text/plain";
    return r;
}

// The delay passes before the headers go out, and Wait shortens it to kMaxWait.
TestHttpServer::Reply TestHttpServer::Slow(std::string body, std::chrono::milliseconds delay) {
    Reply r = Ok(std::move(body));
    r.delay = delay;
    return r;
}

TestHttpServer::Reply TestHttpServer::TooManyRequests(std::string retryAfter) {
    Reply r = Status(429, "slow down");
    r.headers.emplace_back("Retry-After", std::move(retryAfter));
    return r;
}

TestHttpServer::Reply TestHttpServer::CutOff(std::string body, std::size_t sentBytes) {
    Reply r = Ok(std::move(body));
    r.cutOffAfter = sentBytes;
    return r;
}

// Handle turns this into a chunked reply with its status set outright, so a Range request gets the
// whole body.
TestHttpServer::Reply TestHttpServer::WithoutRanges(std::string body) {
    Reply r = Ok(std::move(body));
    r.ignoreRange = true;
    return r;
}

TestHttpServer::Reply TestHttpServer::Redirect(std::string location, int status) {
    Reply r = Status(status);
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

TestHttpServer::TestHttpServer() : m_impl(std::make_unique<Impl>()) {
    auto handler = [impl = m_impl.get()](const httplib::Request& req, httplib::Response& res) {
        impl->Handle(req, res);
    };
    auto& s = m_impl->server;
    s.Get(".*", handler);
    s.Post(".*", handler);
    s.Put(".*", handler);
    s.Delete(".*", handler);
    // One request per connection, so stopping never waits out an idle keep-alive connection.
    s.set_keep_alive_max_count(1);
    // Enough handler threads that a test holding several stalled requests never starves the rest.
    s.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // The system picks a free port. Binding happens before the thread starts, so the port is known
    // as soon as the constructor returns.
    m_port = s.bind_to_any_port("127.0.0.1");
    // Without a port no thread is started, which is why the destructor checks joinable.
    if (m_port <= 0) return;
    m_impl->thread = std::thread([&s] { s.listen_after_bind(); });
    // stop() is ignored until the accept loop runs; wait for it so a short test cannot leave it blocked.
    for (int i = 0; i < 5000 && !s.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The flag is set and the waiting handlers woken before the join, which would otherwise last until
// their pauses ran out.
TestHttpServer::~TestHttpServer() {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
    }
    m_impl->wake.notify_all();
    m_impl->server.stop();
    if (m_impl->thread.joinable()) m_impl->thread.join();
}

// Replaces an earlier reply for the same path and may be called while the server is running.
void TestHttpServer::Route(const std::string& path, Reply reply) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes[path] = std::move(reply);
}

std::string TestHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

int TestHttpServer::Hits(const std::string& path) const {
    std::lock_guard lock(m_impl->mutex);
    auto it = m_impl->hits.find(path);
    return it == m_impl->hits.end() ? 0 : it->second;
}

int TestHttpServer::TotalHits() const {
    std::lock_guard lock(m_impl->mutex);
    int total = 0;
    for (const auto& [path, count] : m_impl->hits) total += count;
    return total;
}

// Gives an empty string both for a path never requested and for a request without a body; Hits
// tells them apart.
std::string TestHttpServer::LastBody(const std::string& path) const {
    std::lock_guard lock(m_impl->mutex);
    auto it = m_impl->last.find(path);
    return it == m_impl->last.end() ? "" : it->second.body;
}

std::string TestHttpServer::LastHeader(const std::string& path, const std::string& name) const {
    std::lock_guard lock(m_impl->mutex);
    auto it = m_impl->last.find(path);
    if (it == m_impl->last.end()) return "";
    auto h = it->second.headers.find(name);
    return h == it->second.headers.end() ? "" : h->second;
}

// Checks the condition before the deadline, so it is tried at least once even with a bound of
// zero.
bool TestHttpServer::PollUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Ends delays, stalls and trickle pauses alike. A stalled body then goes on from where it stopped.
void TestHttpServer::Release() {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->released = true;
    }
    m_impl->wake.notify_all();
}

}  // namespace bf
