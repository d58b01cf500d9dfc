// RemoteConfigService against a loopback server: values and their sources, failures of every kind,
// throttling by Retry-After, the cache expiry, overlapping and cancelled fetches, and main-thread delivery.
#include "platform/services/RemoteConfigService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/MainThread.h"
#include "tests/platform/core/EngineFixture.h"
#include "tests/platform/services/Pump.h"
#include "tests/support/TestHttpServer.h"

namespace bf {
namespace {

using namespace std::chrono_literals;
using SystemTime = std::chrono::system_clock::time_point;

// Every test gets its own server, service and hand-set clock, while the main-thread queue is
// shared by the whole process. The members are destroyed in reverse order, so the service goes
// before the server it talks to.
class RemoteConfigServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Runs whatever an earlier test left in the queue, so that it can't run in the middle of
        // this one.
        MainThread::Drain();
        service.SetUrl(server.Url("/config/remote.json"));
        // The clock reads the member at each call, so a test moves time on simply by adding to
        // now.
        service.SetClock([this] { return now; });
    }
    // Replies that a Slow route still holds back are let go before the members are destroyed.
    void TearDown() override { server.Release(); }

    // Fetches and waits for the completion; the status it ended with.
    std::optional<FetchRequestStatus> FetchAndWait(double cacheExpiry = 0) {
        // Stays empty when the pump's bound runs out, so a caller comparing it with a status fails
        // too.
        std::optional<FetchRequestStatus> result;
        service.Fetch(cacheExpiry, [&](FetchRequestStatus status) { result = status; });
        EXPECT_TRUE(test::PumpUntil([&] { return result.has_value(); }));
        return result;
    }

    test::LogCapture log;
    TestHttpServer server;
    RemoteConfigService service;
    // 09:26:53 UTC, a little over half an hour before the HTTP date used in the throttling test.
    SystemTime now = std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} + 9h + 26min + 53s;
};

TEST_F(RemoteConfigServiceTest, FetchedEntriesAnswerAsRemoteOnlyAfterActivation) {
    // remoteData is a JSON string that itself holds JSON, so its text comes back unescaped; count
    // is a bare number.
    server.Route(
        "/config/remote.json",
        TestHttpServer::Ok(R"({"remoteData": "{\"speedHardMode\":9}", "count": 3})", "application/json"));
    service.SetDefaults({{"remoteData", "{}"}, {"onlyDefault", "d"}});

    ASSERT_EQ(FetchAndWait(), FetchRequestStatus::Completed);
    EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(service.Info().fetchTime, now);
    // The default still answers here: a fetch only sets its entries aside until Activate.
    EXPECT_EQ(service.GetValue("remoteData").source, ValueSource::Default) << "fetched, not yet active";

    // True only when a fetched set is waiting; the second call finds none and changes nothing.
    EXPECT_TRUE(service.Activate());
    EXPECT_FALSE(service.Activate()) << "nothing new since";
    const ConfigValue remote = service.GetValue("remoteData");
    EXPECT_EQ(remote.text, R"({"speedHardMode":9})");
    EXPECT_EQ(remote.source, ValueSource::Remote);
    EXPECT_EQ(service.GetValue("count").text, "3") << "a non-string entry keeps its JSON text";
    EXPECT_EQ(service.GetValue("onlyDefault").source, ValueSource::Default);
    // A key with neither a fetched value nor a default gives empty text, and only the source tells
    // that from a real empty entry.
    const ConfigValue none = service.GetValue("missing");
    EXPECT_EQ(none.source, ValueSource::Static);
    EXPECT_EQ(none.text, "");
}

TEST_F(RemoteConfigServiceTest, EveryKindOfFailureEndsFailedWithAnErrorAndKeepsTheActiveValues) {
    struct Case {
        const char* what;
        TestHttpServer::Reply reply;
    };
    // One service runs through all the cases, so a reply that leaked an entry would also show in
    // the cases after it.
    const Case cases[] = {
        {"server error", TestHttpServer::Status(500, "oops")},
        {"not JSON", TestHttpServer::Ok("<html>not json</html>")},
        {"JSON but not an object", TestHttpServer::Ok(R"(["remoteData"])")},
        // Printing an entry nested this deep used to overflow the stack at every start.
        {"an entry nested 80,000 deep",
         TestHttpServer::Ok(R"({"remoteData": )" + std::string(80000, '[') + std::string(80000, ']') + "}")},
        {"body cut off", TestHttpServer::CutOff(R"({"remoteData": "{}"})", 5)},
        {"no answer within the time-out", TestHttpServer::Slow(R"({"remoteData": "late"})", 4000ms)},
    };
    // 0.3 s is far below the 4000 ms of the slow reply, so the last case ends by the time-out and
    // not by an answer.
    service.SetTimeout(0.3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.Route("/config/remote.json", c.reply);
        EXPECT_EQ(FetchAndWait(), FetchRequestStatus::Failed);
        EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Error);
        // A failed fetch leaves nothing to activate, and with no defaults set the key stays
        // Static.
        EXPECT_FALSE(service.Activate());
        EXPECT_EQ(service.GetValue("remoteData").source, ValueSource::Static);
    }
}

