// The ways a network or a server can misbehave, as loopback replies: the rows of every download's fault
// matrix (the catalogue, the remote configuration, a song's files, the song list's preview).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "tests/support/GzipBomb.h"
#include "tests/support/TestHttpServer.h"

namespace bf::test {

using namespace std::chrono_literals;

struct Fault {
    const char* name;
    // The misbehaving answer where `good` would have been right; `cap` is the target's size limit.
    std::function<TestHttpServer::Reply(const std::string& good, std::size_t cap)> reply;
};

inline const Fault kFaults[] = {
    {"TimeOut",
     [](const std::string& good, std::size_t) {
         TestHttpServer::Reply r = TestHttpServer::Slow(good, TestHttpServer::kMaxWait);
         r.stallAfter = 0;
         return r;
     }},
    {"Status500", [](const std::string& good, std::size_t) { return TestHttpServer::Status(500, good); }},
    {"Status429RetryAfter",
     [](const std::string& good, std::size_t) {
         TestHttpServer::Reply r = TestHttpServer::TooManyRequests("120");
         r.body = good;
         return r;
     }},
    {"ResetMidBody",
     [](const std::string& good, std::size_t) {
         TestHttpServer::Reply r = TestHttpServer::CutOff(good, good.size() / 2);
         r.chunked = true;
         return r;
     }},
    {"CutOffBody",
     [](const std::string& good, std::size_t) { return TestHttpServer::CutOff(good, good.size() / 2); }},
    {"OneByteASecond",
     [](const std::string& good, std::size_t) {
         TestHttpServer::Reply r = TestHttpServer::Ok(good);
         r.trickleChunk = 1;
         r.tricklePause = 1000ms;
         return r;
     }},
    {"HtmlWith200",
     [](const std::string&, std::size_t) {
         return TestHttpServer::Ok("<!DOCTYPE html><html><body><h1>Sign in to the network</h1></body></html>",
                                   "text/html");
     }},
    // The good content with trailing padding: readable if the cap were not kept.
    {"BodyOverTheCap",
     [](const std::string& good, std::size_t cap) {
         return TestHttpServer::Ok(good + std::string(cap + 1 - std::min(cap, good.size()), ' '));
     }},
    {"GzipBomb",
     [](const std::string&, std::size_t) {
         TestHttpServer::Reply r = TestHttpServer::Ok(test::GzipBomb(16u << 20));
         r.headers.emplace_back("Content-Encoding", "gzip");
         return r;
     }},
    {"RedirectToFile",
     [](const std::string&, std::size_t) { return TestHttpServer::Redirect("file:///etc/passwd"); }},
};

}  // namespace bf::test
