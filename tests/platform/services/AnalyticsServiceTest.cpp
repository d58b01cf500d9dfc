// AnalyticsService with real SQLite files in a temporary data folder and a loopback collector: the queue and
// its persistence, batches and deletion after 2xx only, the cap, authoring, reset, and a damaged file.
#include "platform/services/AnalyticsService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/MainThread.h"
#include "tests/platform/core/EngineFixture.h"
#include "tests/platform/services/Pump.h"
#include "tests/platform/store/TempDataDir.h"
#include "tests/support/TestHttpServer.h"

namespace bf {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

std::vector<std::string> Names(const std::vector<AnalyticsEvent>& events) {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.name);
    return names;
}

class AnalyticsServiceTest : public ::testing::Test {
  protected:
    void SetUp() override { MainThread::Drain(); }
    void TearDown() override { server.Release(); }

    // Waits until no batch is on its way.
    bool Settle() {
        return test::PumpUntil([&] { return !analytics.IsSending(); });
    }
    json LastBatch() { return json::parse(server.LastBody("/collect")); }

    test::LogCapture log;
    test::TempDataDir dir;
    TestHttpServer server;
    AnalyticsService analytics;
};

TEST_F(AnalyticsServiceTest, EventsAreQueuedInTheDataFolderAndSurviveReopening) {
    EXPECT_TRUE(analytics.LogEvent("level_pass_12_Hard", {{"12_Hard", "12_Hard"}}));
    EXPECT_TRUE(analytics.LogAppOpen());
    EXPECT_EQ(analytics.FilePath(), dir / "analytics.sqlite3");
    EXPECT_TRUE(std::filesystem::exists(dir / "analytics.sqlite3"));
    analytics.Close();

    AnalyticsService reopened;
    const auto events = reopened.QueuedEvents();
    ASSERT_EQ(Names(events), (std::vector<std::string>{"level_pass_12_Hard", "app_open"}));
    EXPECT_EQ(events[0].params, json({{"12_Hard", "12_Hard"}}));
    EXPECT_EQ(events[1].params, json::object());
    EXPECT_LT(events[0].id, events[1].id);
    EXPECT_GT(events[0].time, 1.6e9) << "seconds since the epoch";
}

TEST_F(AnalyticsServiceTest, QueuedEventsFromAnEarlierRunArePostedInBatchesAndDeletedAfter2xx) {
    for (const char* name : {"a", "b", "c", "d", "e"}) analytics.LogEvent(name);
    analytics.Close();

    AnalyticsService next;
    next.SetBatchSize(2);
    next.SetUserId("player-1");
    next.SetUserProperty("sign_up_method", "beatfall");
    next.SetSessionTimeout(1800);
    server.Route("/collect", TestHttpServer::Ok("{}"));
    next.SetCollectorUrl(server.Url("/collect"));
    ASSERT_TRUE(test::PumpUntil([&] { return next.QueuedCount() == 0 && !next.IsSending(); }));
    EXPECT_EQ(server.Hits("/collect"), 3);

    const json last = LastBatch();
    EXPECT_EQ(last["userId"], "player-1");
    EXPECT_EQ(last["userProperties"], json({{"sign_up_method", "beatfall"}}));
    EXPECT_EQ(last["sessionTimeout"], 1800);
    ASSERT_EQ(last["events"].size(), 1u);
    EXPECT_EQ(last["events"][0]["name"], "e");
    EXPECT_TRUE(last["events"][0].contains("id")) << "the id lets a collector drop repeats";
    EXPECT_EQ(server.LastHeader("/collect", "Content-Type"), "application/json");
}

TEST_F(AnalyticsServiceTest, AFailedBatchStaysQueuedAndGoesWithTheNextAttempt) {
    server.Route("/collect", TestHttpServer::Status(500, "down"));
    analytics.SetCollectorUrl(server.Url("/collect"));
    analytics.LogEvent("first");
    ASSERT_TRUE(test::PumpUntil([&] { return server.Hits("/collect") == 1 && !analytics.IsSending(); }));
    EXPECT_EQ(Names(analytics.QueuedEvents()), std::vector<std::string>{"first"});

    server.Route("/collect", TestHttpServer::Ok(""));
    analytics.LogEvent("second");
    ASSERT_TRUE(test::PumpUntil([&] { return analytics.QueuedCount() == 0 && !analytics.IsSending(); }));
    const json batch = LastBatch();
    ASSERT_EQ(batch["events"].size(), 2u);
    EXPECT_EQ(batch["events"][0]["name"], "first");
}