TEST_F(RemoteConfigServiceTest, NoUrlFailsAtOnceWithoutTouchingTheNetworkButStillCompletesLater) {
    service.SetUrl("");
    bool done = false;
    service.Fetch(0, [&](FetchRequestStatus status) {
        EXPECT_EQ(status, FetchRequestStatus::Failed);
        done = true;
    });
    // The failure is known at once, yet its completion goes through the main-thread queue, so a
    // caller can finish its own set-up first.
    EXPECT_FALSE(done) << "never called back from inside Fetch";
    // One Drain is enough without polling, because the completion was already queued when Fetch
    // returned.
    MainThread::Drain();
    EXPECT_TRUE(done);
    EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_EQ(server.TotalHits(), 0);
}

TEST_F(RemoteConfigServiceTest, TooManyRequestsThrottlesUntilTheRetryAfterEnd) {
    struct Case {
        const char* retryAfter;
        SystemTime end;
    };
    // Retry-After comes as seconds (09:26:53 + 120 s = 09:28:53), as an HTTP date, or as text that
    // is neither, which gets the default throttle.
    const Case cases[] = {
        {"120", now + 120s},
        {"Fri, 14 Mar 2025 10:00:00 GMT", std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} + 10h},
        {"soon", now + RemoteConfigService::kDefaultThrottle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.retryAfter);
        // Clears the throttle of the case before; otherwise the next fetch would be refused
        // without reaching the server.
        service.Reset();
        service.SetClock([this] { return now; });
        // The server goes on counting across the cases, so each one compares with the count at its
        // start.
        const int hitsBefore = server.Hits("/config/remote.json");
        server.Route("/config/remote.json", TestHttpServer::TooManyRequests(c.retryAfter));
        EXPECT_EQ(FetchAndWait(), FetchRequestStatus::Failed);
        ConfigInfo info = service.Info();
        EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
        EXPECT_EQ(info.throttledEndTime, c.end);

        // Refused without asking the server while throttled.
        server.Route("/config/remote.json", TestHttpServer::Ok(R"({"remoteData": "{}"})"));
        // The route would now answer with success, so Failed can only come from the throttle; the
        // one new hit is the 429 itself.
        EXPECT_EQ(FetchAndWait(), FetchRequestStatus::Failed);
        EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
        EXPECT_EQ(server.Hits("/config/remote.json"), hitsBefore + 1);
    }
    // Only the last case's default throttle is still standing. An hour takes the clock past it,
    // and the route still holds the good reply.
    now += 1h;
    EXPECT_EQ(FetchAndWait(), FetchRequestStatus::Completed) << "asks again once the end has passed";
}

TEST_F(RemoteConfigServiceTest, CacheExpiryAnswersFromTheLastFetchWhileItIsYoungEnough) {
    server.Route("/config/remote.json", TestHttpServer::Ok(R"({"remoteData": "one"})"));
    // With no earlier fetch to answer from, even a long expiry asks the server: hit one.
    ASSERT_EQ(FetchAndWait(3600), FetchRequestStatus::Completed);
    now += 10min;
    // The last fetch is 600 s old, below 3600, so it completes without a request.
    EXPECT_EQ(FetchAndWait(3600), FetchRequestStatus::Completed);
    EXPECT_EQ(server.Hits("/config/remote.json"), 1);
    // Hit two, which also makes the last fetch young again.
    EXPECT_EQ(FetchAndWait(0), FetchRequestStatus::Completed) << "expiry 0 always asks";
    // The age is now 7200 s, above 3600, so the next fetch is hit three.
    now += 2h;
    EXPECT_EQ(FetchAndWait(3600), FetchRequestStatus::Completed);
    EXPECT_EQ(server.Hits("/config/remote.json"), 3);
}

