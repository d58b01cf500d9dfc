// ContentServer: path resolution and file answers over cpp-httplib. httplib has already percent-decoded the
// request path, so "%2e%2e" and "%2f" arrive here as "." and "/" and are judged like their plain forms.
#include "platform/net/ContentServer.h"

#include "platform/core/Log.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

namespace bf {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHost = "127.0.0.1";

std::string ContentTypeOf(const fs::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".json") return "application/json";
    if (ext == ".mp3") return "audio/mpeg";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

// True when `inner` lies inside `root`; both canonical.
bool IsWithin(const fs::path& root, const fs::path& inner) {
    auto [r, i] = std::mismatch(root.begin(), root.end(), inner.begin(), inner.end());
    return r == root.end();
}

enum class Resolution { Found, Missing, Refused };

// Maps a decoded request path onto a file under root. Every segment must be a plain name: "." and "..",
// empty segments ("//", an absolute path after the first slash), back-slashes and NUL bytes are refused
// outright rather than normalised, and the final canonical path must still lie under root.
Resolution Resolve(const fs::path& root, std::string_view requestPath, fs::path& file) {
    if (!requestPath.starts_with('/')) return Resolution::Refused;
    fs::path relative;
    std::string_view rest = requestPath.substr(1);
    while (true) {
        std::size_t slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        bool last = slash == std::string_view::npos;
        if (segment.empty()) {
            if (last) return Resolution::Missing;  // "/" or "dir/": no listings
            return Resolution::Refused;
        }
        if (segment == "." || segment == ".." ||
            segment.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
            return Resolution::Refused;
        relative /= fs::path(std::string(segment));
        if (last) break;
        rest = rest.substr(slash + 1);
    }
    std::error_code ec;
    fs::path candidate = root / relative;
    if (!fs::is_regular_file(candidate, ec)) return Resolution::Missing;
    fs::path real = fs::canonical(candidate, ec);
    if (ec) return Resolution::Missing;
    if (!IsWithin(root, real)) return Resolution::Refused;
    file = real;
    return Resolution::Found;
}

std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

void ServeFile(const fs::path& root, const httplib::Request& req, httplib::Response& res) {
    fs::path file;
    switch (Resolve(root, req.path, file)) {
        case Resolution::Refused:
            res.status = 403;
            res.set_content("Forbidden", "text/plain");
            return;
        case Resolution::Missing:
            res.status = 404;
            res.set_content("Not Found", "text/plain");
            return;
        case Resolution::Found:
            break;
    }
    auto data = ReadFile(file);
    if (!data) {
        res.status = 500;
        res.set_content("Cannot read file", "text/plain");
        return;
    }
    res.status = 200;
    // Typed by the name asked for, not by where a link inside the folder points.
    res.set_content(*data, ContentTypeOf(fs::path(req.path)));
}

// Address reuse lets a restart bind through TIME_WAIT; port sharing is left off (httplib turns it on), so a
// second server on a taken port fails instead of silently splitting the requests.
void ExclusiveSocketOptions(socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

void RefuseMethod(const httplib::Request&, httplib::Response& res) {
    res.status = 405;
    res.set_header("Allow", "GET, HEAD");
    res.set_content("Method Not Allowed", "text/plain");
}

}  // namespace

struct ContentServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
};

ContentServer::ContentServer() : m_impl(std::make_unique<Impl>()) {}

ContentServer::~ContentServer() {
    Stop();
}

bool ContentServer::Start(const std::string& dir, int port) {
    if (m_impl->server) {
        Log::Error("Content server already running on port " + std::to_string(m_impl->port));
        return false;
    }
    std::error_code ec;
    fs::path root = fs::canonical(dir, ec);
    if (ec || !fs::is_directory(root, ec)) {
        Log::Error("Content folder not found: " + dir);
        return false;
    }
    auto server = std::make_unique<httplib::Server>();
    // HEAD is answered by the GET handler without a body.
    server->Get(".*",
                [root](const httplib::Request& req, httplib::Response& res) { ServeFile(root, req, res); });
    server->Post(".*", RefuseMethod);
    server->Put(".*", RefuseMethod);
    server->Patch(".*", RefuseMethod);
    server->Delete(".*", RefuseMethod);
    server->Options(".*", RefuseMethod);
    // One request per connection: Stop() would otherwise wait out the keep-alive time of every idle client.
    server->set_keep_alive_max_count(1);
    server->set_socket_options(ExclusiveSocketOptions);

    int bound = 0;
    if (port == 0) {
        bound = server->bind_to_any_port(kHost);
    } else if (server->bind_to_port(kHost, port)) {
        bound = port;
    }
    if (bound <= 0) {
        Log::Error("Content server cannot listen on port " + std::to_string(port));
        return false;
    }
    m_impl->port = bound;
    m_impl->server = std::move(server);
    // The socket already listens, so requests made from here on queue until the loop accepts them.
    m_impl->thread = std::thread([s = m_impl->server.get()] { s->listen_after_bind(); });
    // httplib's stop() does nothing until the accept loop has begun, so a Stop() right after Start() would
    // leave the thread in accept() for good; wait for the loop (it begins within microseconds).
    for (int i = 0; i < 5000 && !m_impl->server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Log::Info("Content server on " + BaseUrl() + " serving " + root.string());
    return true;
}

void ContentServer::Stop() {
    if (!m_impl->server) return;
    m_impl->server->stop();
    if (m_impl->thread.joinable()) m_impl->thread.join();
    m_impl->server.reset();
    m_impl->port = 0;
}

bool ContentServer::IsRunning() const {
    return m_impl->server != nullptr;
}

int ContentServer::Port() const {
    return m_impl->port;
}

std::string ContentServer::BaseUrl() const {
    return m_impl->server ? "http://" + std::string(kHost) + ":" + std::to_string(m_impl->port) : "";
}

}  // namespace bf
