// RawHttpClient: sends one request exactly as written to a loopback port and returns the answer. Real clients
// normalise paths ("/a/../b" becomes "/b") before sending, so traversal and method checks of a server can
// only be tested with bytes that no client would rewrite.
#pragma once

#include <string>

namespace bf {

class RawHttpClient {
  public:
    struct Response {
        int status = 0;    // 0 when no parseable answer arrived
        std::string head;  // status line and headers
        std::string body;
    };

    // Sends "METHOD target HTTP/1.1" with Host and "Connection: close" and reads until the server closes.
    // Reads give up after a few seconds of silence.
    static Response Request(int port, const std::string& method, const std::string& target);
};

}  // namespace bf
