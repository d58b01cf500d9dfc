// beatfall: the game's program. It runs the game scene in a window or headless; --demo runs the platform
// demo.
#include <malloc.h>

#include <csignal>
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
    // Past a file-size limit a write fails (EFBIG) and the stores handle it as a full disk, rather than the
    // game dying of SIGXFSZ mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
    // Large pixel buffers come and go as texture variants are made and dropped. With the default dynamic
    // threshold they end up on the heap once one is freed, where they fragment it and are never given back;
    // a fixed threshold keeps each in its own mapping, returned when it goes. Two arenas are plenty for the
    // few workers, where one per thread would each keep their own high-water mark.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 2);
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
