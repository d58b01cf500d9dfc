// Per-frame cost of a running match: the real game scene plays a dense three-minute chart (8 beats a second,
// a held beat every two seconds, the hit, hold and miss effects, the hand gun) with the bot dragging the gun
// through scripted input. Two cases: simulation only, and with the headless software drawing of every frame.
// Each reports the median, 99th-percentile and worst frame (and the worst of those in which the background
// changed colour), and counts heap allocations per frame once the pool has warmed up: frames in which no
// beat event happens must not allocate at all.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "app/game/AutoPlayer.h"
#include "bench/BenchScene.h"
#include "catalogue/RemoteConfig.h"
#include "catalogue/SongLoader.h"
#include "foundation/Profile.h"
#include "foundation/SoundMusic.h"
#include "match/Game.h"
#include "match/GunBG.h"
#include "match/GunBeat.h"
#include "match/GunMapLoader.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldRenderer.h"
#include "platform/store/Files.h"
#include "platform/store/Prefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiSystem.h"
#include "scenes/GameScene.h"
#include "screens/GunMainGame.h"

// ---- counting allocator: main thread only, while counting is on
// GCC takes the free() of a replaced operator delete for a mismatch with new; here they are the pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> g_allocations{0};
thread_local bool t_counting = false;
}  // namespace

// Not inlined into callers: the pairing of malloc and free stays inside the replaced operators.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace bf;
using Clock = std::chrono::steady_clock;

constexpr double kSongSeconds = 180;
constexpr double kWarmUpSeconds = 20;

// Eight beats a second; every 16th beat is held, with half a second to the next one.
std::vector<Note> DenseChart() {
    std::vector<Note> notes;
    double t = 2.0;
    int i = 0;
    while (t < kSongSeconds - 2) {
        Note note;
        note.timestamp = static_cast<float>(t);
        note.strength = 1;
        const bool held = i % 16 == 15;
        if (held) note.length = 0.4f;
        notes.push_back(note);
        t += held ? 0.5 : 0.125;
        ++i;
    }
    return notes;
}

ClipPtr SilentSong() {
    const auto samples =
        static_cast<std::size_t>(kSongSeconds * AudioClip::kSampleRate) * AudioClip::kChannels;
    return AudioClip::FromSamples("dense", std::vector<std::int16_t>(samples, 0));
}

struct Frames {
    std::vector<double> ms;
    std::vector<double> cpuMs;  // the main thread's CPU time: what the frame costs on a machine others share
    std::vector<long> allocations;
    std::vector<bool> quiet;      // no beat was caught, held, left or missed in the frame
    std::vector<bool> hueChange;  // the background took its next colour in the frame
    Game::MatchStats stats;
};

// Beat position error: how far, in milliseconds of song time, each beat out on the field stands from where
// the frame's song time puts it, measured every frame.
struct BeatErrors {
    std::vector<double> ms;
};

void MeasureBeats(GunMapLoader& loader, double songTime, BeatErrors& out) {
    for (GunBeat* beat : loader.ListGunBeat()) {
        if (!beat->GetGameObject().ActiveInHierarchy() || !beat->m_isMoving) continue;
        const double fallen = (loader.m_topY - beat->GetTransform().Position().y) / loader.speed;
        out.ms.push_back(std::abs(fallen - (songTime - beat->BeatTime().timeInit)) * 1000);
    }
}

double ThreadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

Frames PlayDenseMatch(bool draw, double seconds, BeatErrors* beatErrors = nullptr) {
    const std::string dir = bench::PrepareHeadlessRun();
    Random::Seed(11);
    Frames frames;
    {
        Engine engine;
        UiSystem::Install(engine);
        Input::SetWindowLayout(Screen::WindowSize(), Screen::Size());
        bench::AddFrameHooks(engine);
        std::unique_ptr<Graphics> graphics;
        Subscription world;
        if (draw) {
            graphics = Graphics::CreateOffscreen(540, 960);
            world = WorldRenderer::Install();
        }
        Profile::SetTutorial(1);
        GameScene::Build(engine.ActiveScene());
        auto& bot = engine.ActiveScene().CreateObject("Bot").AddComponent<AutoPlayer>();
        bot.pattern = "PPPPPPPG";
        Game& game = Game::I();
        game.songLoader->Provide("dense", SilentSong(), DenseChart());
        game.m_currentSong = Song{"Dense", "dense", ""};
        game.mode = Mode::Normal;
        // A long match: a stray miss must not end it.
        RemoteConfig::I().remoteData.healthBasedOnNormalMode = 1000;

        int events = 0;
        std::vector<Subscription> watch;
        watch.push_back(GunBeat::onBeatEnter.Subscribe([&](GunBeat&) { ++events; }));
        watch.push_back(GunBeat::onBeatMiss.Subscribe([&](GunBeat&) { ++events; }));
        watch.push_back(GunBeat::onSpecialBeatEnter.Subscribe([&](GunBeat&) { ++events; }));
        watch.push_back(GunBeat::onSpecialBeatExit.Subscribe([&] { ++events; }));

        int frameNumber = 0;
        auto step = [&] {
            // Measuring beat placement, every 30th frame is a 23 ms one and every 97th a 50 ms one.
            float dt = Time::kFixedFrameTime;
            ++frameNumber;
            if (beatErrors && frameNumber % 30 == 0) dt = 0.023f;
            if (beatErrors && frameNumber % 97 == 0) dt = 0.05f;
            engine.Step(dt);
            if (graphics) {
                graphics->BeginFrame(Color::Black());
                graphics->DrawLayers();
                graphics->EndFrame();
            }
        };
        for (int i = 0; i < 3; ++i) step();
        game.StartLoadSong();
        // Loaded, the prompt shows and the bot presses it; bounded, so a broken start reports an error.
        for (int i = 0; i < 600 && !game.IsRunning(); ++i) step();
        const auto songTime = [] { return SoundMusic::I().m_audioSource.Time(); };
        while (songTime() < kWarmUpSeconds && game.IsRunning()) step();

        const SpriteRenderer* background = game.GunBG() ? game.GunBG()->m_colorChangeEffect : nullptr;
        const auto hue = [background] { return background ? background->HueShift() : 0.0f; };
        const double end = kWarmUpSeconds + seconds;
        while (songTime() < end && game.IsRunning()) {
            const int before = events;
            const float hueBefore = hue();
            const double seen = songTime();
            g_allocations = 0;
            t_counting = true;
            const double cpu = ThreadCpuMs();
            const auto start = Clock::now();
            step();
            const auto stop = Clock::now();
            const double cpuMs = ThreadCpuMs() - cpu;
            t_counting = false;  // before the figures' own vectors grow
            frames.cpuMs.push_back(cpuMs);
            if (beatErrors) MeasureBeats(*game.m_mapLoader, seen, *beatErrors);
            frames.ms.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
            frames.allocations.push_back(g_allocations.load());
            frames.quiet.push_back(events == before);
            frames.hueChange.push_back(hue() != hueBefore);
        }
        frames.stats = game.Stats();
    }
    Tweens::KillAll();
    AudioSystem::Shutdown();
    Prefs::Close();
    Files::SetDataDir("");
    std::filesystem::remove_all(dir);
    return frames;
}

