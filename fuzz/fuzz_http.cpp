// HTTP response fuzz target: a loopback server answers every request with the fuzz input as the raw
// response (status line, headers, body, any bytes); the request must end, done, with either an error or a
// body within its cap, whatever came back.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "platform/net/HttpRequest.h"

namespace {

constexpr std::size_t kMaxBody = 64 * 1024;

std::mutex g_mutex;
std::string g_answer;
int g_port = 0;

void Serve(int listener) {
    for (;;) {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0) continue;
        // Read the request head, then answer and close: the close ends any body the answer left open.
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            head.append(buffer, static_cast<std::size_t>(n));
        }
        std::string answer;
        {
            std::lock_guard lock(g_mutex);
            answer = g_answer;
        }
        std::size_t sent = 0;
        while (sent < answer.size()) {
            const ssize_t n = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::shutdown(client, SHUT_RDWR);
        ::close(client);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bf::Log::SetQuiet(true);
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        std::abort();
    g_port = ntohs(address.sin_port);
    std::thread(Serve, listener).detach();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::lock_guard lock(g_mutex);
        g_answer.assign(reinterpret_cast<const char*>(data), size);
    }
    bf::HttpRequest request =
        bf::HttpRequest::Get("http://127.0.0.1:" + std::to_string(g_port) + "/x", 2.0, kMaxBody);
    const auto start = std::chrono::steady_clock::now();
    while (!request.IsDone()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) std::abort();  // hung
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (request.Error().empty() && request.Bytes().size() > kMaxBody) std::abort();
    if (request.Error().empty() && request.StatusCode() >= 400) std::abort();
    (void)request.Header("Retry-After");
    (void)request.Text();
    return 0;
}
