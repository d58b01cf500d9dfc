// NimbusAnalytic: the start step with the availability check, the events by name and parameter, authoring,
// and start-up going on when the services are unavailable.
#include "catalogue/NimbusAnalytic.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/catalogue/CatalogueFixture.h"

namespace bf {
namespace {

using nlohmann::json;
using Lines = std::vector<std::string>;

// Runs the analytics component through start-up against a local server and reads the outcome from
// the captured log lines, the event queue and the server's hit counts. The fixture routes the
// configuration and the collector and subscribes to completion before any component exists, so no
// report can be missed. Start then adds the component and steps until the configuration has
// reported; tests that need another environment change it before calling Start.
class NimbusAnalyticTest : public test::CatalogueFixture {
  protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        server.Route("/config/remote.json",
                     TestHttpServer::Ok(R"({"remoteData": "{\"speedHardMode\": 9}"})"));
        server.Route("/collect", TestHttpServer::Ok(""));
        config = &AddRemoteConfig();
        m_completed = config->onFetchDataCompleted.Subscribe([this] {
            ++completions;
            completedOnMainThread = std::this_thread::get_id() == m_testThread;
        });
    }

    // Adds the component and steps until start-up has heard from the remote configuration.
    NimbusAnalytic& Start() {
        NimbusAnalytic& analytic = AddAnalytic(*config);
        EXPECT_TRUE(StepUntil([&] { return completions > 0; }));
        // Three further frames give a second completion time to arrive, which the tests expecting
        // exactly one depend on.
        Step(3);
        return analytic;
    }

    RemoteConfig* config = nullptr;
    int completions = 0;
    bool completedOnMainThread = false;

  private:
    Subscription m_completed;
    // Taken when the fixture is constructed, on the thread that also runs the test and its steps.
    // The completion handler compares its own thread with this one.
    std::thread::id m_testThread = std::this_thread::get_id();
};

TEST_F(NimbusAnalyticTest, StartingChecksTheServicesThenFetchesSetsUpAnalyticsAndLogsTheAppOpen) {
    NimbusAnalytic& analytic = Start();
    EXPECT_EQ(analytic.m_dependencyStatus, DependencyStatus::Available);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(completedOnMainThread);
    EXPECT_EQ(config->remoteData.speedHardMode, 9);
    // The fetch is started first but answers later, which is why the analytics set-up lines stand
    // between its opening and its closing lines.
    EXPECT_EQ(lines, (Lines{"Fetching data...", "Enabling data collection.", "Set user properties.",
                            "Logging a login event.", "Fetch completed successfully!",
                            "Remote data loaded and ready (last fetch time 2025-03-14T09:26:53Z)."}));
    EXPECT_TRUE(errors.empty());
    const auto queued = analytics.QueuedEvents();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].name, AnalyticsService::kAppOpenEvent);
    EXPECT_EQ(analytics.SessionTimeout(), 30 * 60);

    // The collector is set only now, so the app-open event was still queued for the checks above.
    // From here on it can be uploaded.
    analytics.SetCollectorUrl(server.Url("/collect"));
    // Waits for an empty queue and for no upload under way, so that the request is over before its
    // body is read.
    ASSERT_TRUE(StepUntil([&] { return analytics.QueuedCount() == 0 && !analytics.IsSending(); }));
    const json batch = json::parse(server.LastBody("/collect"));
    EXPECT_EQ(batch["userId"], NimbusAnalytic::kDefaultUserId);
    EXPECT_EQ(batch["userProperties"], json({{"sign_up_method", NimbusAnalytic::kDefaultSignUpMethod}}));
}

