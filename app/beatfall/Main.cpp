// beatfall: the game's program. For now it runs the platform demo scene in a window or headless.
#include <charconv>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "app/demo/DemoScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/host/Host.h"
#include "platform/ui/UiSystem.h"

namespace {

constexpr const char* kUsage =
    "usage: beatfall [--headless] [--size WxH] [--frames N] [--screenshot FILE [--screenshot-frame N]] "
    "[--seed N]\n";

// Exit status for a command line that cannot be run.
constexpr int kUsageError = 2;

bool ParseSeed(const std::string& text, std::uint64_t& seed) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, seed);
    return ec == std::errc() && ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace bf;
    std::vector<std::string> args(argv + 1, argv + argc);
    HostOptions options;
    std::string error;
    if (!HostOptions::FromArgs(args, options, &error)) {
        Log::Error(error);
        std::cerr << kUsage;
        return kUsageError;
    }
    std::uint64_t seed = std::random_device{}();
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (args[i] == "--seed" && i + 1 < args.size() && ParseSeed(args[i + 1], seed)) {
            ++i;
            continue;
        }
        Log::Error(args[i] == "--seed" ? "--seed expects a whole number >= 0" : "Unknown option " + args[i]);
        std::cerr << kUsage;
        return kUsageError;
    }
    Random::Seed(seed);

    Host host(options);
    if (!host.Ok()) return 1;
    Engine engine;
    UiSystem::Install(engine);
    DemoScene::Build(engine.ActiveScene());
    return host.Run(engine);
}
