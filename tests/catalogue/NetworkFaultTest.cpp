// The network fault matrix: every download of the game — the catalogue, the remote configuration, a song's
// MP3 and its chart — against a real loopback server that misbehaves in each way a network or a server can,
// both with nothing cached (fresh) and with a good earlier copy (cached). Whatever the fault, the download
// ends within its time-out, nothing bad is stored or used, and a cached copy stays and is used.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/ListSong.h"
#include "catalogue/Loading.h"
#include "catalogue/RemoteConfig.h"
#include "catalogue/SongLoader.h"
#include "chart/JsonHelper.h"
#include "chart/NoteJson.h"
#include "foundation/Profile.h"
#include "platform/core/MainThread.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/ui/CanvasGroup.h"
#include "tests/catalogue/SongFixture.h"
#include "tests/support/NetworkFaults.h"

namespace bf {
namespace {

using namespace std::chrono_literals;
using Reply = TestHttpServer::Reply;
using test::Fault;
using test::kFaults;

// Each runner puts the cached state in place, routes the faulty reply on the fixture's server,
// starts the download and steps frames until a completion callback sets a local variable. The
// route has to stand before the request goes out, and storage, profile and memory are checked only
// after completion. AllCases builds the parameter list from targets, faults and cache states, and
// the test body chooses the runner from the Case it is given. The old and new contents differ in
// each runner, so the checks can tell which source won.
enum class Target { Catalogue, RemoteConfig, Mp3, Chart };

struct Case {
    Target target;
    // Points at an element of kFaults, so a Case owns nothing and the table has to outlive the
    // tests.
    const Fault* fault;
    bool cached;
};

std::string TargetName(Target target) {
    switch (target) {
        case Target::Catalogue:
            return "Catalogue";
        case Target::RemoteConfig:
            return "RemoteConfig";
        case Target::Mp3:
            return "Mp3";
        case Target::Chart:
            return "Chart";
    }
    // Reached only by a value outside the enum. With no default label, a compiler can warn when a
    // new Target has no name here.
    return "?";
}

// GoogleTest needs these names to be unique and free of spaces and punctuation, so a fault's name
// has to be too. A cached MP3 case reads "Mp3_", the fault's name, then "_Cached".
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return TargetName(info.param.target) + "_" + info.param.fault->name +
           (info.param.cached ? "_Cached" : "_Fresh");
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << TargetName(c.target) << " " << c.fault->name << (c.cached ? " cached" : " fresh");
}

// Two notes here against one in kNewChart, so a chart taken from the faulty answer can never
// compare equal to the cached one.
const std::vector<Note> kChart{{1.0f, 0, 0.5f, TypeNote::N}, {1.5f, 0.25f, 0.75f, TypeNote::M}};
const std::vector<Note> kNewChart{{2.0f, 0, 0.1f, TypeNote::F}};

class NetworkFaultTest : public test::SongFixture, public ::testing::WithParamInterface<Case> {
  protected:
    // How long any one download may take here, time-outs included, before the test calls it a hang.
    static constexpr auto kBound = 12s;

    // The fault's own function shapes the reply from a valid body and from the size limit of the
    // download under test, so one fault table serves all four targets.
    Reply Faulty(const std::string& good, std::size_t cap) const {
        return GetParam().fault->reply(good, cap);
    }

    // Three one-song lists compete, told apart by key: "previous" from the cache, "fresh_song"
    // from the server and "builtin" from the constructor. "fresh_song" must never win.
    void RunCatalogue() {
        const std::string previous = ListSong::Write({Song{"Previous", "previous", "A"}});
        if (GetParam().cached) Storage::Write(previous, "ListSong.json");
        server.Route("/SongData/ListSong.json",
                     Faulty(ListSong::Write({Song{"New", "fresh_song", "B"}}), ListSong::kMaxCatalogueBytes));
        RemoteConfig& config = Main().CreateObject("RemoteConfig").AddComponent<RemoteConfig>();
        config.remoteData.urlListSong = server.Url("/SongData/ListSong.json");
        ListSong list({Song{"Built in", "builtin", "C"}});
        bool done = false;
        AddRunner().StartRoutine(list.IELoader([&] { done = true; }));
        ASSERT_TRUE(TestHttpServer::PollUntil(
            [&] {
                Step();
                return done;
            },
            kBound));
        // Guards the index below, and shows that a cached list replaces the built-in one instead
        // of being appended to it.
        ASSERT_EQ(list.songs.size(), 1u);
        EXPECT_EQ(list.songs[0].key, GetParam().cached ? "previous" : "builtin");
        // Stored gives an empty string for a missing file, so the fresh case expects that none was
        // written.
        EXPECT_EQ(Stored("ListSong.json"), GetParam().cached ? previous : "");
    }