TEST_F(NimbusAnalyticTest, EventsCarryTheirNamesAndOneParameterWhoseNameIsItsValue) {
    NimbusAnalytic& analytic = Start();
    // Drops the event logged at start-up, so that the queue lines up index by index with the cases
    // below.
    analytics.ResetData();
    struct Case {
        std::function<void()> send;
        std::string name;
        std::string parameter;
    };
    // The level and play events join their parts with underscores, while the two advert events
    // append the number directly, as in view_ads_revive12. The parameter holds only the variable
    // part.
    const std::vector<Case> cases = {
        {[&] { analytic.EventPass("12", "Hard"); }, "level_pass_12_Hard", "12_Hard"},
        {[&] { analytic.EventViewAdsRevive("12"); }, "view_ads_revive12", "12"},
        {[&] { analytic.EventPlaySong("7", "Normal"); }, "play_song_7_Normal", "7_Normal"},
        {[&] { analytic.EventLose("7", "Endless"); }, "level_fail_7_Endless", "7_Endless"},
        {[&] { analytic.EventPass("0", "Tutorial"); }, "level_pass_0_Tutorial", "0_Tutorial"},
        {[&] { analytic.EventViewAdsGetCoin("3"); }, "view_ads_get_coin3", "3"},
    };
    for (const Case& c : cases) c.send();
    const auto queued = analytics.QueuedEvents();
    ASSERT_EQ(queued.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(queued[i].name, cases[i].name);
        // A single entry whose key equals its value, for example 12_Hard mapped to 12_Hard.
        EXPECT_EQ(queued[i].params, json({{cases[i].parameter, cases[i].parameter}})) << cases[i].name;
    }
}

TEST_F(NimbusAnalyticTest, InTheAuthoringEnvironmentNoEventReachesTheServiceButTheLinesAreWritten) {
    // Set before Start, so the app-open event of start-up is covered as well. The collector is
    // configured too, which gives the zero hits meaning: an upload would have had somewhere to go.
    analytics.SetAuthoring(true);
    analytics.SetCollectorUrl(server.Url("/collect"));
    NimbusAnalytic& analytic = Start();
    analytic.EventPass("12", "Hard");
    analytic.EventViewAdsRevive("12");
    Step(3);
    EXPECT_EQ(analytics.QueuedCount(), 0u);
    EXPECT_FALSE(analytics.IsSending()) << "no upload was even started";
    EXPECT_EQ(server.Hits("/collect"), 0);
    // The fourth line, after the fetch, collection and user property lines, shows that start-up
    // took its usual path although nothing was queued.
    EXPECT_EQ(lines.at(3), "Logging a login event.");
    EXPECT_EQ(completions, 1);
}

TEST_F(NimbusAnalyticTest, UnavailableServicesLogTheStatusAndStillLetStartUpGoOnWithTheDefaults) {
    // Must come before Start, because the check is made during start-up.
    Services::SetSimulatedStatus(DependencyStatus::UnavailableMissing);
    NimbusAnalytic& analytic = Start();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(completedOnMainThread) << "the worker's answer was carried to the main thread";
    EXPECT_EQ(analytic.m_dependencyStatus, DependencyStatus::UnavailableMissing);
    EXPECT_EQ(errors, Lines{"Could not resolve all Nimbus dependencies: UnavailableMissing"});
    EXPECT_TRUE(lines.empty()) << "no fetch, no analytics set-up";
    EXPECT_EQ(server.Hits("/config/remote.json"), 0);
    // The record still equals a default-constructed one, so listeners go on with usable values.
    EXPECT_EQ(config->remoteData, RemoteData{});
    EXPECT_EQ(analytics.QueuedCount(), 0u);
}

TEST_F(NimbusAnalyticTest, AComponentGoneBeforeTheCheckAnswersStartsNothing) {
    NimbusAnalytic& analytic = AddAnalytic(*config);
    // The status held before any check has answered.
    EXPECT_EQ(analytic.m_dependencyStatus, DependencyStatus::UnavailableOther);
    Step();  // starts: the check is on its way
    Destroy(analytic.GetGameObject());
    Services::WaitForChecks();  // the answer is queued while the object is still on its way out
    Step(4);
    EXPECT_TRUE(lines.empty());
    // Unlike the unavailable case, nobody is told to go on, since the component that would report
    // is gone.
    EXPECT_EQ(completions, 0);
}

TEST_F(NimbusAnalyticTest, ResetAnalyticsDataLogsAndEmptiesTheQueue) {
    NimbusAnalytic& analytic = Start();
    analytic.EventPass("12", "Hard");
    // Clears the start-up lines, so the comparison sees only what the reset writes. The queue
    // still holds the app-open and level_pass events, and both must go.
    lines.clear();
    analytic.ResetAnalyticsData();
    EXPECT_EQ(lines, Lines{"Reset analytics data."});
    EXPECT_EQ(analytics.QueuedCount(), 0u);
}

}  // namespace
}  // namespace bf
