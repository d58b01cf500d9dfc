#include "app/game/GameApp.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/demo/DemoScene.h"
#include "app/game/AutoPlayer.h"
#include "app/game/BotSteps.h"
#include "app/game/MatchDirector.h"
#include "app/game/MatchReporter.h"
#include "app/game/Replay.h"
#include "app/game/ReplayRecorder.h"
#include "app/game/ShopBot.h"
#include "app/game/SimulatedInterruptions.h"
#include "catalogue/ListSong.h"
#include "catalogue/RemoteData.h"
#include "foundation/Profile.h"
#include "foundation/Storage.h"
#include "menus/GameHud.h"
#include "menus/UI.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/host/Host.h"
#include "platform/net/ContentServer.h"
#include "platform/services/AdsService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/Vibration.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/Files.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "scenes/GameScene.h"
#include "scenes/GameSounds.h"
#include "scenes/SceneAssets.h"
#include "scenes/StartupScene.h"
#include "screens/UINotify.h"

namespace bf {

namespace {
constexpr int kExitError = 1;

// The catalogue and the remote configuration: the --server given, or the bundled content served on a free
// loopback port (the server must outlive the engine, whose downloads may still be in flight at the end).
bool PointAtServer(const GameOptions& options, ContentServer& bundled) {
    std::string server = options.server;
    if (server.empty()) {
        const std::string folder = std::string(BF_CONTENT_DIR) + "/server";
        if (!bundled.Start(folder)) {
            Log::Error("The bundled songs cannot be served from " + folder);
            return false;
        }
        server = bundled.BaseUrl();
    }
    RemoteData::SetCatalogueServer(server);
    while (!server.empty() && server.back() == '/') server.pop_back();
    RemoteConfigService::Default().SetUrl(options.remoteConfig.empty() ? server + "/config/remote.json"
                                                                       : options.remoteConfig);
    return true;
}

// Crash trials: BEATFALL_KILL_AT="set:PREFIX" dies by SIGKILL as a preference whose key starts with PREFIX
// is written, "commit:PREFIX" inside the commit just before its statement. Unset in normal runs.
void InstallKillHook() {
    const char* spec = std::getenv("BEATFALL_KILL_AT");
    if (!spec) return;
    const std::string text(spec);
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return;
    const Prefs::WritePoint point =
        text.substr(0, colon) == "commit" ? Prefs::WritePoint::AtStatement : Prefs::WritePoint::AtSet;
    Prefs::SetWriteHook([point, prefix = text.substr(colon + 1)](std::string_view key, Prefs::WritePoint at) {
        if (at == point && key.starts_with(prefix)) std::raise(SIGKILL);
    });
}

// --play: a key the catalogue does not have ends the run; the bot finds the others in the song list.
void CheckSong(const ListSong& songs, const std::string& key) {
    if (std::ranges::find(songs.songs, key, &Song::key) != songs.songs.end()) return;
    Log::Error("No song \"" + ListSong::ToAscii(key) + "\" in the catalogue (" +
               std::to_string(songs.songs.size()) + " songs)");
    Host::RequestQuit(kExitError);
}

// A replay plays on a copy of the player's preferences in a folder of its own, removed afterwards: the match
// it plays again pays nothing into the real profile.
struct ReplayProfile {
    std::filesystem::path dir;
    explicit ReplayProfile(const std::string& fromDataDir) {
        namespace fs = std::filesystem;
        std::error_code ec;
        dir = fs::temp_directory_path(ec) / ("beatfall-replay-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir, ec);
        const fs::path from = fromDataDir.empty() ? fs::path(Files::DataDir()) : fs::path(fromDataDir);
        for (const char* name : {"prefs.sqlite3", "prefs.sqlite3-wal"})
            if (fs::exists(from / name, ec)) fs::copy_file(from / name, dir / name, ec);
    }
    ~ReplayProfile() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The replay's match, as the command line would have asked for it.
void TakeReplayOptions(const Replay& replay, GameOptions& options) {
    options.autoplay = replay.pattern;
    options.revive = replay.revive;
    options.mode = replay.mode;
    options.matches = 1;
    options.skipTutorial = true;
    if (!replay.testAudio.empty()) {
        if (options.testAudio.empty()) {
            options.testAudio = replay.testAudio;
            options.testChart = replay.testChart;
        }
    } else {
        options.play = replay.song;
    }
}
}  // namespace

int GameApp::Run(const HostOptions& hostOptions, const GameOptions& asked) {
    const auto launched = std::chrono::steady_clock::now();
    GameOptions options = asked;
    std::optional<Replay> replay;
    std::unique_ptr<ReplayProfile> replayProfile;
    if (!options.replay.empty()) {
        std::string error;
        replay = Replay::Load(options.replay, error);
        if (!replay) {
            Log::Error("Cannot replay " + options.replay + ": " + error);
            return kExitError;
        }
        TakeReplayOptions(*replay, options);
        replayProfile = std::make_unique<ReplayProfile>(options.dataDir);
        options.dataDir = replayProfile->dir.string();
    }
    Random::Seed(options.seed ? *options.seed : std::random_device{}());
    // The scenes fit their camera, backgrounds and canvas to any screen shape, so the window is all screen.
    HostOptions windowOptions = hostOptions;
    windowOptions.letterbox = false;
    // The data folder's tidy-up and the preferences' first open (their creation on a first run) go on a
    // worker while the window opens; nothing touches either before it is done.
    std::future<void> storage;
    std::unique_ptr<DataFolderLock> lock;
    if (!options.demo) {
        if (!options.dataDir.empty()) Files::SetDataDir(options.dataDir);
        // Two games on one folder would each write back their own profile over the other's.
        lock = std::make_unique<DataFolderLock>(Files::DataDir());
        if (lock->HeldElsewhere()) {
            Log::Error("The data folder " + Files::DataDir() + " is in use by another running game" +
                       (lock->Holder() > 0 ? " (process " + std::to_string(lock->Holder()) + ")" : "") +
                       "; close it first, or start with another --data-dir");
            return kExitError;
        }
        if (!lock->Problem().empty())
            Log::Info("The data folder cannot be locked (" + lock->Problem() + "); going on without");
        storage = std::async(std::launch::async, [] {
            // A run killed mid-write leaves its temporary beside the file it was replacing.
            for (const std::string& folder : {Files::DataDir(), Storage::Path()}) {
                if (const int swept = Files::SweepTemporaries(folder); swept > 0)
                    Log::Info("Removed " + std::to_string(swept) + " unfinished write(s) from " + folder);
            }
            Profile::Tutorial();  // the first read opens the store, creating it on a first run
        });
    }
    Host host(windowOptions);
    if (!host.Ok()) return 1;
    // Both outlive the engine: its scenes and downloads refer to them to the end.
    ContentServer bundled;
    // Without a network and a copy of an earlier run, the songs installed with the game are the list.
    ListSong songs(ListSong::Bundled(std::string(BF_CONTENT_DIR) + "/server/SongData"));
    Engine engine;
    UiSystem::Install(engine);
    if (options.demo) {
        DemoScene::Build(engine.ActiveScene());
        return host.Run(engine);
    }

    storage.get();
    InstallKillHook();
    AdsService::SetMode(options.ads);
    if (options.authoring) AnalyticsService::Default().SetAuthoring(true);
    if (options.skipTutorial && Profile::Tutorial() == 0) Profile::SetTutorial(1);
    if (replay) {
        // What moves the gun, as it was when the match was recorded (on the profile's copy).
        Profile::SetSensitive(replay->sensitivity);
        Profile::SetLatency(replay->latency);
        Profile::SetGunUnlocked(replay->gun, true);
        Profile::SetCurrentGunSelected(replay->gun);
        Profile::SetTileUnlocked(replay->tile, true);
        Profile::SetCurrentTileSelected(replay->tile);
    }
    if (!PointAtServer(options, bundled)) return kExitError;

    // Wall time of every frame from the one that builds the Game scene on, logged in one line once the
    // menu has run a while: the start-up benchmark reads it.
    struct FrameTimes {
        std::chrono::steady_clock::time_point frameStart;
        bool recording = false;
        std::vector<double> ms;
        double worst = 0;  // from the first menu frame to the end of the run
        long counted = 0;
    } frameTimes;
    if (options.frameTimes) {
        engine.AddHook(FramePhase::Input, [&frameTimes] {
            const auto now = std::chrono::steady_clock::now();
            if (frameTimes.recording && frameTimes.ms.size() < 300) {
                frameTimes.ms.push_back(
                    std::chrono::duration<double, std::milli>(now - frameTimes.frameStart).count());
                if (frameTimes.ms.size() == 300) {
                    std::string line = "Frame times (ms) after the Game scene:";
                    for (double v : frameTimes.ms) line += " " + std::to_string(v);
                    Log::Info(line);
                }
            }
            // The build frame and the first menu frame are reported apart, above.
            if (frameTimes.recording && ++frameTimes.counted > 2) {
                frameTimes.worst =
                    std::max(frameTimes.worst,
                             std::chrono::duration<double, std::milli>(now - frameTimes.frameStart).count());
            }
            frameTimes.frameStart = now;
        });
    }

    // Start-up scene → logo → catalogue → "Game"; headless runs take the same road. The Game scene's
    // warm-up song, the drawn pictures and the synthesised sounds are made on workers meanwhile.
    GameSounds::PrepareTutorialSong();
    SceneAssets::Prepare();
    // However the run ends, the asset worker is done before the engine and the statics go.
    struct AssetsDone {
        ~AssetsDone() { SceneAssets::Finish(); }
    } assetsDone;
    StartupScene::Register(engine, songs);
    engine.RegisterScene(std::string(GameScene::kName), [&](Scene& scene) {
        GameScene::Build(scene, &songs);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - launched;
        Log::Info("Game scene loaded " + std::to_string(took.count()) + " s after launch, at frame " +
                  std::to_string(Time::FrameCount()));
        frameTimes.recording = options.frameTimes;
        // This run plays from a catalogue it could not keep; the next start without network will not have it.
        // Likewise when the server's answer was refused: the list did not change, and the player hears why.
        const std::string& notice = !songs.m_notStored.empty() ? songs.m_notStored : songs.m_refused;
        if (!notice.empty() && UI::Active() && UI::I().gameHud && UI::I().gameHud->m_notify)
            UI::I().gameHud->m_notify->Show(notice, 3);
        if (!options.play.empty()) CheckSong(songs, options.play);
    });
    engine.LoadScene(std::string(StartupScene::kName));

    AutoPlayer* bot = nullptr;
    std::unique_ptr<MatchReporter> reporter;
    // The command line's players work in the game scene: they carry over from the start-up scene.
    GameObject& runner = engine.ActiveScene().CreateObject("CommandLine");
    runner.MarkDontDestroyOnLoad();
    if (options.autoplay) {
        bot = &runner.AddComponent<AutoPlayer>();
        bot->pattern = *options.autoplay;
        bot->revive = options.revive;
        bot->pilot.key = options.play;
        bot->pilot.mode = options.mode;
        bot->practice = options.practice;
        bot->practiceLoops = options.practiceLoops;
    }
    if (options.autoplay || !options.shop.empty()) reporter = std::make_unique<MatchReporter>(std::cout);
    ShopBot* shopBot = nullptr;
    if (!options.shop.empty()) {
        shopBot = &runner.AddComponent<ShopBot>(options.shop, !options.autoplay, std::cout);
    }
    if (!options.interruptAt.empty()) runner.AddComponent<SimulatedInterruptions>(options.interruptAt);
    MatchDirector& director = runner.AddComponent<MatchDirector>(options, bot);
    director.shopBot = shopBot;
    // Every bot step's deadline is counted here, once a frame, whichever bot set it.
    BotSteps::Reset();
    engine.AddHook(FramePhase::Audio, [last = std::chrono::steady_clock::now()]() mutable {
        const auto now = std::chrono::steady_clock::now();
        BotSteps::Tick(Time::UnscaledDeltaTime(), std::chrono::duration<double>(now - last).count());
        last = now;
    });
    if (replay) {
        runner.AddComponent<ReplayPlayer>(*replay, bot);
    } else if (!options.record.empty()) {
        Replay header;
        header.seed = options.seed ? *options.seed : std::random_device{}();
        header.pattern = options.autoplay.value_or("P");
        header.revive = options.revive;
        if (options.IsTesting()) {
            std::error_code ec;
            header.testAudio = std::filesystem::absolute(options.testAudio, ec).string();
            header.testChart = std::filesystem::absolute(options.testChart, ec).string();
        }
        runner.AddComponent<ReplayRecorder>(options.record, header);
    }

    int status = host.Run(engine);
    // A frame limit that came before the asked work was done is no success: say what was left.
    if (status == 0 && hostOptions.frames >= 0 && host.FrameCount() >= hostOptions.frames) {
        std::string left = director.WorkLeft();
        if (shopBot && !shopBot->Done()) left += (left.empty() ? "" : "; ") + shopBot->WorkLeft();
        if (!left.empty()) {
            const std::string open = BotSteps::Open();
            Log::Error("The run stopped at its frame limit (" + std::to_string(hostOptions.frames) +
                       " frames) with work left: " + left + (open.empty() ? "" : " (at: " + open + ")"));
            status = kExitError;
        }
    }
    if (options.frameTimes && frameTimes.counted > 2)
        Log::Info("Worst frame (ms) after the first menu frame: " + std::to_string(frameTimes.worst) +
                  " of " + std::to_string(frameTimes.counted - 2));
    if (reporter) reporter->Finish();
    Vibration::Shutdown();
    return status;
}

}  // namespace bf
