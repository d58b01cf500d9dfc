// GameApp: the game program: it applies the command line (data folder, seed, advertising behaviour, tutorial
// skip, authoring, catalogue and remote configuration servers — the bundled one unless told otherwise),
// starts in the start-up scene, which goes on to the scene "Game", adds the bot and the match director when
// asked, runs the host's main loop and writes the run's report. The platform demo stays reachable with
// --demo.
#pragma once

#include "app/game/GameOptions.h"
#include "platform/host/HostOptions.h"

namespace bf {

class GameApp {
  public:
    // The process exit status.
    static int Run(const HostOptions& hostOptions, const GameOptions& options);
};

}  // namespace bf
