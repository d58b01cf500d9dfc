/*
 * Parses the command line of the content tool and runs one of two commands. Run picks Render or
 * Serve by the first argument, and both send a malformed command line to Usage, whose result they
 * return as the exit status. Serve blocks until the stop flag is set by RequestStop, then shuts
 * the server down and clears the flag.
 */
#include "content/ContentTool.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <thread>

#include "content/CatalogueWriter.h"
#include "content/ContentRenderer.h"
#include "platform/core/Log.h"
#include "platform/net/ContentServer.h"

namespace bf {

namespace {

// The only link between RequestStop and the waiting loop in Serve. A lock in a signal handler
// could deadlock with the code it interrupted.
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");

}  // namespace

void ContentTool::RequestStop() {
    g_stop.store(true);
}

// An empty problem prints the usage text alone. The fixed result 2 lets callers report and leave
// in one return statement.
int ContentTool::Usage(const std::string& problem) {
    if (!problem.empty()) Log::Error(problem);
    Log::Error("usage: beatfall-content render OUT_DIR [--base-url URL] [--wav]");
    Log::Error("       beatfall-content serve DIR [--port N]");
    return 2;
}

int ContentTool::Run(const std::vector<std::string>& args) {
    if (args.empty()) return Usage("");
    if (args[0] == "render") return Render(args);
    if (args[0] == "serve") return Serve(args);
    return Usage("unknown command: " + args[0]);
}

int ContentTool::Render(const std::vector<std::string>& args) {
    ContentRenderer::Options options;
    options.baseUrl = std::string(CatalogueWriter::kDefaultBaseUrl);
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--base-url") {
            // The increment steps onto the value and finds a missing one at the same time.
            // Whatever follows is taken as the URL, even if it begins with "--".
            if (++i == args.size()) return Usage("--base-url needs a URL");
            options.baseUrl = args[i];
        } else if (args[i] == "--wav") {
            options.wav = true;
        } else if (args[i].starts_with("--")) {
            return Usage("unknown option: " + args[i]);
        } else if (options.outDir.empty()) {
            options.outDir = args[i];
        } else {
            return Usage("more than one output folder given");
        }
    }
    if (options.outDir.empty()) return Usage("render needs an output folder");
    try {
        // Called only for its exception; the renderer normalises the URL again. Checking here
        // makes a bad URL a usage error with status 2 instead of a failed render with status 1.
        CatalogueWriter::NormaliseBaseUrl(options.baseUrl);
    } catch (const std::exception& e) {
        return Usage(e.what());
    }
    try {
        const auto started = std::chrono::steady_clock::now();
        ContentRenderer::Render(options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        char line[128];
        std::snprintf(line, sizeof line, "Content rendered in %.1f s", seconds);
        Log::Info(line);
        return 0;
    } catch (const std::exception& e) {
        Log::Error(std::string("Render failed: ") + e.what());
        return 1;
    }
}

int ContentTool::Serve(const std::vector<std::string>& args) {
    std::string dir;
    int port = kDefaultPort;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--port") {
            if (++i == args.size()) return Usage("--port needs a number");
            const std::string& text = args[i];
            // from_chars stops at the first character that does not fit, so the end must be
            // checked too: "80x" parses as 80 but is refused. "70000" fits an int and fails on the
            // range instead.
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
            if (ec != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
                return Usage("bad port: " + text);
            }
        } else if (args[i].starts_with("--")) {
            return Usage("unknown option: " + args[i]);
        } else if (dir.empty()) {
            dir = args[i];
        } else {
            return Usage("more than one folder given");
        }
    }
    if (dir.empty()) return Usage("serve needs a folder");
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        Log::Error("Not a folder: " + dir);
        return 1;
    }
    ContentServer server;
    if (!server.Start(dir, port)) return 1;  // the server logged why
    // stdout carries only the address, for scripts and tests that start the tool on port 0.
    std::printf("%s\n", server.BaseUrl().c_str());
    // Output to a pipe is usually buffered in full, so without the flush a waiting script would
    // not see the address while the server runs.
    std::fflush(stdout);
    Log::Info("Serving " + dir + " at " + server.BaseUrl());
    while (!g_stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The handler only sets the flag, so the shutdown itself happens here, on the thread that
    // started the server, within about one 50 ms sleep.
    server.Stop();
    Log::Info("Server stopped");
    // Cleared so that a later Serve in the same process does not end at once.
    g_stop.store(false);
    return 0;
}

}  // namespace bf
