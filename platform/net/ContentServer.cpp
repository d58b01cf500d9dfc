// ContentServer: path resolution and file answers, served by one thread that polls every connection. Each
// connection has a deadline for its whole request head and for silence in between, so a client that trickles
// a header line every few seconds, or opens a request and never finishes it, holds nothing for long; and each
// client address may hold only a few connections at once, so one client cannot take them all (a new one
// pushes out that client's oldest unfinished request). Request paths
// are percent-decoded before they are judged, so "%2e%2e" and "%2f" are judged like their plain forms.
#include "platform/net/ContentServer.h"

#include "platform/core/Log.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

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

// Read in blocks into room for the whole file and a head: byte by byte, and copied again into the answer, a
// catalogue of tens of megabytes kept its client waiting for the first byte far longer than the transfer.
std::optional<std::string> ReadFile(const fs::path& file, std::size_t headRoom) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    std::string data;
    if (!ec) data.reserve(static_cast<std::size_t>(size) + headRoom);
    char block[64 * 1024];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        data.append(block, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return data;
}

// Percent-decodes a request path; a '%' not followed by two hex digits stays as it is.
std::string DecodePath(std::string_view path) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size()) {
            const int hi = hex(path[i + 1]), lo = hex(path[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += path[i];
    }
    return out;
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        default:
            return "Internal Server Error";
    }
}

std::string Response(int status, const std::string& type, const std::string& body, bool withBody,
                     const char* extraHeader = nullptr) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    out += "Content-Type: " + type + "\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (extraHeader) out += std::string(extraHeader) + "\r\n";
    // One request per connection: nothing idles on a kept-alive socket.
    out += "Connection: close\r\n\r\n";
    if (withBody) out += body;
    return out;
}

std::string Plain(int status, bool withBody = true, const char* extraHeader = nullptr) {
    return Response(status, "text/plain", Reason(status), withBody, extraHeader);
}

// The answer to a complete request head.
std::string Answer(const fs::path& root, std::string_view head) {
    const std::size_t lineEnd = head.find_first_of("\r\n");
    const std::string_view line = head.substr(0, lineEnd);
    const std::size_t sp1 = line.find(' ');
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || !line.substr(sp2 + 1).starts_with("HTTP/")) return Plain(400);
    const std::string_view method = line.substr(0, sp1);
    std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const bool head_only = method == "HEAD";
    if (method != "GET" && !head_only) {
        for (std::string_view known : {"POST", "PUT", "PATCH", "DELETE", "OPTIONS"}) {
            if (method == known) return Plain(405, true, "Allow: GET, HEAD");
        }
        return Plain(400);
    }
    if (const std::size_t query = target.find_first_of("?#"); query != std::string_view::npos)
        target = target.substr(0, query);
    fs::path file;
    switch (Resolve(root, DecodePath(target), file)) {
        case Resolution::Refused:
            return Plain(403, !head_only);
        case Resolution::Missing:
            return Plain(404, !head_only);
        case Resolution::Found:
            break;
    }
    constexpr std::size_t kHeadRoom = 512;
    auto data = ReadFile(file, kHeadRoom);
    if (!data) return Response(500, "text/plain", "Cannot read file", !head_only);
    // Typed by the name asked for, not by where a link inside the folder points.
    const std::string start = Response(200, ContentTypeOf(fs::path(std::string(target))), *data, false);
    if (head_only) return start;
    // The head goes in front of the body in the body's own room.
    data->insert(0, start);
    return std::move(*data);
}

using Clock = std::chrono::steady_clock;

struct Connection {
    int fd = -1;
    std::uint32_t peer = 0;  // the client's IPv4 address
    std::string in;          // the request head so far
    std::string out;         // the answer, once there is one
    std::size_t sent = 0;
    Clock::time_point opened;
    Clock::time_point lastProgress;
};

void SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

struct ContentServer::Impl {
    fs::path root;
    Limits limits;
    int listenFd = -1;
    int wakeRead = -1, wakeWrite = -1;
    std::thread thread;
    int port = 0;
    bool running = false;
    std::atomic<long> refused{0};

    void Loop();
    void Accept(std::vector<Connection>& connections, std::map<std::uint32_t, int>& perPeer);
};

void ContentServer::Impl::Accept(std::vector<Connection>& connections,
                                 std::map<std::uint32_t, int>& perPeer) {
    // Everything waiting in the backlog, so a burst does not wait a poll round per connection.
    while (true) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        const int fd = ::accept(listenFd, reinterpret_cast<sockaddr*>(&address), &length);
        if (fd < 0) return;
        const std::uint32_t peer = address.sin_addr.s_addr;
        // Over a limit, the oldest connection still sending its request head (of this client, or of anyone
        // when the server is full) makes room: a client flooding slow requests pushes out its own, while a
        // request that arrives whole is answered. With none to push out, the newcomer is told to come back.
        const bool full = static_cast<int>(connections.size()) >= limits.maxConnections;
        if (full || perPeer[peer] >= limits.perClient) {
            Connection* oldest = nullptr;
            for (Connection& c : connections) {
                if (c.fd < 0 || !c.out.empty() || (!full && c.peer != peer)) continue;
                if (!oldest || c.opened < oldest->opened) oldest = &c;
            }
            if (!oldest) {
                const std::string busy = Plain(503);
                [[maybe_unused]] const auto n =
                    ::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                ::close(fd);
                ++refused;
                continue;
            }
            const std::string late = Plain(408);
            [[maybe_unused]] const auto n =
                ::send(oldest->fd, late.data(), late.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            ::close(oldest->fd);
            oldest->fd = -1;
            if (--perPeer[oldest->peer] <= 0) perPeer.erase(oldest->peer);
            ++refused;
        }
        SetNonBlocking(fd);
        ++perPeer[peer];
        const auto now = Clock::now();
        connections.push_back(Connection{fd, peer, {}, {}, 0, now, now});
    }
}