TEST_F(AnalyticsServiceTest, TheCapDropsTheOldestEvents) {
    EXPECT_EQ(AnalyticsService::kMaxQueued, 10000u);
    analytics.SetMaxQueued(3);
    for (const char* name : {"e1", "e2", "e3", "e4", "e5"}) analytics.LogEvent(name);
    EXPECT_EQ(Names(analytics.QueuedEvents()), (std::vector<std::string>{"e3", "e4", "e5"}));
}

TEST_F(AnalyticsServiceTest, AuthoringAndDisabledCollectionQueueAndSendNothing) {
    analytics.LogEvent("from_a_device_run");
    server.Route("/collect", TestHttpServer::Ok(""));
    analytics.SetAuthoring(true);
    analytics.SetCollectorUrl(server.Url("/collect"));
    EXPECT_FALSE(analytics.LogEvent("play_song_12_Hard", {{"12_Hard", "12_Hard"}}));
    EXPECT_FALSE(analytics.LogAppOpen());
    analytics.Flush();
    EXPECT_FALSE(analytics.IsSending()) << "no upload was even started";
    MainThread::Drain();
    EXPECT_EQ(server.Hits("/collect"), 0);
    EXPECT_EQ(Names(analytics.QueuedEvents()), std::vector<std::string>{"from_a_device_run"});

    analytics.SetAuthoring(false);
    analytics.SetCollectionEnabled(false);
    EXPECT_FALSE(analytics.LogEvent("while_disabled"));
    EXPECT_EQ(analytics.QueuedCount(), 1u);
}

TEST_F(AnalyticsServiceTest, RejectsEventsWithoutNameOrWithParamsThatAreNotAnObject) {
    EXPECT_FALSE(analytics.LogEvent(""));
    EXPECT_FALSE(analytics.LogEvent("x", json::array({1, 2})));
    // Quotes and SQL in names and values are data, never statements.
    EXPECT_TRUE(analytics.LogEvent("x'); DROP TABLE events; --", {{"k'", "v\"); --"}}));
    const auto events = analytics.QueuedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "x'); DROP TABLE events; --");
    EXPECT_EQ(events[0].params["k'"], "v\"); --");
}

// A batch on its way when the data is reset must not delete the events queued after the reset, even when
// they reuse the row ids of the sent ones.
TEST_F(AnalyticsServiceTest, ResetDropsTheQueueAndAnUploadInFlightDeletesNothingAfterIt) {
    analytics.SetUserId("someone");
    server.Route("/collect", TestHttpServer::Slow("", 4000ms));
    analytics.SetCollectorUrl(server.Url("/collect"));
    analytics.LogEvent("before_reset");
    ASSERT_TRUE(analytics.IsSending());
    analytics.ResetData();
    EXPECT_EQ(analytics.QueuedCount(), 0u);
    analytics.LogEvent("after_reset");
    const auto queued = analytics.QueuedEvents();
    ASSERT_EQ(queued.size(), 1u);

    server.Release();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(json::parse(server.LastBody("/collect"))["userId"], "someone");
    EXPECT_EQ(Names(analytics.QueuedEvents()), std::vector<std::string>{"after_reset"});
}

TEST_F(AnalyticsServiceTest, ADamagedQueueFileIsKeptAsideAndReplaced) {
    {
        std::ofstream garbage(dir / "analytics.sqlite3", std::ios::binary);
        garbage << std::string(4096, 'x');
    }
    EXPECT_TRUE(analytics.LogEvent("after_damage"));
    EXPECT_TRUE(std::filesystem::exists(dir / "analytics.sqlite3.corrupt"));
    EXPECT_EQ(Names(analytics.QueuedEvents()), std::vector<std::string>{"after_damage"});
    EXPECT_FALSE(log.Errors().empty());
}

}  // namespace
}  // namespace bf
