/*
 * Writes a request built from the caller's strings to a blocking IPv4 socket, collects the answer
 * until the peer closes, and splits it at the first blank line. A failure to open, connect or send
 * returns the default Response, so its status stays 0, and an opened socket is closed on each of
 * these paths.
 */
#include "tests/support/RawHttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace bf {

RawHttpClient::Response RawHttpClient::Request(int port, const std::string& method,
                                               const std::string& target) {
    Response response;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return response;
    timeval timeout{.tv_sec = 5, .tv_usec = 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return response;
    }
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                          "\r\nConnection: close\r\n" +
                          (method == "GET" || method == "HEAD" ? "" : "Content-Length: 0\r\n") + "\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        ::close(fd);
        return response;
    }
    std::string raw;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // 0 means the peer closed; a negative value is an error or the five-second timeout. Either
        // way the bytes received so far are still parsed.
        if (n <= 0) break;
        raw.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);

    std::size_t end = raw.find("\r\n\r\n");
    if (end == std::string::npos) return response;
    response.head = raw.substr(0, end);
    response.body = raw.substr(end + 4);
    // In "HTTP/1.1 404 Not Found" the first space is at index 8; atoi reads from index 9 and stops
    // after 404.
    std::size_t space = response.head.find(' ');
    if (response.head.starts_with("HTTP/") && space != std::string::npos)
        response.status = std::atoi(response.head.c_str() + space + 1);
    return response;
}

}  // namespace bf