    void RunRemoteConfig() {
        RemoteConfigService service;
        service.SetUrl(server.Url("/config/remote.json"));
        // Kept small so that a reply that never finishes fails well within kBound.
        service.SetTimeout(1);
        service.SetDefaults({{"remoteData", "{}"}});
        const auto fetch = [&] {
            bool done = false;
            // Starts as a status that neither check expects, so a callback that never comes cannot
            // pass for Completed or Failed.
            FetchRequestStatus status = FetchRequestStatus::Cancelled;
            service.Fetch(0, [&](FetchRequestStatus s) {
                status = s;
                done = true;
            });
            // EXPECT and not ASSERT, because the lambda returns a value and a fatal assertion can
            // only return void.
            EXPECT_TRUE(TestHttpServer::PollUntil(
                [&] {
                    Step();
                    MainThread::Drain();
                    return done;
                },
                kBound));
            return status;
        };
        // JSON inside JSON: the parameter's value is a string, and once unescaped it reads
        // {"speedHardMode": 9}, the text compared at the end.
        const std::string good = R"({"remoteData": "{\"speedHardMode\": 9}"})";
        // The earlier copy comes from a real fetch and Activate, so the same service object holds
        // it when the faulty answer arrives.
        if (GetParam().cached) {
            server.Route("/config/remote.json", TestHttpServer::Ok(good));
            ASSERT_EQ(fetch(), FetchRequestStatus::Completed);
            service.Activate();
        }
        server.Route("/config/remote.json", Faulty(R"({"remoteData": "{\"speedHardMode\": 1}"})",
                                                   RemoteConfigService::kMaxResponseBytes));
        EXPECT_EQ(fetch(), FetchRequestStatus::Failed);
        // Activated even after the failure: had the failed fetch kept its body, the value would
        // now show speedHardMode 1, or a Remote source where the default belongs.
        service.Activate();
        const ConfigValue value = service.GetValue("remoteData");
        if (GetParam().cached) {
            EXPECT_EQ(value.source, ValueSource::Remote);
            EXPECT_EQ(value.text, "{\"speedHardMode\": 9}");
        } else {
            EXPECT_EQ(value.source, ValueSource::Default);
            EXPECT_EQ(value.text, "{}");
        }
    }

    // The song part under test is offered in a newer version than the cache holds (cached), or not cached
    // at all (fresh); the other part is cached and current.
    void RunSong(bool audio) {
        GameObject& overlay = Main().CreateObject("Loading");
        Loading& loading = overlay.AddComponent<Loading>();
        loading.m_canvasGroup = &overlay.AddComponent<CanvasGroup>();
        RemoteConfig& config = Main().CreateObject("RemoteConfig").AddComponent<RemoteConfig>();
        config.remoteData.downloadTimeOut = 1;
        SongLoader& loader = Main().CreateObject("Services").AddComponent<SongLoader>();

        Storage::Write(TestAudio("tone.mp3"), "neon.mp3");
        Storage::Write(JsonHelper::ToJson(kChart), "neon.json");
        Profile::SetAudioVersion("neon", 1);
        Profile::SetJsonVersion("neon", 1);
        const std::string part = audio ? "neon.mp3" : "neon.json";
        // Both parts were stored at version 1 above; the fresh case takes back only the one under
        // test, its file and its version together.
        if (!GetParam().cached) {
            Files::Delete(Storage::GetPathFile(part));
            audio ? Profile::SetAudioVersion("neon", -1) : Profile::SetJsonVersion("neon", -1);
        }
        // Read after the deletion, so it is empty in a fresh case and the old file's bytes in a
        // cached one.
        const std::string before = Stored(part);
        // Only the part under test gets a route. The other is offered at its stored version and
        // should need no request.
        server.Route("/" + part, audio ? Faulty(TestAudio("clicks.mp3"), SongLoader::kMaxAudioBytes)
                                       : Faulty(JsonHelper::ToJson(kNewChart), SongLoader::kMaxChartBytes));

        Song song{"Neon", "neon", "A"};
        song.sound = server.Url("/neon.mp3");
        song.asset = server.Url("/neon.json");
        // With audio true the song offers sound 2 and chart 1 against a stored 1 and 1, so only
        // the sound is newer.
        song.versionSound = audio ? 2 : 1;
        song.versionJson = audio ? 1 : 2;
        int calls = 0;
        ClipPtr clip;
        std::vector<Note> notes;
        // Subscribed before Load, so a completion raised during that call would be counted too.
        Subscription sub = loader.onLoaded.Subscribe([&](ClipPtr c, const std::vector<Note>& n) {
            ++calls;
            clip = std::move(c);
            notes = n;
        });
        loader.Load(song);
        ASSERT_TRUE(TestHttpServer::PollUntil(
            [&] {
                Step();
                return calls > 0;
            },
            kBound));
        // A few more frames give a wrong second completion the chance to show in the count.
        Step(3);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(Stored(part), before) << "nothing of the answer is kept";
        EXPECT_EQ(audio ? Profile::GetAudioVersion("neon") : Profile::GetJsonVersion("neon"),
                  GetParam().cached ? 1 : -1);
        if (GetParam().cached) {
            EXPECT_NE(clip, nullptr) << "the cached copy plays";
            EXPECT_EQ(notes, kChart);
        } else {
            // Holds for a fresh chart as well, although its MP3 is cached and current: a song that
            // lacks one part is not handed over by halves.
            EXPECT_EQ(clip, nullptr);
        }
    }
};

TEST_P(NetworkFaultTest, NothingBadIsKeptAndACachedCopyIsUsed) {
    const auto started = std::chrono::steady_clock::now();
    switch (GetParam().target) {
        case Target::Catalogue:
            RunCatalogue();
            break;
        case Target::RemoteConfig:
            RunRemoteConfig();
            break;
        case Target::Mp3:
            RunSong(true);
            break;
        case Target::Chart:
            RunSong(false);
            break;
    }
    // PollUntil bounds each wait by itself; this bounds the whole case, so the two fetches of a
    // cached RemoteConfig case share the 12 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, kBound);
}

// Each fault yields eight cases, four targets by two cache states. The loop must take the fault by
// reference, since the address of a loop copy would dangle once the Case is stored.
std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (Target target : {Target::Catalogue, Target::RemoteConfig, Target::Mp3, Target::Chart})
        for (const Fault& fault : kFaults)
            for (bool cached : {false, true}) cases.push_back({target, &fault, cached});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Matrix, NetworkFaultTest, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace bf
