// RemoteConfig: the published default, the fetch and completion step with its log lines, the entry read, and
// onFetchDataCompleted in every outcome.
#include "catalogue/RemoteConfig.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/catalogue/CatalogueFixture.h"

namespace bf {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Drives the remote configuration component against a local server and compares its record, its
// log lines and its completion count. InitializeNimbus publishes the current record as the
// service's default and starts the fetch; later frames deliver the answer, which either replaces
// the record or leaves it alone, and completion is then raised. Tests subscribe before that call
// so that no report is lost. Single cases are plain tests, while the outcomes that must leave the
// record unchanged share one parameterised test.
class RemoteConfigTest : public test::CatalogueFixture {
  protected:
    // Starts the remote configuration and steps until it reports; how many times it did.
    int RunFetch(RemoteConfig& config) {
        int completions = 0;
        Subscription sub = config.onFetchDataCompleted.Subscribe([&] { ++completions; });
        config.InitializeNimbus();
        EXPECT_TRUE(StepUntil([&] { return completions > 0; }));
        // Goes on for three frames after the first report, so the returned count would show a
        // repeated one.
        Step(3);
        return completions;
    }
};

TEST_F(RemoteConfigTest, AServerEntryReplacesTheWholeRecordAndEveryOtherFieldTakesItsDefault) {
    server.Route("/config/remote.json", TestHttpServer::Ok(R"({"remoteData": "{\"speedHardMode\": 9}"})"));
    RemoteConfig& config = AddRemoteConfig();
    // A value that shows the difference between replacing and merging: if the server's entry were
    // merged into the record, 99 would survive.
    config.remoteData.speedNormalMode = 99;  // adjusted by the scene

    int completions = 0;
    Subscription sub = config.onFetchDataCompleted.Subscribe([&] { ++completions; });
    config.InitializeNimbus();
    // Read before any frame is stepped, so the default has to be published within InitializeNimbus
    // itself, and it carries the adjusted 99.
    const ConfigValue published = configService.GetValue("remoteData");
    EXPECT_EQ(published.source, ValueSource::Default);
    EXPECT_EQ(published.text, config.remoteData.ToJson());

    ASSERT_TRUE(StepUntil([&] { return completions > 0; }));
    Step(3);
    EXPECT_EQ(completions, 1);
    // Defaults everywhere except the one field the server sent, so speedNormalMode must have lost
    // its 99.
    RemoteData expected;
    expected.speedHardMode = 9;
    EXPECT_EQ(config.remoteData, expected) << "not the previous values";
    EXPECT_EQ(lines, (Lines{"Fetching data...", "Fetch completed successfully!",
                            "Remote data loaded and ready (last fetch time 2025-03-14T09:26:53Z)."}));
    EXPECT_TRUE(errors.empty());
}

// One way for a fetch to turn out. The arrange step sets up the server or the service before the
// component exists, and the lines are the exact log expected once the service's own diagnostics
// are filtered out.
struct Outcome {
    const char* what;
    std::function<void(TestHttpServer&, RemoteConfigService&)> arrange;
    Lines lines;
};

// Gives failure messages the outcome's name; it has to share a namespace with Outcome for
// GoogleTest to find it.
void PrintTo(const Outcome& outcome, std::ostream* os) {
    *os << outcome.what;
}

// A separate class, because the plain tests on RemoteConfigTest have no parameter to read.
class RemoteConfigOutcomeTest : public RemoteConfigTest, public ::testing::WithParamInterface<Outcome> {};

// Whatever goes wrong, the record keeps the values it has when the fetch ends (the marker below is set after
// the defaults were published, so re-reading the published default would undo it) and start-up hears once.
TEST_P(RemoteConfigOutcomeTest, TheRecordStaysAndCompletionIsRaisedOnce) {
    GetParam().arrange(server, configService);
    RemoteConfig& config = AddRemoteConfig();
    int completions = 0;
    Subscription sub = config.onFetchDataCompleted.Subscribe([&] { ++completions; });
    config.InitializeNimbus();
    config.remoteData.coinReward = 1234;
    RemoteData before = config.remoteData;

    ASSERT_TRUE(StepUntil([&] { return completions > 0; }));
    Step(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(config.remoteData, before);
    Lines steps;  // without the service's own diagnostics
    for (const auto& line : lines)
        if (!line.starts_with("Remote configuration: ")) steps.push_back(line);
    EXPECT_EQ(steps, GetParam().lines);
}

// Also expected when the entry is unreadable or absent: these lines report that the fetch
// succeeded, not that the record changed.
const Lines kLoaded = {"Fetching data...", "Fetch completed successfully!",
                       "Remote data loaded and ready (last fetch time 2025-03-14T09:26:53Z)."};
// A time-out, a server error and a missing server share these lines; only throttling has its own
// closing line.
const Lines kFailed = {"Fetching data...", "Fetch encountered an error.", "Fetch failed for unknown reason"};

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RemoteConfigOutcomeTest,
    ::testing::Values(
        Outcome{"EntryNotJson",
                [](TestHttpServer& s, RemoteConfigService&) {
                    // The response is valid JSON but the text inside the entry is not, so the
                    // failure comes only at the second parse.
                    s.Route("/config/remote.json",
                            TestHttpServer::Ok(R"({"remoteData": "speedHardMode=9"})"));
                },
                kLoaded},
        Outcome{"EntryOfTheWrongShape",
                [](TestHttpServer& s, RemoteConfigService&) {
                    // The first field is fine and the second has the wrong type. The record must
                    // be refused as a whole, with the 9 not applied either.
                    s.Route("/config/remote.json",
                            TestHttpServer::Ok(
                                R"({"remoteData": "{\"speedHardMode\": 9, \"coinReward\": \"x\"}"})"));
                },
                kLoaded},
        Outcome{"NoServerValue",
                [](TestHttpServer& s, RemoteConfigService&) {
                    // With no such entry from the server, a read falls back to the published
                    // default, which was made before coinReward became 1234.
                    s.Route("/config/remote.json", TestHttpServer::Ok(R"({"otherEntry": "1"})"));
                },
                kLoaded},
        Outcome{"Throttled",
                [](TestHttpServer& s, RemoteConfigService&) {
                    // The 120 seconds are added to the test's clock: 09:26:53 becomes the 09:28:53
                    // in the expected line.
                    s.Route("/config/remote.json", TestHttpServer::TooManyRequests("120"));
                },
                Lines{"Fetching data...", "Fetch encountered an error.",
                      "Fetch throttled until 2025-03-14T09:28:53Z"}},
        Outcome{"TimedOut",
                [](TestHttpServer& s, RemoteConfigService& c) {
                    s.Route("/config/remote.json", TestHttpServer::Slow(R"({"remoteData": "{}"})", 4000ms));
                    // Far below the reply's 4 s delay, so the client gives up first.
                    c.SetTimeout(0.3);
                },
                kFailed},
        Outcome{"ServerError",
                [](TestHttpServer& s, RemoteConfigService&) {
                    s.Route("/config/remote.json", TestHttpServer::Status(503));
                },
                kFailed},
        Outcome{"NoServerConfigured", [](TestHttpServer&, RemoteConfigService& c) { c.SetUrl(""); },
                kFailed}),
    [](const ::testing::TestParamInfo<Outcome>& info) { return std::string(info.param.what); });

TEST_F(RemoteConfigTest, ADiagnosticLineNamesTheHttpFailure) {
    server.Route("/config/remote.json", TestHttpServer::Status(500));
    RemoteConfig& config = AddRemoteConfig();
    EXPECT_EQ(RunFetch(config), 1);
    // The three lines of a failed fetch plus one diagnostic, which comes second, right after the
    // line that announces the fetch.
    ASSERT_EQ(lines.size(), 4u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines[1].rfind("Remote configuration: ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("500"), std::string::npos) << lines[1];
}

TEST_F(RemoteConfigTest, AComponentDestroyedBeforeTheAnswerIsLeftAlone) {
    // The delay keeps the request open while the component is destroyed, so the answer finds its
    // receiver gone.
    server.Route("/config/remote.json", TestHttpServer::Slow(R"({"remoteData": "{}"})", 4000ms));
    RemoteConfig& config = AddRemoteConfig();
    config.InitializeNimbus();
    Step();
    Destroy(config.GetGameObject());
    Step();
    // Lets the held reply go now, so the test need not sit out the 4 s.
    server.Release();
    ASSERT_TRUE(StepUntil([&] { return MainThread::Pending() == 0; }));
    // Neither a success nor a failure line follows, so the late answer did not run the component's
    // completion step.
    EXPECT_EQ(lines, Lines{"Fetching data..."});
}

TEST_F(RemoteConfigTest, PrintJsonRemoteDataLogsTheRecordsText) {
    RemoteConfig& config = AddRemoteConfig();
    config.remoteData.speedHardMode = 9;
    config.PrintJsonRemoteData();
    ASSERT_EQ(lines.size(), 1u);
    // Compares by parsing the line back, so the test does not depend on field order or number
    // formatting.
    EXPECT_EQ(RemoteData::FromJson(lines[0]), config.remoteData);
}

}  // namespace
}  // namespace bf
