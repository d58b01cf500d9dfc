#include "platform/services/RhythmAnalyzer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSongs.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/Synth.h"
#include "tools/test-audio/OnsetScore.h"

namespace bf {
namespace {

// Clicks every half second: onsets any method must find.
ClipPtr Clicks(double seconds, std::vector<double>* times = nullptr) {
    PcmData pcm = PcmData::Silence(seconds);
    for (double t = 0.25; t < seconds - 0.1; t += 0.5) {
        Synth::AddClick(pcm, t, 0.7f);
        if (times) times->push_back(t);
    }
    return AudioClip::FromPcm("clicks", pcm);
}

// Polls like a frame loop until the analysis is done; false when it did not finish within the bound.
bool PollUntilDone(RhythmAnalyzer& analyzer) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        analyzer.Poll();
        if (analyzer.IsDone()) {
            analyzer.Poll();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void ExpectSane(const std::vector<Onset>& onsets, double clipLength) {
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        const Onset& o = onsets[i];
        EXPECT_GE(o.timestamp, 0.0f);
        EXPECT_LE(o.timestamp, clipLength);
        EXPECT_GE(o.length, 0.0f);
        EXPECT_LE(o.timestamp + o.length, clipLength + 0.01);
        EXPECT_GE(o.strength, 0.0f);
        EXPECT_LE(o.strength, 1.0f);
        if (i > 0) {
            EXPECT_LT(onsets[i - 1].timestamp, o.timestamp) << "at " << i;
        }
    }
}

class RhythmAnalyzerMethods : public ::testing::TestWithParam<OnsetMethod> {};

TEST_P(RhythmAnalyzerMethods, ReportsInitialisedOnceThenCompletesWithEveryClick) {
    std::vector<double> clicks;
    const ClipPtr clip = Clicks(9.0, &clicks);
    RhythmAnalyzer analyzer;
    analyzer.SetMethod(GetParam());
    std::vector<std::string> events;
    std::vector<Onset> atInitialised;
    const Subscription a = analyzer.onInitialized.Subscribe([&] {
        events.push_back("initialized");
        atInitialised = analyzer.Onsets();
    });
    const Subscription b = analyzer.onCompleted.Subscribe([&] { events.push_back("completed"); });

    analyzer.StartAnalysis(clip, 5.0);
    ASSERT_TRUE(PollUntilDone(analyzer));
    analyzer.Poll();

    EXPECT_EQ(events, (std::vector<std::string>{"initialized", "completed"}));
    EXPECT_TRUE(analyzer.IsInitialized());
    EXPECT_DOUBLE_EQ(analyzer.Progress(), 1.0);
    // What was known at initialisation covers the initial length and nothing far past it.
    ASSERT_FALSE(atInitialised.empty());
    EXPECT_LT(atInitialised.back().timestamp, 5.2f);
    EXPECT_GT(atInitialised.back().timestamp, 4.0f);

    const std::vector<Onset> onsets = analyzer.Onsets();
    ExpectSane(onsets, clip->Length());
    ASSERT_EQ(onsets.size(), clicks.size());
    for (std::size_t i = 0; i < clicks.size(); ++i) EXPECT_NEAR(onsets[i].timestamp, clicks[i], 0.03);
    if (GetParam() == OnsetMethod::Charting) {
        // Clicks every half second from 0.25 s: 120 BPM with its beats on the clicks.
        EXPECT_NEAR(analyzer.Tempo(), 120.0, 0.5);
        EXPECT_NEAR(analyzer.BeatOffset(), 0.25, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, RhythmAnalyzerMethods,
                         ::testing::Values(OnsetMethod::LibraryDefault, OnsetMethod::Charting));

// Beats, and a swung eighth after each that is now and then played soft; soft clicks of the same level off
// that grid are echoes or noise. Only the grid's soft notes are onsets.
TEST(RhythmAnalyzer, WeakOnsetsCountOnlyOnTheGroovesOwnGrid) {
    constexpr float kSoft = 0.008f;  // too weak to count on its own, strong enough on the grid
    PcmData pcm = PcmData::Silence(20.0);
    std::vector<double> softOnGrid;
    int beat = 0;
    for (double t = 0.25; t < 19.5; t += 0.5, ++beat) {
        Synth::AddClick(pcm, t, 0.7f);
        Synth::AddClick(pcm, t + 0.3, beat % 4 == 3 ? kSoft : 0.35f);
        if (beat % 4 == 3) softOnGrid.push_back(t + 0.3);
    }
    const std::vector<double> offGrid = {2.37, 5.11, 8.43, 11.19, 14.07};
    for (double t : offGrid) Synth::AddClick(pcm, t, kSoft);

    const RhythmAnalysis a = RhythmAnalyzer::Analyze(*AudioClip::FromPcm("groove", pcm));
    const auto found = [&](double t) {
        return std::any_of(a.onsets.begin(), a.onsets.end(),
                           [t](const Onset& o) { return std::fabs(o.timestamp - t) < 0.02; });
    };
    for (double t : softOnGrid) EXPECT_TRUE(found(t)) << "on the grid at " << t;
    for (double t : offGrid) EXPECT_FALSE(found(t)) << "off the grid at " << t;
    EXPECT_EQ(a.onsets.size(), 2u * static_cast<std::size_t>(beat));
    // The beat is where the loud clicks are, not pulled toward the swung eighths.
    EXPECT_NEAR(a.tempo, 120.0, 0.5);
    EXPECT_NEAR(a.beatOffset, 0.25, 0.01);
}

// A slow piece: a bowed-sounding line (detuned voices beating against each other, notes swelling in over a
// quarter second, each held into the next) over a held chord and a little hiss. Its notes come every one to
// two and a half seconds; everything between them is the flux of sustained sound, not onsets.
TEST(RhythmAnalyzer, ASoftPieceGivesItsFewNotesNotItsSwells) {
    PcmData pcm = PcmData::Silence(24.0);
    const Synth::Envelope held{0.8, 0.0, 1.0, 0.5};
    for (const double hz : {130.81, 196.0, 311.13})
        for (const double detune : {0.997, 1.0, 1.004})
            Synth::AddTone(pcm, 0.0, 24.0, hz * detune, 0.03f, Synth::Wave::Triangle, held);
    Synth::AddNoise(pcm, 0.0, 24.0, 0.004f, held, 99u);
    const double gaps[] = {1.7, 2.3, 1.1, 2.5, 1.4, 1.9, 1.0, 2.2, 1.6, 2.4, 1.3};
    const double notes[] = {523.25, 587.33, 622.25, 698.46, 783.99, 698.46,
                            622.25, 587.33, 523.25, 466.16, 523.25};
    std::vector<double> starts = {0.0};  // the chord's own start
    double t = 0.8;
    for (std::size_t i = 0; i < std::size(gaps); ++i) {
        const Synth::Envelope swell{0.25, 0.0, 1.0, 0.15};
        for (const double detune : {0.996, 1.0, 1.005})
            Synth::AddTone(pcm, t, gaps[i] + 0.1, notes[i] * detune, 0.07f, Synth::Wave::Triangle, swell);
        starts.push_back(t);
        t += gaps[i];
    }
    const RhythmAnalysis a = RhythmAnalyzer::Analyze(*AudioClip::FromPcm("soft", pcm));
    std::vector<double> found;
    for (const Onset& o : a.onsets) found.push_back(o.timestamp);
    const onset_score::Score score = onset_score::Match(starts, found, 0.1);
    std::string list;
    for (double f : found) list += " " + std::to_string(f);
    EXPECT_GE(score.Precision(), 0.9) << found.size() << " onsets for " << starts.size() << " notes:" << list;
    EXPECT_GE(score.Recall(), 0.7);
    EXPECT_EQ(a.tempo, 0.0);  // irregular notes follow no beat
}

// A click track at 120 BPM that moves to 132 halfway has no one tempo to snap to; either half alone has.
TEST(RhythmAnalyzer, TempoIsReportedOnlyWhenTheWholeSongKeepsIt) {
    const auto track = [](double secondBpm) {
        PcmData pcm = PcmData::Silence(24.0);
        double t = 0.25;
        for (; t < 12.0; t += 0.5) Synth::AddClick(pcm, t, 0.7f);
        for (; t < 23.8; t += 60.0 / secondBpm) Synth::AddClick(pcm, t, 0.7f);
        return RhythmAnalyzer::Analyze(*AudioClip::FromPcm("clicks", pcm));
    };
    EXPECT_NEAR(track(120.0).tempo, 120.0, 0.5);
    EXPECT_EQ(track(132.0).tempo, 0.0);
    EXPECT_EQ(track(132.0).beatOffset, 0.0);
}

// A drum groove of sixteen steps a bar: kick, snare and hats from a pattern, the hats' off-beats soft, the
// off eighths (or sixteenths) pushed late by `swing` of a beat, and a passing line in sixteenths over it.
// The tempo may step up or ramp down at the middle bar.
struct GrooveCase {
    const char* name;
    double bpm;
    bool sixteenths;   // hats and line in sixteenths, else eighths
    double swing;      // in beats
    const char* kick;  // per sixteenth
    double change;     // factor from the middle bar on; 1: steady
    bool ramp;         // over four bars rather than at once
    double expected;   // BPM, 0: no steady tempo
};

void PrintTo(const GrooveCase& c, std::ostream* out) {
    *out << c.name;
}

RhythmAnalysis AnalyzeGroove(const GrooveCase& c) {
    constexpr int kBars = 12;
    PcmData pcm = PcmData::Silence(kBars * 4 * 60.0 / c.bpm / std::min(1.0, c.change) + 1.0);
    // Seconds at a step, walking the tempo step by step.
    std::vector<double> at = {0.2};
    for (int step = 0; step < kBars * 16; ++step) {
        const double bar = step / 16.0,
                     into = std::clamp((bar - kBars / 2) / (c.ramp ? 4.0 : 1e-9), 0.0, 1.0);
        const double bpm = c.bpm * (1.0 + (c.change - 1.0) * (bar >= kBars / 2 ? into : 0.0));
        at.push_back(at.back() + 60.0 / bpm / 4.0);
    }
    const Synth::Envelope hit{0.001, 0.0, 1.0, 0.05};
    for (int step = 0; step < kBars * 16; ++step) {
        const int i = step % 16;
        const bool late = c.sixteenths ? i % 2 == 1 : i % 4 == 2;
        const double t = at[static_cast<std::size_t>(step)] +
                         (late ? c.swing * 4.0 : 0.0) *
                             (at[static_cast<std::size_t>(step) + 1] - at[static_cast<std::size_t>(step)]);
        if (c.kick[i] == 'x') Synth::AddSweep(pcm, t, 0.18, 160.0, 50.0, 0.6f, hit);
        if (i == 4 || i == 12) {
            Synth::AddNoise(pcm, t, 0.15, 0.3f, hit, 7u + static_cast<std::uint32_t>(step), 0.3f);
            Synth::AddTone(pcm, t, 0.1, 190.0, 0.2f, Synth::Wave::Sine, hit);
        }
        if (c.sixteenths || i % 2 == 0) {
            Synth::AddNoise(pcm, t, 0.04, i % 4 == 0 ? 0.12f : 0.04f, hit,
                            99u + static_cast<std::uint32_t>(step), 0.9f);
            const double notes[] = {392.0, 440.0, 466.16, 523.25, 587.33, 523.25, 466.16};
            Synth::AddTone(pcm, t, 0.08, notes[step % 7], 0.05f, Synth::Wave::Triangle, hit);
        }
    }
    return RhythmAnalyzer::Analyze(*AudioClip::FromPcm(c.name, pcm));
}

class RhythmAnalyzerGrooves : public ::testing::TestWithParam<GrooveCase> {};

// A slow groove in sixteenths is the same onsets as one twice as fast in eighths; the backbeat on the beats
// says which. Swing and a syncopated kick keep the tempo steady; a change of tempo leaves none to report.
TEST_P(RhythmAnalyzerGrooves, ReportsTheBeatOrNoneWhereTheTempoChanges) {
    const RhythmAnalysis a = AnalyzeGroove(GetParam());
    if (GetParam().expected == 0.0) {
        EXPECT_EQ(a.tempo, 0.0);
    } else {
        EXPECT_NEAR(a.tempo, GetParam().expected, 0.01 * GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Synthesised, RhythmAnalyzerGrooves,
    ::testing::Values(GrooveCase{"SlowSixteenths", 72.0, true, 0.0, "x.......x.......", 1.0, false, 72.0},
                      GrooveCase{"SlowSwungSixteenths", 80.0, true, 0.06, "x.....x...x.....", 1.0, false,
                                 80.0},
                      GrooveCase{"SwungEighths", 96.0, false, 0.12, "x......x..x.....", 1.0, false, 96.0},
                      GrooveCase{"FastEighths", 176.0, false, 0.0, "x...x...x...x...", 1.0, false, 176.0},
                      GrooveCase{"StepUp", 100.0, false, 0.0, "x.......x.......", 1.12, false, 0.0},
                      GrooveCase{"RampDown", 126.0, true, 0.0, "x.....x...x.....", 0.85, true, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The worker may finish between two frames; the one poll then raises both events, in order, and the first
// still sees only what was known at initialisation.
TEST(RhythmAnalyzer, AnalysisFinishedBeforeThePollStillShowsTheInitialStateFirst) {
    RhythmAnalyzer analyzer;
    std::vector<Onset> atInitialised;
    double tempoAtInitialised = -1.0;
    std::size_t atCompleted = 0;
    const Subscription a = analyzer.onInitialized.Subscribe([&] {
        atInitialised = analyzer.Onsets();
        tempoAtInitialised = analyzer.Tempo();
    });
    const Subscription b = analyzer.onCompleted.Subscribe([&] { atCompleted = analyzer.Onsets().size(); });
    analyzer.StartAnalysis(Clicks(9.0), 5.0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!analyzer.IsDone() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(analyzer.IsDone());

    analyzer.Poll();
    ASSERT_FALSE(atInitialised.empty());
    EXPECT_LT(atInitialised.back().timestamp, 5.2f);
    EXPECT_EQ(tempoAtInitialised, 0.0);
    EXPECT_EQ(atCompleted, 18u);
    EXPECT_EQ(analyzer.Onsets().size(), 18u);
    EXPECT_NEAR(analyzer.Tempo(), 120.0, 0.5);
}

TEST(RhythmAnalyzer, ClipShorterThanTheInitialLengthIsInitialisedWhenDone) {
    RhythmAnalyzer analyzer;
    int initialized = 0, completed = 0;
    const Subscription a = analyzer.onInitialized.Subscribe([&] { ++initialized; });
    const Subscription b = analyzer.onCompleted.Subscribe([&] { ++completed; });
    analyzer.StartAnalysis(Clicks(2.0), 5.0);
    ASSERT_TRUE(PollUntilDone(analyzer));
    analyzer.Poll();
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(analyzer.Onsets().size(), 4u);
}

// The file is decoded as the analysis reads it: a stream that turns out bad fails the whole analysis with
// the reason, instead of giving the onsets of the part before the damage as if it were the song.
TEST(RhythmAnalyzer, UnreadableFileFailsWithTheDecodersReason) {
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"garbage.mp3", "not an MP3"},
        {"damaged.mp3", "damaged"},  // cut off and followed by junk
        {"missing.mp3", "not found"},
    };
    for (const auto& c : cases) {
        const RhythmFileAnalysis r =
            RhythmAnalyzer::AnalyzeFile(std::string(BF_TEST_BINARY_DIR) + "/test-audio/" + c.file);
        EXPECT_FALSE(r.Ok()) << c.file;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_TRUE(r.analysis.onsets.empty()) << c.file;
    }
    // Cut cleanly after half its frames: every frame decodes, but the tag promised twice as many.
    std::ifstream in(std::string(BF_TEST_BINARY_DIR) + "/test-audio/clicks-48k.mp3", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::size_t frames = 0, half = 0;
    for (std::size_t at = 0, n; (n = bench::FrameBytes(bytes.data() + at, bytes.size() - at)) > 0; at += n)
        ++frames;
    for (std::size_t at = 0, i = 0; i < frames / 2; ++i)
        half = at += bench::FrameBytes(bytes.data() + at, bytes.size() - at);
    const std::string cut =
        (std::filesystem::temp_directory_path() / ("bf-cut-" + std::to_string(::getpid()) + ".mp3")).string();
    std::ofstream(cut, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(half));
    const RhythmFileAnalysis r = RhythmAnalyzer::AnalyzeFile(cut);
    std::filesystem::remove(cut);
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.error.find("truncated"), std::string::npos) << r.error;
}

// Without an Info tag the length comes from the frame headers; the clicks are found either way.
TEST(RhythmAnalyzer, AFileWithoutItsInfoTagIsAnalysedWhole) {
    const std::string tagged = std::string(BF_TEST_BINARY_DIR) + "/test-audio/clicks-48k.mp3";
    std::ifstream in(tagged, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const std::size_t first = bench::FrameBytes(bytes.data(), bytes.size());
    ASSERT_GT(first, 0u);
    const std::string untagged =
        (std::filesystem::temp_directory_path() / ("bf-untagged-" + std::to_string(::getpid()) + ".mp3"))
            .string();
    std::ofstream(untagged, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data() + first),
               static_cast<std::streamsize>(bytes.size() - first));
    for (const std::string& path : {tagged, untagged}) {
        const RhythmFileAnalysis r = RhythmAnalyzer::AnalyzeFile(path);
        ASSERT_TRUE(r.Ok()) << r.error;
        EXPECT_NEAR(r.analysis.seconds, 3.0, 0.06) << path;
        std::vector<double> times;
        for (const Onset& o : r.analysis.onsets) times.push_back(o.timestamp);
        EXPECT_EQ(onset_score::Match({1.0, 1.5, 2.0}, times, 0.03).matched, 3u) << path;
    }
    std::filesystem::remove(untagged);
}

TEST(RhythmAnalyzer, NullClipCompletesEmpty) {
    RhythmAnalyzer analyzer;
    analyzer.StartAnalysis(nullptr);
    ASSERT_TRUE(PollUntilDone(analyzer));
    EXPECT_TRUE(analyzer.Onsets().empty());
    EXPECT_EQ(analyzer.Tempo(), 0.0);
}

TEST(RhythmAnalyzer, RestartReportsOnlyTheNewAnalysis) {
    RhythmAnalyzer analyzer;
    int completed = 0;
    const Subscription s = analyzer.onCompleted.Subscribe([&] { ++completed; });
    analyzer.StartAnalysis(Clicks(30.0));
    analyzer.StartAnalysis(Clicks(3.0));  // stops the first under way
    ASSERT_TRUE(PollUntilDone(analyzer));
    analyzer.Poll();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(analyzer.Onsets().size(), 6u);

    analyzer.StartAnalysis(Clicks(30.0));
    analyzer.StopAnalysis();
    analyzer.Poll();
    EXPECT_FALSE(analyzer.IsDone());
    EXPECT_TRUE(analyzer.Onsets().empty());
    EXPECT_EQ(completed, 1);
}

// ---- on rendered songs

struct RenderedSong {
    const char* name;
    double bpm;
};

class RhythmAnalyzerSongs : public ::testing::TestWithParam<RenderedSong> {};

// A floor under the charting method's accuracy on a straight and a swung song, with their tempo and the one
// held note of the break; the benchmark reports the full figures.
TEST_P(RhythmAnalyzerSongs, FindsTheNotesTheTempoAndTheHeldNote) {
    const std::string dir = std::string(BF_TEST_BINARY_DIR) + "/test-audio/rhythm";
    const auto songs = onset_score::LoadSongs(dir);
    const auto song = std::find_if(songs.begin(), songs.end(),
                                   [](const onset_score::SongFile& s) { return s.name == GetParam().name; });
    ASSERT_NE(song, songs.end()) << "not rendered: " << GetParam().name;
    const DecodeResult decoded = Mp3Decoder::DecodeFile(song->mp3);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    const RhythmFileAnalysis file = RhythmAnalyzer::AnalyzeFile(song->mp3);
    ASSERT_TRUE(file.Ok()) << file.error;

    // The editor's path: the imported song is streamed (no samples held) and analysed on the worker.
    const DecodeResult streamed = Mp3Decoder::StreamFile(song->mp3);
    ASSERT_TRUE(streamed.Ok()) << streamed.error;
    ASSERT_TRUE(streamed.clip->Samples().empty());
    RhythmAnalyzer analyzer;
    analyzer.StartAnalysis(streamed.clip);
    ASSERT_TRUE(PollUntilDone(analyzer));
    const RhythmAnalysis fromStream = analyzer.Result();

    // A clip held as samples, and the batch path, straight from the file.
    const RhythmAnalysis analysis = RhythmAnalyzer::Analyze(*decoded.clip);
    for (const RhythmAnalysis* a : {&analysis, &file.analysis, &fromStream}) {
        std::vector<double> times;
        for (const Onset& o : a->onsets) times.push_back(o.timestamp);
        EXPECT_GE(onset_score::Match(song->onsets, times).F(), 0.95);
        EXPECT_NEAR(a->tempo, GetParam().bpm, 0.5);
        ExpectSane(a->onsets, decoded.clip->Length());
    }

    // The break holds one lead note for 3.5 beats; the grooves around it are hits.
    const double beat = 60.0 / GetParam().bpm;
    const auto held = std::count_if(analysis.onsets.begin(), analysis.onsets.end(),
                                    [&](const Onset& o) { return o.length > 2.0 * beat; });
    const auto hits = std::count_if(analysis.onsets.begin(), analysis.onsets.end(),
                                    [](const Onset& o) { return o.length == 0.0f; });
    EXPECT_GE(held, 1);
    EXPECT_GE(hits, static_cast<long>(analysis.onsets.size() * 9 / 10));
}

INSTANTIATE_TEST_SUITE_P(Rendered, RhythmAnalyzerSongs,
                         ::testing::Values(RenderedSong{"rhythm-140", 140.0},
                                           RenderedSong{"rhythm-160", 160.0}),
                         [](const auto& info) { return std::string(info.param.name).substr(7); });

}  // namespace
}  // namespace bf
