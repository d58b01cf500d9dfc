// The real start-up scene on a headless engine, over the bundled content served on loopback as the game
// serves it: the road to the game scene, what carries over, and the tutorial run on a fresh profile only.
#include "scenes/StartupScene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "catalogue/GameManager.h"
#include "catalogue/ListSong.h"
#include "catalogue/Loading.h"
#include "catalogue/NimbusAnalytic.h"
#include "catalogue/RemoteConfig.h"
#include "catalogue/RemoteData.h"
#include "catalogue/SceneLoader.h"
#include "foundation/Profile.h"
#include "match/Game.h"
#include "match/Tutorial.h"
#include "menus/ListSongLoader.h"
#include "menus/UI.h"
#include "platform/audio/AudioSystem.h"
#include "platform/net/ContentServer.h"
#include "platform/render/Screen.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/Services.h"
#include "platform/services/Vibration.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiSystem.h"
#include "scenes/GameScene.h"
#include "screens/GunMainGame.h"
#include "tests/platform/core/EngineFixture.h"
#include "tests/platform/store/TempDataDir.h"
#include "tests/support/TestHttpServer.h"

namespace bf {
namespace {

// Drives the start-up scene to the game scene without a window, with a real content server on
// loopback and a temporary profile. Launch stores the tutorial counter and loads the first scene;
// StepUntilGame then runs frames until a Game exists. From there the tests look at what survived
// the change of scene, and whether the tutorial or the song list came up. The services and
// addresses set here are shared by the whole process, so TearDown has to put them back.
const std::string kBundled = std::string(BF_CONTENT_DIR) + "/server";

class StartupSceneTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        m_data = std::make_unique<test::TempDataDir>();
        m_log = std::make_unique<test::LogCapture>();
        Screen::SetSize(540, 960);
        Screen::SetWindowSize({540, 960});
        AudioSystem::Init(AudioBackend::Null);
        EngineFixture::SetUp();
        UiSystem::Install(GetEngine());
        // Tweens and audio advance only through these hooks, once in each frame that a test steps.
        GetEngine().AddHook(FramePhase::Tweens,
                            [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
        GetEngine().AddHook(FramePhase::Audio, [] { AudioSystem::Update(Time::UnscaledDeltaTime()); });
        // A failed assertion here skips the test body, but TearDown still runs. The addresses
        // below come from the running server, so they are set after it has started.
        ASSERT_TRUE(m_server.Start(kBundled)) << "the bundled content is built with the tests";
        RemoteData::SetCatalogueServer(m_server.BaseUrl());
        RemoteConfigService::Default().SetUrl(m_server.BaseUrl() + "/config/remote.json");
    }
    void TearDown() override {
        // The engine goes first, while the audio, the server and the data folder its scenes use
        // are still there. Service checks are waited for before the addresses are cleared and the
        // server stops.
        EngineFixture::TearDown();
        AudioSystem::Shutdown();
        Services::WaitForChecks();
        RemoteConfigService::Default().Reset();
        RemoteConfigService::Default().SetUrl("");
        RemoteData::SetCatalogueServer("");
        m_server.Stop();
        m_log.reset();
        m_data.reset();
    }

    // Starts the application's road: the start-up scene, which goes on to "Game" by itself.
    void Launch(int tutorialCounter) {
        Profile::SetTutorial(tutorialCounter);
        // Both scenes must be registered before the load, as the first moves on to the second by
        // itself. The song list belongs to the fixture: start-up fills it, and it outlives the
        // engine.
        StartupScene::Register(GetEngine(), songs);
        GameScene::Register(GetEngine());
        GetEngine().LoadScene(std::string(StartupScene::kName));
    }
    // Downloads take real time, not a fixed number of frames, so each poll steps one frame and
    // looks again. It stops on the very frame in which the Game appears.
    bool StepUntilGame() {
        return TestHttpServer::PollUntil([&] {
            Step();
            return Game::GetInstance() != nullptr;
        });
    }
    static nlohmann::json BundledCatalogue() {
        std::ifstream in(kBundled + "/SongData/ListSong.json");
        return nlohmann::json::parse(in);
    }

    ListSong songs;
    ContentServer m_server;

  private:
    std::unique_ptr<test::TempDataDir> m_data;
    std::unique_ptr<test::LogCapture> m_log;
};

TEST_F(StartupSceneTest, ReachesTheMenuWithTheCatalogueOnItsServerAndTheServicesCarriedOver) {
    Launch(1);
    // No frame has run yet: the start-up scene's objects exist as soon as Launch returns. The
    // pointer is kept to show later that this same instance was carried over.
    RemoteConfig* config = RemoteConfig::GetInstance();
    ASSERT_NE(config, nullptr);
    ASSERT_NE(GetEngine().FindObjectOfType<SceneLoader>(), nullptr);
    ASSERT_TRUE(StepUntilGame());

    EXPECT_EQ(RemoteConfig::GetInstance(), config) << "the same instance, not a new one";
    EXPECT_NE(NimbusAnalytic::GetInstance(), nullptr);
    EXPECT_NE(GameManager::GetInstance(), nullptr);
    EXPECT_EQ(GetEngine().FindObjectOfType<SceneLoader>(), nullptr) << "the start-up scene is gone";

    ASSERT_EQ(songs.songs.size(), BundledCatalogue()["m_Data"].size());
    // Whatever form an address has in the catalogue, it must come out as a full one on this
    // server.
    for (const Song& song : songs.songs) {
        EXPECT_TRUE(song.sound.starts_with(m_server.BaseUrl() + "/SongData/")) << song.sound;
        EXPECT_TRUE(song.asset.starts_with(m_server.BaseUrl() + "/SongData/")) << song.asset;
    }

    const Loading* loading = Loading::GetInstance();
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->m_canvasGroup, nullptr) << "the game scene carries the overlay";
    // The overlay is there but invisible, and lets presses through to the menu.
    EXPECT_EQ(loading->m_canvasGroup->Alpha(), 0);
    EXPECT_FALSE(loading->m_canvasGroup->BlocksRaycasts());