void Report(benchmark::State& state, const Frames& f, const char* name) {
    if (f.ms.empty()) {
        state.SkipWithError("the match did not run");
        return;
    }
    std::vector<double> sorted = f.ms;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
        return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
    };
    long quietFrames = 0, quietAllocating = 0, eventFrames = 0, eventAllocating = 0, maxAllocations = 0;
    long hueFrames = 0, hueAllocating = 0;
    double hueWorst = 0;
    std::vector<long> quietAllocations;
    for (std::size_t i = 0; i < f.ms.size(); ++i) {
        maxAllocations = std::max(maxAllocations, f.allocations[i]);
        if (f.hueChange[i]) {
            ++hueFrames;
            hueAllocating += f.allocations[i] > 0;
            hueWorst = std::max(hueWorst, f.ms[i]);
        }
        if (f.quiet[i]) {
            ++quietFrames;
            quietAllocating += f.allocations[i] > 0;
            quietAllocations.push_back(f.allocations[i]);
        } else {
            ++eventFrames;
            eventAllocating += f.allocations[i] > 0;
        }
    }
    state.counters["frames"] = static_cast<double>(f.ms.size());
    state.counters["hits"] = static_cast<double>(f.stats.perfect + f.stats.great);
    state.counters["misses"] = static_cast<double>(f.stats.miss);
    state.counters["median_ms"] = at(0.5);
    std::vector<double> cpu = f.cpuMs;
    std::sort(cpu.begin(), cpu.end());
    state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = sorted.back();
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
    state.counters["quiet_alloc_frames"] = static_cast<double>(quietAllocating);
    state.counters["event_frames"] = static_cast<double>(eventFrames);
    state.counters["event_alloc_frames"] = static_cast<double>(eventAllocating);
    state.counters["max_allocs"] = static_cast<double>(maxAllocations);
    // The frames in which the background changed colour: with drawing, the new colour's copy of the
    // background at screen size is made or fetched in them.
    state.counters["colour_change_frames"] = static_cast<double>(hueFrames);
    state.counters["colour_change_worst_ms"] = hueWorst;
    state.counters["colour_change_alloc_frames"] = static_cast<double>(hueAllocating);
    std::sort(quietAllocations.begin(), quietAllocations.end());
    state.counters["quiet_allocs_median"] =
        quietAllocations.empty() ? 0.0 : static_cast<double>(quietAllocations[quietAllocations.size() / 2]);
    // The figures stay visible either way; the verdict goes to stderr so a reader cannot miss it.
    if (quietAllocating > 0)
        std::fprintf(stderr, "%s: %ld of %ld steady-state frames without beat events allocated\n", name,
                     quietAllocating, quietFrames);
}

// range(0): seconds of play measured after the warm-up.
void BM_MatchFrameSimulation(benchmark::State& state) {
    Frames frames;
    for (auto _ : state) frames = PlayDenseMatch(false, static_cast<double>(state.range(0)));
    Report(state, frames, "simulation");
}
BENCHMARK(BM_MatchFrameSimulation)
    ->Arg(static_cast<int>(kSongSeconds - kWarmUpSeconds - 4))
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Every beat's distance from its song-time position, over frames of 16.7, 23 and 50 ms.
void BM_BeatPositionError(benchmark::State& state) {
    BeatErrors errors;
    for (auto _ : state) {
        errors = {};
        PlayDenseMatch(false, static_cast<double>(state.range(0)), &errors);
    }
    if (errors.ms.empty()) {
        state.SkipWithError("no beat was measured");
        return;
    }
    std::sort(errors.ms.begin(), errors.ms.end());
    state.counters["samples"] = static_cast<double>(errors.ms.size());
    state.counters["median_ms"] = errors.ms[errors.ms.size() / 2];
    state.counters["p99_ms"] = errors.ms[(errors.ms.size() - 1) * 99 / 100];
    state.counters["worst_ms"] = errors.ms.back();
}
BENCHMARK(BM_BeatPositionError)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

void BM_MatchFrameWithDrawing(benchmark::State& state) {
    Frames frames;
    for (auto _ : state) frames = PlayDenseMatch(true, static_cast<double>(state.range(0)));
    Report(state, frames, "drawing");
}
BENCHMARK(BM_MatchFrameWithDrawing)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
