// Frame time of the song list while it is flung through a catalogue of N songs, each with its own 256 x 256
// icon from a loopback server: the real game scene drawn off screen at 540 x 960, a scripted finger flicking
// the list up again and again, then the list dragged to its end over two seconds and flung there. The rows
// are made once and reused and icons are held only around the rows on screen, so neither the cost per frame
// nor the icons held should grow with N; the counters give the rows made, the icons held and the icon files.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchScene.h"
#include "catalogue/IconCache.h"
#include "catalogue/ListSong.h"
#include "foundation/Profile.h"
#include "menus/ListSongLoader.h"
#include "menus/SongScrollView.h"
#include "menus/UI.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/net/ContentServer.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Graphics.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Screen.h"
#include "platform/render/WorldRenderer.h"
#include "platform/store/Files.h"
#include "platform/store/Prefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/UiSystem.h"
#include "scenes/GameScene.h"

namespace bf {
namespace {

using Clock = std::chrono::steady_clock;

struct Fling {
    std::vector<double> ms;
    int cells = 0;
    float scrolled = 0;
    float maxScroll = 0;
    std::size_t heldBytes = 0;
    std::uintmax_t iconFileBytes = 0;
};

// A folder with one icon that every song names (the cache still keeps one file per song).
std::string IconFolder() {
    const std::filesystem::path folder = std::filesystem::path(BF_TEST_BINARY_DIR) / "bench-songlist-icons";
    if (std::filesystem::exists(folder / "icon.png")) return folder.string();
    std::filesystem::create_directories(folder);
    Bitmap bitmap(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            bitmap.Set(x, y,
                       {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                        static_cast<std::uint8_t>(x ^ y), 255});
    PngWriter::Save(bitmap, (folder / "icon.png").string());
    return folder.string();
}

// The Game scene on its song list, headless with software drawing at 540 x 960, a frame at a time.
struct MenuScene {
    Engine engine;
    std::unique_ptr<Graphics> graphics;
    Subscription world;

    explicit MenuScene(ListSong& catalogue) {
        UiSystem::Install(engine);
        Input::SetWindowLayout(Screen::WindowSize(), Screen::Size());
        bench::AddFrameHooks(engine);
        graphics = Graphics::CreateOffscreen(540, 960);
        world = WorldRenderer::Install();
        Profile::SetTutorial(1);
        GameScene::Build(engine.ActiveScene(), &catalogue);
    }
    void Step() {
        engine.Step(Time::kFixedFrameTime);
        graphics->BeginFrame(Color::Black());
        graphics->DrawLayers();
        graphics->EndFrame();
    }
};

Fling FlingThrough(int songs, int flings) {
    const std::string dir = bench::PrepareHeadlessRun();
    IconCache::Reset();
    ContentServer server;
    if (!server.Start(IconFolder())) std::abort();
    ListSong catalogue;
    for (int i = 0; i < songs; ++i) {
        const std::string n = std::to_string(i);
        // No audio address: a preview fails at once and never reaches the network.
        Song song{"Song number " + n, "song" + n, "Artist " + n};
        song.icon = server.BaseUrl() + "/icon.png";
        catalogue.songs.push_back(std::move(song));
    }
    Fling out;
    {
        MenuScene menu(catalogue);
        const auto step = [&] { menu.Step(); };
        for (int i = 0; i < 60; ++i) step();
        SongScrollView& view = *UI::I().listSongLoader->scrollView;
        const Rect box = view.GetComponent<RectTransform>()->ScreenRect();
        const Vec2 from{box.x + box.w * 0.3f, box.y + box.h * 0.15f};
        const auto timed = [&] {
            const auto start = Clock::now();
            step();
            out.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        };
        const auto flingAll = [&] {
            for (int f = 0; f < flings; ++f) {
                // A quick flick up: 4 frames of 60 px, then the list runs on by itself for a second.
                ScriptedInput::Press(from);
                step();
                for (int i = 1; i <= 4; ++i) {
                    ScriptedInput::MoveTo({from.x, from.y + 60.0f * static_cast<float>(i)});
                    step();
                }
                ScriptedInput::Release();
                for (int i = 0; i < 60; ++i) timed();
            }
        };
        flingAll();
        // To the end in two seconds, as a thumb on a scroll bar would, new rows (and icons) every frame.
        ScrollList& list = view.List();
        const float from0 = list.ScrollPosition();
        for (int i = 1; i <= 120; ++i) {
            list.SetScrollPosition(from0 + (list.MaxScroll() - from0) * static_cast<float>(i) / 120.0f);
            timed();
        }
        flingAll();
        for (int i = 0; i < 60; ++i) timed();
        out.cells = list.CellCount();
        out.scrolled = list.ScrollPosition();
        out.maxScroll = list.MaxScroll();
        out.heldBytes = IconCache::HeldBytes();
        out.iconFileBytes = IconCache::DiskBytes();
    }
    server.Stop();
    IconCache::Reset();
    Tweens::KillAll();
    AudioSystem::Shutdown();
    Prefs::Close();
    Files::SetDataDir("");
    std::filesystem::remove_all(dir);
    return out;
}

// The menu left alone: the song list of 100 songs shown, nothing touched, after it has settled. Frame time
// with the software drawing at 540 x 960. Goal: 2 ms median.
void BM_IdleMenuFrame(benchmark::State& state) {
    std::vector<double> ms, cpu;  // wall time; the main thread's CPU time (what it costs on a shared machine)
    for (auto _ : state) {
        const std::string dir = bench::PrepareHeadlessRun();
        ListSong catalogue;
        for (int i = 0; i < 100; ++i) {
            const std::string n = std::to_string(i);
            catalogue.songs.push_back(Song{"Song number " + n, "song" + n, "Artist " + n});
        }
        {
            MenuScene menu(catalogue);
            const auto step = [&] { menu.Step(); };
            for (int i = 0; i < 180; ++i) step();
            for (int i = 0; i < 600; ++i) {
                timespec before{}, after{};
                ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
                const auto start = Clock::now();
                step();
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
                cpu.push_back(static_cast<double>(after.tv_sec - before.tv_sec) * 1e3 +
                              static_cast<double>(after.tv_nsec - before.tv_nsec) * 1e-6);
            }
        }
        Tweens::KillAll();
        AudioSystem::Shutdown();
        Prefs::Close();
        Files::SetDataDir("");
        std::filesystem::remove_all(dir);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["p99_ms"] = ms[(ms.size() - 1) * 99 / 100];
    state.counters["worst_ms"] = ms.back();
}
BENCHMARK(BM_IdleMenuFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// range(0): songs in the catalogue.
void BM_SongListFling(benchmark::State& state) {
    Fling fling;
    for (auto _ : state) fling = FlingThrough(static_cast<int>(state.range(0)), 10);
    if (fling.ms.empty()) {
        state.SkipWithError("the list did not run");
        return;
    }
    std::vector<double> sorted = fling.ms;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
        return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
    };
    state.counters["rows_made"] = fling.cells;
    state.counters["scrolled_units"] = fling.scrolled;
    state.counters["at_end"] = fling.scrolled >= fling.maxScroll - 1 ? 1 : 0;
    state.counters["icons_held_MB"] = static_cast<double>(fling.heldBytes) / (1024.0 * 1024.0);
    state.counters["icon_files_MB"] = static_cast<double>(fling.iconFileBytes) / (1024.0 * 1024.0);
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = sorted.back();
}
BENCHMARK(BM_SongListFling)->Arg(100)->Arg(10000)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bf

BENCHMARK_MAIN();