    // More frames than a fresh profile needs to enter the tutorial, so a wrongly started one would
    // show by now.
    Step(5);
    EXPECT_FALSE(Game::I().IsInGame());
    EXPECT_TRUE(UI::I().listSongLoader->IsShown());
}

TEST_F(StartupSceneTest, AFreshProfileStartsTheBuiltInTutorialOnceTheGameHasLoaded) {
    Launch(0);
    ASSERT_TRUE(StepUntilGame());
    EXPECT_FALSE(Game::I().IsInGame()) << "the check waits for the end of the first frame";
    Step(2);
    const Game& game = Game::I();
    EXPECT_TRUE(game.IsInGame());
    EXPECT_EQ(game.mode, Mode::Tutorial);
    EXPECT_EQ(game.m_currentSong.key, "Tutorial");
    EXPECT_EQ(game.m_currentSong.name, "First Steps");
    EXPECT_EQ(game.m_currentSong.author, "Beatfall");
    ASSERT_NE(game.m_clip, nullptr);
    // Compares pointers, so an equal copy of the clip would not pass.
    EXPECT_EQ(game.m_clip, Tutorial::BundledClip()) << "the bundled song";
    EXPECT_FALSE(game.notes.empty());
    EXPECT_EQ(UI::I().mainGame->TouchType(), TouchToStartType::Tutorial);
    EXPECT_FALSE(UI::I().listSongLoader->IsShown());
}

TEST_F(StartupSceneTest, AFinishedTutorialIsNotStartedAgain) {
    Launch(1);
    ASSERT_TRUE(StepUntilGame());
    Step(10);
    EXPECT_FALSE(Game::I().IsInGame());
    EXPECT_NE(Game::I().mode, Mode::Tutorial);
    EXPECT_TRUE(UI::I().listSongLoader->IsShown());
}

}  // namespace
}  // namespace bf