TEST_F(RemoteConfigServiceTest, AFetchEndingWhileAnotherIsOutSeesPending) {
    server.Route("/fast", TestHttpServer::Ok(R"({"a": "1"})"));
    server.Route("/slow", TestHttpServer::Slow(R"({"a": "2"})", 4000ms));
    std::optional<LastFetchStatus> seenByFast;
    // Belongs to the fetch started first, which ends second.
    bool secondDone = false;
    service.SetUrl(server.Url("/slow"));
    service.Fetch(0, [&](FetchRequestStatus) { secondDone = true; });
    // Changing the URL does not touch the fetch already out; that one keeps asking /slow.
    service.SetUrl(server.Url("/fast"));
    // The status is read inside the completion, while the slow fetch is still unanswered; hence
    // Pending and not Success.
    service.Fetch(0, [&](FetchRequestStatus) { seenByFast = service.Info().lastFetchStatus; });
    ASSERT_TRUE(test::PumpUntil([&] { return seenByFast.has_value(); }));
    EXPECT_EQ(seenByFast, LastFetchStatus::Pending);
    // Lets the slow reply go now instead of after its 4000 ms.
    server.Release();
    ASSERT_TRUE(test::PumpUntil([&] { return secondDone; }));
    EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Success);
}

TEST_F(RemoteConfigServiceTest, CancelledAndOrphanedFetchesEndCancelledOnTheMainThread) {
    server.Route("/config/remote.json", TestHttpServer::Slow(R"({"a": "1"})", 4000ms));
    std::optional<FetchRequestStatus> cancelled;
    service.Fetch(0, [&](FetchRequestStatus status) { cancelled = status; });
    // The reply is still held back, so the fetch is cancelled while under way.
    service.CancelFetches();
    ASSERT_TRUE(test::PumpUntil([&] { return cancelled.has_value(); }));
    EXPECT_EQ(cancelled, FetchRequestStatus::Cancelled);
    // The caller is told Cancelled, but Info has no such status and reports a failure with the
    // reason Other.
    EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Other);

    // Declared outside the block because the completion writes to it after the service is gone.
    std::optional<FetchRequestStatus> orphaned;
    {
        // Destroyed with its fetch still out. The completion runs all the same, so such a callback
        // must not use the service.
        RemoteConfigService shortLived;
        shortLived.SetUrl(server.Url("/config/remote.json"));
        shortLived.Fetch(0, [&](FetchRequestStatus status) { orphaned = status; });
    }
    ASSERT_TRUE(test::PumpUntil([&] { return orphaned.has_value(); }));
    EXPECT_EQ(orphaned, FetchRequestStatus::Cancelled);
}

TEST_F(RemoteConfigServiceTest, AFetchStartedOnAWorkerCompletesOnTheMainThread) {
    server.Route("/config/remote.json", TestHttpServer::Ok(R"({"a": "1"})"));
    std::optional<std::thread::id> completedOn;
    std::thread worker([&] {
        service.SetDefaults({{"a", "0"}});
        service.Fetch(0, [&](FetchRequestStatus) { completedOn = std::this_thread::get_id(); });
    });
    // The worker has ended before the queue is drained, so the completion does not depend on the
    // thread that called Fetch.
    worker.join();
    ASSERT_TRUE(test::PumpUntil([&] { return completedOn.has_value(); }));
    EXPECT_EQ(completedOn, std::this_thread::get_id());
}

TEST(RemoteConfigServiceTime, FormatsUtcWithSecondPrecision) {
    using namespace std::chrono;
    // The 600 ms are cut off, not rounded: 5.6 s prints as 05.
    const SystemTime t = sys_days{year{2025} / 1 / 2} + 3h + 4min + 5s + 600ms;
    EXPECT_EQ(RemoteConfigService::FormatTime(t), "2025-01-02T03:04:05Z");
}

}  // namespace
}  // namespace bf
