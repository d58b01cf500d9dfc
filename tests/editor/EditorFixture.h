// A headless editor: the engine with the UI, a landscape screen, the camera, the timeline, the note loader
// and a file browser wired as the editor scene wires them, an analysis fed by the test, and helpers to press
// and drag at world points.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/FileBrowser.h"
#include "editor/NoteLoader.h"
#include "editor/NoteUI.h"
#include "editor/OnsetAnalysis.h"
#include "editor/Timeline.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/store/Files.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"

namespace bf::test {

// Onsets the test decides, complete after `framesToFinish` polls.
class ScriptedAnalysis : public OnsetAnalysis {
  public:
    // Handed out by Onsets() as it stands, finished or not, and left alone by Start, so a test
    // sets it before the analysis begins.
    std::vector<AnalysisOnset> result;
    // With the default of 3, polls one and two leave Progress at 0.5, and the third makes IsDone
    // true.
    int framesToFinish = 3;
    int starts = 0;

    // The arguments are ignored. Putting the poll count and both flags back lets a second run
    // finish and raise onInitialized again, as the first did.
    void Start(const std::string&, ClipPtr, float) override {
        ++starts;
        m_polls = 0;
        m_initialized = false;
        m_raised = false;
    }
    // Zeroing the count makes IsDone false again. The flags stay, so polling on after a stop does
    // not raise onInitialized a second time; only Start allows that.
    void Stop() override { m_polls = 0; }
    void Poll() override {
        ++m_polls;
        m_initialized = m_polls >= 1;
        if (m_initialized && !m_raised) {
            // Set before the callback, so a callback that polls again cannot raise the event
            // twice.
            m_raised = true;
            onInitialized();
        }
    }
    bool IsInitialized() const override { return m_initialized; }
    bool IsDone() const override { return m_polls >= framesToFinish; }
    float Progress() const override { return IsDone() ? 1.0f : 0.5f; }
    bool Failed() const override { return false; }
    std::string Error() const override { return {}; }
    std::vector<AnalysisOnset> Onsets() const override { return result; }
    float Tempo() const override { return 120; }
    float BeatOffset() const override { return 0; }

  private:
    int m_polls = 0;
    bool m_initialized = false;
    bool m_raised = false;
};

class EditorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // These are statics that outlive a test, and some tests change them, so each test starts
        // by setting them again. At speed 5, one second of song is five world units.
        Timeline::Speed = 5;
        Timeline::Max = 100;
        Timeline::IsEnable = true;
        Screen::SetSize(1280, 720);
        Screen::SetWindowSize({1280, 720});
        Input::SetWindowLayout(Screen::WindowSize(), Screen::Size());
        AudioSystem::Init(AudioBackend::Null);
        engine = std::make_unique<Engine>();
        UiSystem::Install(*engine);
        EventSystem::SetDragThreshold(1);
        engine->AddHook(FramePhase::Tweens,
                        [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
        engine->AddHook(FramePhase::Audio, [] { AudioSystem::Update(Time::UnscaledDeltaTime()); });
        Scene& scene = engine->ActiveScene();
        camera = &scene.CreateObject("Main Camera").AddComponent<Camera>();
        browser = &scene.CreateObject("Browser").AddComponent<FileBrowser>();
        GameObject& loaderObject = scene.CreateObject("NoteLoader");
        // The object stays inactive until its analyzer is set, so the loader does not go live half
        // wired. Its timeline is linked further down, once that exists, and still before the first
        // frame.
        loaderObject.SetActive(false);
        loader = &loaderObject.AddComponent<NoteLoader>();
        // A virtual call, which reaches an override because gtest runs SetUp after the whole test
        // object is constructed.
        loader->analyzer = LoaderAnalysis(scene);
        loaderObject.SetActive(true);
        GameObject& timelineObject = scene.CreateObject("Timeline");
        timelineObject.SetActive(false);
        timeline = &timelineObject.AddComponent<Timeline>();
        timeline->m_browser = browser;
        timeline->m_noteLoader = loader;
        loader->timeline = timeline;
        timelineObject.SetActive(true);
        // The process id keeps test programs running side by side out of each other's files.
        // Whatever an earlier process with the same id left is removed first.
        dir = std::filesystem::temp_directory_path() / ("bf-editor-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Step();
    }
    void TearDown() override {
        // The engine goes first, while `analysis` still exists: members are destroyed in reverse
        // order, so leaving it to the destructor would free the analysis before the loader that
        // points at it.
        engine.reset();
        AudioSystem::Shutdown();
        Files::SetDataDir("");
        std::filesystem::remove_all(dir);
    }

    // The analysis the note editor generates with: scripted onsets unless a test brings a real one.
    virtual OnsetAnalysis* LoaderAnalysis(Scene&) { return &analysis; }

    // Time advances by a fixed amount per frame, whatever the real clock does. Tests count on
    // about sixty frames a second, so Step(30) plays half a second.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(Time::kFixedFrameTime);
    }
    Vec2 ScreenOf(Vec3 world) const {
        const Vec3 s = camera->WorldToScreen(world);
        return {s.x, s.y};
    }
    // Uses the speed and camera of this moment, so ask again after a zoom or a camera move. At
    // speed 5, 1.5 s lies at world x 7.5.
    Vec2 ScreenOfTime(float seconds, float y = 0) const {
        return ScreenOf({Timeline::Speed * seconds, y, 0});
    }
    // In list order, which need not be time order.
    std::vector<float> Times() const {
        std::vector<float> out;
        for (const Note& n : loader->CollectNotes()) out.push_back(n.timestamp);
        return out;
    }
    static std::vector<Note> Chart(std::initializer_list<float> times) {
        std::vector<Note> out;
        for (float t : times) out.push_back({.timestamp = t});
        return out;
    }
    // A silent stereo clip of this many seconds.
    static ClipPtr Silence(double seconds, std::string name = "song") {
        // 48000 frames a second with two samples each: 5 s makes 480000 zeros. Doubling after the
        // cast keeps the count even, so the last frame is whole.
        return AudioClip::FromSamples(
            std::move(name), std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 48000) * 2));
    }

    // Owns the scene, and with it the objects behind the raw pointers below, which are dead once
    // this is reset.
    std::unique_ptr<Engine> engine;
    ScriptedAnalysis analysis;
    Camera* camera = nullptr;
    FileBrowser* browser = nullptr;
    NoteLoader* loader = nullptr;
    Timeline* timeline = nullptr;
    std::filesystem::path dir;
};

}  // namespace bf::test
