#include "app/game/GameApp.h"

#include <iostream>
#include <memory>
#include <random>

#include "app/demo/DemoScene.h"
#include "app/game/AutoPlayer.h"
#include "app/game/MatchDirector.h"
#include "app/game/MatchReporter.h"
#include "foundation/Profile.h"
#include "menus/VidoraAds.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/host/Host.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Vibration.h"
#include "platform/store/Files.h"
#include "platform/ui/UiSystem.h"
#include "scenes/GameScene.h"

namespace bf {

int GameApp::Run(const HostOptions& hostOptions, const GameOptions& options) {
    Random::Seed(options.seed ? *options.seed : std::random_device{}());
    Host host(hostOptions);
    if (!host.Ok()) return 1;
    Engine engine;
    UiSystem::Install(engine);
    if (options.demo) {
        DemoScene::Build(engine.ActiveScene());
        return host.Run(engine);
    }

    if (!options.dataDir.empty()) Files::SetDataDir(options.dataDir);
    VidoraAds::s_behaviour = options.ads;
    if (options.authoring) AnalyticsService::Default().SetAuthoring(true);
    if (options.skipTutorial && Profile::Tutorial() == 0) Profile::SetTutorial(1);

    GameScene::Register(engine);
    engine.LoadScene(std::string(GameScene::kName));

    AutoPlayer* bot = nullptr;
    std::unique_ptr<MatchReporter> reporter;
    GameObject& runner = engine.ActiveScene().CreateObject("CommandLine");
    if (options.autoplay) {
        bot = &runner.AddComponent<AutoPlayer>();
        bot->pattern = *options.autoplay;
        bot->revive = options.revive;
        reporter = std::make_unique<MatchReporter>(std::cout);
    }
    runner.AddComponent<MatchDirector>(options, bot);

    const int status = host.Run(engine);
    if (reporter) reporter->Finish();
    Vibration::Shutdown();
    return status;
}

}  // namespace bf
