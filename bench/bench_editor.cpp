// The chart editor with a long chart: opening it from its file (read, parsed, markers ready for the first
// frame) and the worst and mean frame while the timeline scrolls through it, drawn on the software backend
// at 1280 x 720. Notes are 20 ms apart; the scroll moves 2 s of song a frame, a fast drag.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "BenchScene.h"
#include "chart/JsonHelper.h"
#include "chart/NoteJson.h"
#include "editor/FileBrowser.h"
#include "editor/NoteLoader.h"
#include "editor/Timeline.h"
#include "editor/TimelineView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/WorldRenderer.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace bf;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Two measurements share one scene: the opening is the benchmark's reported time, while the scroll
// that follows appears only in the counters. The chart file is written once, before the loop, and
// the scene is rebuilt for each iteration.
void BM_OpenAndScroll(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string data = bench::PrepareHeadlessRun();
    Screen::SetSize(1280, 720);
    Screen::SetWindowSize({1280, 720});
    std::vector<Note> notes(static_cast<std::size_t>(count));
    // One note in 50 has a length, which is one per second of song at this spacing, and the types
    // cycle through the values 0 to 3.
    for (int i = 0; i < count; ++i)
        notes[static_cast<std::size_t>(i)] = {0.02f * static_cast<float>(i), i % 50 == 0 ? 0.3f : 0.0f, 0.5f,
                                              static_cast<TypeNote>(i % 4)};
    const std::string chart = data + "/long.json";
    Files::WriteBytes(chart, JsonHelper::ToJson(notes));

    for (auto _ : state) {
        Timeline::Speed = 5;
        // Leaves about a second past the last note: 100,000 notes end at 1999.98 s and the maximum
        // is 2001.
        Timeline::Max = 0.02f * static_cast<float>(count) + 1;
        auto engine = std::make_unique<Engine>();
        UiSystem::Install(*engine);
        bench::AddFrameHooks(*engine);
        // Held in a local for the whole iteration; it and the graphics are declared after the
        // engine, so both are destroyed before it.
        Subscription world = WorldRenderer::Install();
        auto graphics = Graphics::CreateOffscreen(1280, 720);
        Scene& scene = engine->ActiveScene();
        scene.CreateObject("Main Camera").AddComponent<Camera>().SetOrthographicSize(5);
        scene.CreateObject("TimelineView").AddComponent<TimelineView>();
        FileBrowser& browser = scene.CreateObject("Browser").AddComponent<FileBrowser>();
        NoteLoader& loader = scene.CreateObject("NoteLoader").AddComponent<NoteLoader>();
        GameObject& timelineObject = scene.CreateObject("Timeline");
        // Kept inactive until the browser and loader links below are set, so that nothing run by
        // the activation finds them unset.
        timelineObject.SetActive(false);
        Timeline& timeline = timelineObject.AddComponent<Timeline>();
        timeline.m_browser = &browser;
        timeline.m_noteLoader = &loader;
        loader.timeline = &timeline;
        timelineObject.SetActive(true);
        // One frame before the clock starts keeps the scene's own first step out of the opening
        // time.
        engine->Step(Time::kFixedFrameTime);

        const auto opened = Clock::now();
        timeline.OnClickLoadJson();
        // The path is handed over directly, standing in for a choice made in the browser. The
        // engine step after it is part of the opening time; no drawing is.
        timeline.FileSelected(chart);
        engine->Step(Time::kFixedFrameTime);
        const double openMs = Ms(Clock::now() - opened);
        if (loader.Count() != count) state.SkipWithError("the chart did not open whole");

        double worst = 0, total = 0;
        // At 2 s a frame the scroll advances 800 s in total, which fits within the shorter chart's
        // 2001 s, so both sizes scroll the same distance.
        constexpr int kFrames = 400;
        for (int frame = 0; frame < kFrames; ++frame) {
            // Unlike the opening, a scroll frame is timed with its drawing included.
            const auto start = Clock::now();
            timeline.SetSliderValue(timeline.SliderValue() + 2.0f);
            engine->Step(Time::kFixedFrameTime);
            graphics->BeginFrame();
            graphics->DrawLayers();
            graphics->EndFrame();
            const double ms = Ms(Clock::now() - start);
            worst = std::max(worst, ms);
            total += ms;
        }
        // Manual timing expects seconds, so the milliseconds are converted; without this call the
        // scene building and scrolling would not be separable from the opening.
        state.SetIterationTime(openMs / 1000);
        state.counters["open_ms"] = openMs;
        state.counters["worst_frame_ms"] = worst;
        state.counters["mean_frame_ms"] = total / kFrames;
        state.counters["markers"] = loader.BoundMarkers();
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_OpenAndScroll)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
