// Timeline: the editor's transport and file side. It opens audio and chart files through the file browser,
// imports audio with the game's own importer, plays and stops the song (space toggles), scrubs by slider or
// by dragging the timeline, keeps the camera at the song position (world x = Speed × seconds) and saves the
// markers' notes as a chart file. Its slider, buttons and texts are state here; the panel draws them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/Note.h"
#include "platform/audio/AudioImporter.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerHandlers.h"

namespace bf {

class FileBrowser;
class NoteLoader;

class Timeline : public Component, public IDragHandler, public IEndDragHandler, public IDropHandler {
  public:
    static inline float Speed = 5;
    static inline float Max = 100;
    static bool IsDrag() { return s_isDrag; }
    static inline bool IsEnable = true;

    static constexpr const char* kSavedOk = "Saved OK";
    static constexpr const char* kSaveFailed = "Save failed. try again";

    // The chart path for an audio path: its full form with its last extension replaced by ".json".
    static std::string SavePathFor(const std::string& audioPath);
    // The chart document of these notes, written atomically through links; false with the reason on failure,
    // and when the file there is not a chart.
    static bool WriteChart(const std::string& path, const std::vector<Note>& notes, std::string* error);

    // Scene wiring.
    FileBrowser* m_browser = nullptr;
    NoteLoader* m_noteLoader = nullptr;

    // ---- Buttons
    void OnClickLoadButtn();
    void OnClickLoadAudio();
    void OnClickLoadJson();
    void OnClickSaveButton();
    void Play();
    void Stop();
    // Stops if playing, moves the song position there and plays (the notes' "play from note").
    void PlayFrom(float seconds);

    // ---- The browser and the importer report here
    void FileSelected(const std::string& path);
    // Opens audio as the load-audio button does, without the browser (recovering a session).
    void OpenAudioOnly(const std::string& path);
    void OnImportAudioCompleted(const AudioImporter::Result& result);

    // ---- Zoom: Speed from the whole song in view down to kNarrowestView seconds across it
    static constexpr float kNarrowestView = 0.25f;
    static constexpr float kZoomStep = 1.25f;
    void ZoomIn() { SetSpeed(Speed * kZoomStep); }
    void ZoomOut() { SetSpeed(Speed / kZoomStep); }
    void ZoomWholeSong();
    // Clamped to the zoom range; the camera stays on the same song time.
    void SetSpeed(float speed);
    float MinSpeed() const;
    float MaxSpeed() const;

    // ---- Slider
    float SliderValue() const { return m_sliderValue; }
    float SliderMax() const { return m_sliderMax; }
    // Clamped to 0..SliderMax(); a change moves the camera and the time text.
    void SetSliderValue(float value);
    void OnSliderValueChanged(float valueTime);

    // ---- State the panel shows
    bool PlayInteractable() const { return m_playInteractable; }
    bool StopInteractable() const { return m_stopInteractable; }
    bool IsMoving() const { return m_moving; }
    const std::string& TimeText() const { return m_timeText; }
    // The save path field: the path, or the result of the last save for one second.
    const std::string& PathSaveText() const { return m_pathSaveText; }
    const std::string& PathSave() const { return m_pathSave; }
    void SetPathSave(const std::string& path);
    const std::string& PathLoad() const { return m_pathLoad; }
    bool OnlyLoadAudio() const { return m_onlyLoadAudio; }
    bool OnlyLoadJson() const { return m_onlyLoadJson; }
    // A message for the designer (a file that could not be opened, a failed save) until dismissed, or empty.
    const std::string& Status() const { return m_status; }
    void DismissStatus();
    AudioSource& Audio() { return m_audio; }
    AudioImporter& Importer() { return m_mobileImporter; }
    // The notes differ from what was last saved or loaded.
    bool HasUnsavedChanges() const;
    void MarkSaved();

    // An audio file has been imported (path, clip): the waveform and the background analysis listen.
    Event<const std::string&, const ClipPtr&> onAudioLoaded;
    // A save succeeded: what is on disk is the chart.
    Event<> onSaved;

    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void OnDrop(const PointerEventData& data) override;

  protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

  private:
    void OpenBrowser(const char* extension);
    void AudioImport(const std::string& path);
    void JsonImport(const std::string& path);
    void ShowStatus(std::string text);

    struct PendingAudio {
        std::string path;
        bool setSavePath = false;
        bool onlyAudio = false;
    };

    static inline bool s_isDrag = false;

    AudioSource m_audio;
    AudioImporter m_mobileImporter;
    float m_sliderValue = 0;
    float m_sliderMax = 100;
    bool m_playInteractable = true;
    bool m_stopInteractable = false;
    std::string m_timeText = "0.000";
    std::string m_pathSave;      // where save writes
    std::string m_pathSaveText;  // what the path field shows
    std::string m_pathLoad;
    std::string m_status;
    std::optional<PendingAudio> m_pendingAudio;  // chosen, import under way
    bool m_moving = false;
    bool m_onlyLoadAudio = false;
    bool m_onlyLoadJson = false;
    bool m_loadingChart = false;
    int m_savedRevision = 0;
    int m_saveSerial = 0;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace bf
