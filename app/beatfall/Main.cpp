// beatfall: the game's program. It runs the game scene in a window or headless; --demo runs the platform
// demo.
#include <iostream>
#include <string>
#include <vector>

#include "app/game/GameApp.h"
#include "app/game/GameOptions.h"
#include "platform/core/Log.h"
#include "platform/host/HostOptions.h"

namespace {
// Exit status for a command line that cannot be run.
constexpr int kUsageError = 2;
}  // namespace

int main(int argc, char** argv) {
    using namespace bf;
    std::vector<std::string> args(argv + 1, argv + argc);
    HostOptions hostOptions;
    GameOptions options;
    std::string error;
    if (!HostOptions::FromArgs(args, hostOptions, &error) || !GameOptions::FromArgs(args, options, &error)) {
        Log::Error(error);
        std::cerr << GameOptions::kUsage;
        return kUsageError;
    }
    if (options.help) {
        std::cout << GameOptions::kUsage;
        return 0;
    }
    return GameApp::Run(hostOptions, options);
}
