/*
 * Builds the editor's scene: creates the objects, joins their components by plain pointers, and
 * switches the dependent ones on last. The beat grid and the two onset sources belong to
 * EditorState, and the other components only borrow them. Once everything is active, Build
 * connects audio loading to the waveform, gives the host its close and idle hooks, and opens the
 * file named at start, if there is one.
 */
#include "EditorScene.h"

#include <memory>

#include "editor/AnalyzerOnsets.h"
#include "editor/AudioSelector.h"
#include "editor/BeatDetection.h"
#include "editor/BeatGrid.h"
#include "editor/ChartAutosave.h"
#include "editor/EditorPanels.h"
#include "editor/FileBrowser.h"
#include "editor/NoteLoader.h"
#include "editor/Timeline.h"
#include "editor/TimelineView.h"
#include "editor/WaveformView.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/Host.h"
#include "platform/render/Camera.h"
#include "platform/services/RhythmAnalyzer.h"
#include "platform/ui/EventSystem.h"

namespace bf {

namespace {

// Scene-lifetime values the components point at: they live on an object of the scene.
class EditorState : public Component {
  public:
    // One grid shared by the backdrop, the note loader and the panels, which all hold its address.
    BeatGrid grid;
    // Each source wraps its own RhythmAnalyzer, so generating notes and finding the tempo do not
    // compete for one analyzer.
    std::unique_ptr<AnalyzerOnsets> notesAnalysis;
    std::unique_ptr<AnalyzerOnsets> tempoAnalysis;
    Subscription audioLoaded;

  protected:
    // The hooks are static and capture references to this scene's panels and waveform, so they
    // must not outlive it.
    void OnDestroy() override {
        Host::allowClose = nullptr;
        Host::isIdle = nullptr;
    }
};

// Wiring first, then activation: components read their references when they are created.
template <class T>
T& AddInactive(GameObject& object) {
    object.SetActive(false);
    return object.AddComponent<T>();
}

}  // namespace

void EditorScene::Register(Engine& engine, std::string open) {
    // The builder owns its copy of the path because it can run after Register has returned. It
    // passes the path on by reference and leaves it intact for another build.
    engine.RegisterScene(kName, [open = std::move(open)](Scene& scene) { Build(scene, open); });
}

void EditorScene::Build(Scene& scene, const std::string& open) {
    // Markers follow the pointer from the first pixel; their own 2-pixel rule decides what is a drag.
    EventSystem::SetDragThreshold(1);

    Camera& camera = scene.CreateObject("Main Camera").AddComponent<Camera>();
    camera.SetOrthographicSize(5);
    camera.SetBackgroundColor(Color::Hex(0x080A14));

    EditorState& state = scene.CreateObject("EditorState").AddComponent<EditorState>();
    RhythmAnalyzer& notesAnalyzer = scene.CreateObject("Analyzer").AddComponent<RhythmAnalyzer>();
    RhythmAnalyzer& tempoAnalyzer = scene.CreateObject("TempoAnalyzer").AddComponent<RhythmAnalyzer>();
    state.notesAnalysis = std::make_unique<AnalyzerOnsets>(notesAnalyzer);
    state.tempoAnalysis = std::make_unique<AnalyzerOnsets>(tempoAnalyzer);

    TimelineView& backdrop = scene.CreateObject("TimelineView").AddComponent<TimelineView>();
    backdrop.grid = &state.grid;
    backdrop.SetSortingOrder(-20);
    WaveformView& waveform = scene.CreateObject("Waveform").AddComponent<WaveformView>();
    waveform.SetSortingOrder(-10);

    FileBrowser& browser = scene.CreateObject("FileBrowser").AddComponent<FileBrowser>();

    GameObject& loaderObject = scene.CreateObject("NoteLoader");
    NoteLoader& loader = AddInactive<NoteLoader>(loaderObject);
    loader.analyzer = state.notesAnalysis.get();
    loader.grid = &state.grid;
    backdrop.notes = &loader;

    GameObject& timelineObject = scene.CreateObject("Timeline");
    Timeline& timeline = AddInactive<Timeline>(timelineObject);
    timeline.m_browser = &browser;
    timeline.m_noteLoader = &loader;
    // The loader and the timeline point at each other, so neither can be fully wired until both
    // exist. That is why both are added to inactive objects.
    loader.timeline = &timeline;

    GameObject& selectorObject = scene.CreateObject("AudioSelector");
    AudioSelector& selector = AddInactive<AudioSelector>(selectorObject);
    // This points into the timeline component, so the timeline has to be created before the
    // selector, as does the audio handed to the beat detection below.
    selector.importer = &timeline.Importer();
    selector.analyzer = state.tempoAnalysis.get();

    BeatDetection& beats = scene.CreateObject("BeatDetection").AddComponent<BeatDetection>();
    beats.Reset(&timeline.Audio());
    beats.m_playOnSpace = false;  // the timeline owns the space key here

    GameObject& autosaveObject = scene.CreateObject("Autosave");
    ChartAutosave& autosave = AddInactive<ChartAutosave>(autosaveObject);
    autosave.noteLoader = &loader;
    autosave.timeline = &timeline;

    GameObject& panelsObject = scene.CreateObject("Panels");
    EditorPanels& panels = AddInactive<EditorPanels>(panelsObject);
    panels.timeline = &timeline;
    panels.noteLoader = &loader;
    panels.browser = &browser;
    panels.beatDetection = &beats;
    panels.tempoSource = state.tempoAnalysis.get();
    panels.grid = &state.grid;
    panels.autosave = &autosave;

    // A session that did not close cleanly left its chart: offer it before anything replaces it.
    if (auto left = ChartAutosave::Find()) {
        Log::Info("An autosaved chart of " + std::to_string(left->notes.size()) +
                  " notes was left by the last session");
        // The chart is moved into the panels here, so its notes have to be counted for the log
        // line before this call.
        panels.OfferRecovery(std::move(*left));
    }

    // Every pointer set above is in place by now. A new dependent component should be wired before
    // this block and activated in it.
    loaderObject.SetActive(true);
    timelineObject.SetActive(true);
    selectorObject.SetActive(true);
    autosaveObject.SetActive(true);
    panelsObject.SetActive(true);

    // The subscription is kept on EditorState so that it lasts as long as the scene whose waveform
    // it captures. The handler uses only the path and ignores the decoded clip.
    state.audioLoaded = timeline.onAudioLoaded.Subscribe(
        [&waveform](const std::string& path, const ClipPtr&) { waveform.Load(path); });
    Host::allowClose = [&panels] { return panels.RequestClose(); };
    // Both must be quiet: a waveform that is still loading keeps the editor from counting as idle
    // even when the panels have nothing to do.
    Host::isIdle = [&panels, &waveform] { return panels.Idle() && !waveform.Loading(); };

    browser.SetFolder(".");
    // Done last, so that the waveform is already subscribed when the song loads. The open button's
    // handler runs first and the path follows, the same order as a choice made by hand.
    if (!open.empty()) {
        timeline.OnClickLoadButtn();
        timeline.FileSelected(open);
    }
}

}  // namespace bf
