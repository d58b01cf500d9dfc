// Vibration and Browser record what they were asked; Browser hands only http, https and store links to the
// system. The availability check answers on a worker thread.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/Browser.h"
#include "platform/services/Services.h"
#include "platform/services/Vibration.h"
#include "tests/platform/core/EngineFixture.h"

namespace bf {
namespace {

TEST(VibrationTest, EveryOperationIsRecordedAsAsked) {
    test::LogCapture quiet;
    Engine engine;  // the record is the engine's: a new one starts empty
    Vibration::Vibrate(10);
    Vibration::Vibrate({0, 2, 2, 2, 2}, 0);
    Vibration::Vibrate({0, 5, 5, 5, 5}, -1);
    Vibration::VibrateDefault();
    Vibration::Cancel();
    using K = Vibration::Kind;
    const std::vector<Vibration::Call> expected = {
        {.kind = K::Pulse, .milliseconds = 10},
        {.kind = K::Pattern, .pattern = {0, 2, 2, 2, 2}, .repeat = 0},
        {.kind = K::Pattern, .pattern = {0, 5, 5, 5, 5}, .repeat = -1},
        {.kind = K::Default},
        {.kind = K::Cancel},
    };
    EXPECT_EQ(Vibration::Calls(), expected);
    {
        Engine other;
        EXPECT_TRUE(Vibration::Calls().empty()) << "another engine has a record of its own";
        Vibration::Vibrate(3);
    }
    EXPECT_EQ(Vibration::Calls(), expected);
}

TEST(VibrationTest, ALoopOfZerosOrAnIndexOutsideThePatternNeverHangs) {
    test::LogCapture quiet;
    Engine engine;
    Vibration::Vibrate({0, 0, 0}, 0);
    Vibration::Vibrate({0, 5}, 7);
    Vibration::Vibrate({}, 0);
    Vibration::Cancel();
    EXPECT_EQ(Vibration::Calls().size(), 4u);
}

TEST(VibrationTest, TheRecordKeepsTheLatestCallsOldestFirst) {
    test::LogCapture quiet;
    Engine engine;
    using K = Vibration::Kind;
    constexpr auto kKept = static_cast<std::int64_t>(Vibration::kRecordedCalls);
    Vibration::Vibrate({0, 7, 7}, 1);  // overwritten below by a pulse, which must not inherit its pattern
    for (std::int64_t i = 1; i <= kKept + 5; ++i) Vibration::Vibrate(i);
    Vibration::Cancel();
    const auto calls = Vibration::Calls();
    ASSERT_EQ(calls.size(), Vibration::kRecordedCalls);
    for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
        const Vibration::Call pulse{.kind = K::Pulse, .milliseconds = 7 + static_cast<std::int64_t>(i)};
        ASSERT_EQ(calls[i], pulse) << i;
    }
    EXPECT_EQ(calls.back(), (Vibration::Call{.kind = K::Cancel}));
}

TEST(BrowserTest, OnlyHttpHttpsAndStoreLinksAreOpenedAndEveryRequestIsRecorded) {
    test::LogCapture log;
    Browser::SetLaunchEnabled(false);
    Browser::ClearRequests();
    struct Case {
        std::string url;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"https://www.youtube.com/watch?v=1", true},
        {"http://example.org/a", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {Browser::StoreLink("org.beatfall.game"), true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/x", false},
        {"intent://scan/#Intent;end", false},
        {"example.org/no-scheme", false},
        {"https://", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nx", false},
        {"", false},
    };
    std::vector<Browser::Request> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(Browser::OpenUrl(c.url), c.accepted) << c.url;
        expected.push_back({c.url, c.accepted});
    }
    EXPECT_EQ(Browser::Requests(), expected);
    EXPECT_EQ(Browser::StoreLink("org.beatfall.game"), "market://details?id=org.beatfall.game");
    EXPECT_EQ(log.Count(), 9u) << "one line per refused link";
    Browser::ClearRequests();
}

TEST(BrowserTest, ARefusalNeverEchoesTheLink) {
    std::vector<std::string> lines;
    auto previous = Log::SetObserver([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    Log::SetQuiet(true);
    Browser::SetLaunchEnabled(false);
    EXPECT_FALSE(Browser::OpenUrl("ftp://user:secret@example.org/"));
    Log::SetObserver(std::move(previous));
    Log::SetQuiet(false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("secret"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"ftp\""), std::string::npos) << lines[0];
    Browser::ClearRequests();
}

TEST(ServicesTest, TheCheckReportsTheConfiguredStatusOnAWorkerThread) {
    for (DependencyStatus status : {DependencyStatus::Available, DependencyStatus::UnavailableMissing}) {
        Services::SetSimulatedStatus(status);
        std::optional<DependencyStatus> seen;
        std::thread::id thread;
        Services::CheckAndFixDependenciesAsync([&](DependencyStatus s) {
            seen = s;
            thread = std::this_thread::get_id();
        });
        Services::WaitForChecks();
        EXPECT_EQ(seen, status);
        EXPECT_NE(thread, std::this_thread::get_id());
    }
    Services::SetSimulatedStatus(DependencyStatus::Available);
    EXPECT_EQ(DependencyStatusName(DependencyStatus::UnavailableMissing), "UnavailableMissing");
}

TEST(ServicesTest, ACheckStartedFromACheckCallbackDoesNotJoinItself) {
    std::atomic<int> calls = 0;
    Services::CheckAndFixDependenciesAsync([&](DependencyStatus) {
        ++calls;
        Services::CheckAndFixDependenciesAsync([&](DependencyStatus) { ++calls; });
    });
    Services::WaitForChecks();  // the outer check, which started the inner one before it returned
    Services::WaitForChecks();
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace bf
