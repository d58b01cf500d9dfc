// SceneLoader: the start-up sequence from the remote fetch to the scene change — the logo timing, the
// catalogue step, the second of real time before "Game", and the roads where the services or the network
// are missing.
#include "catalogue/SceneLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "catalogue/ListSong.h"
#include "catalogue/RemoteData.h"
#include "foundation/Storage.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "tests/catalogue/CatalogueFixture.h"

namespace bf {
namespace {

// Nothing listens there: a refused connection, the quickest "no network".
constexpr const char* kDeadServer = "http://127.0.0.1:1";

const char* kCatalogue = R"({"m_Data":[{"name":"Night Drive","key":"night_drive","author":"Someone",
    "sound":"{server}/SongData/night_drive.mp3","asset":"{server}/SongData/night_drive.json"}]})";

class SceneLoaderTest : public test::CatalogueFixture {
  protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        GetEngine().AddHook(FramePhase::Tweens,
                            [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
        GetEngine().RegisterScene(std::string(SceneLoader::kGameScene), [this](Scene&) {
            ++gameLoads;
            gameLoadedAt = Time::Realtime();
        });
        songs.songs = {Song{"Warm-up", "builtin", "Beatfall"}};
    }
    void TearDown() override {
        RemoteData::SetCatalogueServer("");
        CatalogueFixture::TearDown();
    }

    // The start-up scene's parts; the catalogue address is read when the remote configuration is made.
    void Build(const std::string& catalogueServer) {
        RemoteData::SetCatalogueServer(catalogueServer);
        RemoteConfig& config = AddRemoteConfig();
        AddAnalytic(config);
        logo = &Main().CreateObject("Logo").AddComponent<CanvasGroup>();
        indicator = &Main().CreateObject("Loader").AddComponent<CanvasGroup>();
        logo->SetAlpha(0);
        indicator->SetAlpha(0);
        loader = &Main().CreateObject("SceneLoader").AddComponent<SceneLoader>();
        loader->m_logoCanvasGroup = logo;
        loader->m_loaderCanvasGroup = indicator;
        loader->m_songs = &songs;
    }

    // Steps until the stage is reached (the network may take real time); false if it never is.
    bool StepToStage(SceneLoader::Stage stage) {
        return StepUntil([&] { return loader->CurrentStage() == stage; });
    }
    // Steps until the game scene was built (which takes the start-up scene, loader included, away).
    bool StepToGame() {
        return StepUntil([&] { return gameLoads > 0; });
    }
    bool Logged(const std::string& line) const { return std::ranges::find(lines, line) != lines.end(); }

    ListSong songs;
    CanvasGroup* logo = nullptr;
    CanvasGroup* indicator = nullptr;
    SceneLoader* loader = nullptr;
    int gameLoads = 0;
    double gameLoadedAt = -1;
};

TEST_F(SceneLoaderTest, TheLogoSequenceRunsOnItsTimingOnceTheFetchHasCompleted) {
    // Held back so the five frames below cannot outrun it on an idle worker: they take microseconds.
    server.Route("/config/remote.json", TestHttpServer::Slow("{}", std::chrono::milliseconds(200)));
    server.Route("/SongData/ListSong.json", TestHttpServer::Ok(kCatalogue, "application/json"));
    Build(server.BaseUrl());
    Step(5);
    EXPECT_EQ(loader->CurrentStage(), SceneLoader::Stage::WaitingForRemote);
    ASSERT_TRUE(StepToStage(SceneLoader::Stage::Logo));

    // Frame by frame from the fetch: logo in over 0.3 s, held 1 s, out linearly over 0.3 s, 0.5 s of
    // nothing, then the indicator in over 0.3 s: 2.4 s in all.
    std::vector<float> logoAlpha{logo->Alpha()}, indicatorAlpha{indicator->Alpha()};
    int catalogueFrame = -1;
    for (int frame = 1; frame <= 160 && catalogueFrame < 0; ++frame) {
        Step();
        logoAlpha.push_back(logo->Alpha());
        indicatorAlpha.push_back(indicator->Alpha());
        if (loader->CurrentStage() != SceneLoader::Stage::Logo) catalogueFrame = frame;
    }
    ASSERT_GT(catalogueFrame, 0);
    EXPECT_NEAR(catalogueFrame, 144, 1) << "2.4 s";
    const auto first = [](const std::vector<float>& alpha, int from, auto holds) {
        for (int k = from; k < static_cast<int>(alpha.size()); ++k) {
            if (holds(alpha[static_cast<std::size_t>(k)])) return k;
        }
        return -1;
    };
    const int full = first(logoAlpha, 0, [](float a) { return a == 1; });
    const int leaving = first(logoAlpha, full, [](float a) { return a < 1; });
    const int gone = first(logoAlpha, leaving, [](float a) { return a == 0; });
    const int indicated = first(indicatorAlpha, 0, [](float a) { return a > 0; });
    ASSERT_TRUE(full > 0 && leaving > full && gone > leaving && indicated > gone);
    EXPECT_NEAR(full, 18, 1) << "in over 0.3 s";
    EXPECT_NEAR(leaving - full, 60, 1) << "held 1 s";
    EXPECT_NEAR(gone - leaving, 18, 1) << "out over 0.3 s";
    EXPECT_NEAR(indicated - gone, 30, 1) << "0.5 s of nothing";
    for (int k = leaving + 1; k < gone; ++k) {
        const auto at = [&](int i) { return logoAlpha[static_cast<std::size_t>(i)]; };
        EXPECT_NEAR(at(k) - at(k - 1), at(leaving + 1) - at(leaving), 1e-4f)
            << "a linear fade-out, frame " << k;
    }
    EXPECT_FLOAT_EQ(indicatorAlpha[static_cast<std::size_t>(catalogueFrame)], 1);

    ASSERT_TRUE(StepToGame());
    EXPECT_EQ(gameLoads, 1);
    ASSERT_EQ(songs.songs.size(), 1u);
    EXPECT_EQ(songs.songs[0].key, "night_drive");
    EXPECT_EQ(songs.songs[0].sound, server.Url("/SongData/night_drive.mp3"))
        << "placed on the catalogue's server";

    // A later fetch completion neither replays the logo nor loads the game again.
    RemoteConfig::I().onFetchDataCompleted.Invoke();
    Step(300);
    EXPECT_EQ(gameLoads, 1);
}

TEST_F(SceneLoaderTest, WithoutANetworkTheGameStillLoadsASecondOfRealTimeAfterTheCatalogueStep) {
    configService.SetUrl(std::string(kDeadServer) + "/config/remote.json");
    Build(kDeadServer);
    ASSERT_TRUE(StepToStage(SceneLoader::Stage::Logo));
    EXPECT_TRUE(Logged("Fetch encountered an error."));
    ASSERT_TRUE(StepToStage(SceneLoader::Stage::Catalogue));
    // The wait before the scene change is real time: a stopped game clock does not hold it up.
    Time::SetTimeScale(0);
    ASSERT_TRUE(StepToStage(SceneLoader::Stage::WaitingForScene));
    const double catalogueDone = Time::Realtime();
    ASSERT_TRUE(StepToGame());
    EXPECT_EQ(gameLoads, 1);
    EXPECT_NEAR(gameLoadedAt - catalogueDone, SceneLoader::kSceneDelay, 1.5 / 60);
    ASSERT_EQ(songs.songs.size(), 1u);
    EXPECT_EQ(songs.songs[0].key, "builtin") << "the built-in list stays";
    EXPECT_FALSE(Storage::IsExistFile(songs.m_filename));
}

TEST_F(SceneLoaderTest, UnavailableServicesSkipTheFetchButNotTheStartUp) {
    Services::SetSimulatedStatus(DependencyStatus::UnavailableMissing);
    server.Route("/SongData/ListSong.json", TestHttpServer::Ok(kCatalogue, "application/json"));
    Build(server.BaseUrl());
    ASSERT_TRUE(StepToGame());
    EXPECT_EQ(server.Hits("/config/remote.json"), 0);
    EXPECT_EQ(songs.songs[0].key, "night_drive");
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "Could not resolve all Nimbus dependencies: UnavailableMissing");
}

TEST_F(SceneLoaderTest, ASceneLoaderGoneBeforeTheFetchEndsStartsNothing) {
    server.Route("/config/remote.json", TestHttpServer::Slow("{}", std::chrono::milliseconds(300)));
    Build(server.BaseUrl());
    GetEngine().Destroy(loader->GetGameObject());
    // The fetch comes back to no one; the remote configuration is still there to raise it.
    ASSERT_TRUE(StepUntil([&] { return Logged("Fetch completed successfully!"); }));
    Step(400);
    EXPECT_EQ(gameLoads, 0);
    EXPECT_FALSE(Tweens::IsTweening(logo));
}

}  // namespace
}  // namespace bf