void ContentServer::Impl::Loop() {
    std::vector<Connection> connections;
    std::map<std::uint32_t, int> perPeer;
    std::vector<pollfd> fds;
    const auto head = std::chrono::duration<double>(limits.headSeconds);
    const auto idle = std::chrono::duration<double>(limits.idleSeconds);
    while (true) {
        fds.clear();
        fds.push_back({wakeRead, POLLIN, 0});
        fds.push_back({listenFd, POLLIN, 0});
        for (const Connection& c : connections)
            fds.push_back({c.fd, c.out.empty() ? short(POLLIN) : short(POLLOUT), 0});
        // Wake at least every 100 ms to close connections past their deadlines.
        if (::poll(fds.data(), fds.size(), 100) < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) break;  // Stop()
        if (fds[1].revents & POLLIN) Accept(connections, perPeer);

        const auto now = Clock::now();
        // Only the connections polled this round have events; those accepted just now come after them.
        const std::size_t polled = fds.size() - 2;
        for (std::size_t i = 0; i < connections.size(); ++i) {
            Connection& c = connections[i];
            if (c.fd < 0) continue;  // pushed out by a newcomer
            const short events = i < polled ? fds[i + 2].revents : 0;
            bool close = false;
            if (c.out.empty()) {
                if (events & (POLLIN | POLLHUP | POLLERR)) {
                    char buffer[4096];
                    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
                    if (n > 0) {
                        c.in.append(buffer, static_cast<std::size_t>(n));
                        c.lastProgress = now;
                        std::size_t end = c.in.find("\r\n\r\n");
                        if (end == std::string::npos) end = c.in.find("\n\n");
                        if (end != std::string::npos) {
                            c.out = Answer(root, std::string_view(c.in).substr(0, end));
                        } else if (c.in.size() > limits.maxHeadBytes) {
                            c.out = Plain(431);
                        }
                    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                        close = true;
                    }
                }
                // A head that trickles in, or stops, is cut off: its deadline counts from the connection.
                if (!close && c.out.empty() && (now - c.opened > head || now - c.lastProgress > idle))
                    c.out = Plain(408);
                if (!c.out.empty()) c.lastProgress = now;
            } else if (events & (POLLOUT | POLLHUP | POLLERR)) {
                const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
                if (n > 0) {
                    c.sent += static_cast<std::size_t>(n);
                    c.lastProgress = now;
                    close = c.sent == c.out.size();
                } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    close = true;
                }
            }
            // A client that stops reading its answer is dropped after the same silence.
            if (!c.out.empty() && now - c.lastProgress > idle) close = true;
            if (close) {
                ::close(c.fd);
                if (--perPeer[c.peer] <= 0) perPeer.erase(c.peer);
                c.fd = -1;
            }
        }
        std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
    }
    for (const Connection& c : connections) ::close(c.fd);
}

ContentServer::ContentServer() : m_impl(std::make_unique<Impl>()) {}

ContentServer::~ContentServer() {
    Stop();
}

void ContentServer::SetLimits(const Limits& limits) {
    m_impl->limits = limits;
}

bool ContentServer::Start(const std::string& dir, int port) {
    if (m_impl->running) {
        Log::Error("Content server already running on port " + std::to_string(m_impl->port));
        return false;
    }
    std::error_code ec;
    fs::path root = fs::canonical(dir, ec);
    if (ec || !fs::is_directory(root, ec)) {
        Log::Error("Content folder not found: " + dir);
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Address reuse lets a restart bind through TIME_WAIT; port sharing stays off, so a second server on a
    // taken port fails instead of silently splitting the requests.
    int yes = 1;
    if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, kHost, &address.sin_addr);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 1024) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        Log::Error("Content server cannot listen on port " + std::to_string(port));
        return false;
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(fd);
        Log::Error("Content server cannot start its thread");
        return false;
    }
    SetNonBlocking(fd);
    m_impl->root = root;
    m_impl->listenFd = fd;
    m_impl->wakeRead = wake[0];
    m_impl->wakeWrite = wake[1];
    m_impl->port = ntohs(address.sin_port);
    m_impl->refused = 0;
    m_impl->running = true;
    // The socket already listens, so requests made from here on queue until the loop accepts them.
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->Loop(); });
    Log::Info("Content server on " + BaseUrl() + " serving " + root.string());
    return true;
}

void ContentServer::Stop() {
    if (!m_impl->running) return;
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(m_impl->wakeWrite, &byte, 1);
    if (m_impl->thread.joinable()) m_impl->thread.join();
    for (int* fd : {&m_impl->listenFd, &m_impl->wakeRead, &m_impl->wakeWrite}) {
        ::close(*fd);
        *fd = -1;
    }
    if (const long refused = m_impl->refused; refused > 0)
        Log::Info("Content server dropped or refused " + std::to_string(refused) +
                  " connection(s) over its limits");
    m_impl->running = false;
    m_impl->port = 0;
}

bool ContentServer::IsRunning() const {
    return m_impl->running;
}

int ContentServer::Port() const {
    return m_impl->port;
}

std::string ContentServer::BaseUrl() const {
    return m_impl->running ? "http://" + std::string(kHost) + ":" + std::to_string(m_impl->port) : "";
}

}  // namespace bf
