#include "editor/Timeline.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "chart/JsonHelper.h"
#include "chart/NoteJson.h"
#include "editor/ChartFile.h"
#include "editor/EditorFormat.h"
#include "editor/FileBrowser.h"
#include "editor/NoteLoader.h"
#include "editor/NoteUI.h"
#include "editor/WorldInput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Interruption.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/store/Files.h"
#include "platform/tween/Tween.h"
#include "platform/ui/TouchArea.h"

namespace bf {

namespace fs = std::filesystem;

namespace {
constexpr float kStatusSeconds = 1.0f;
// The timeline's drag area: the whole song band, under every marker.
constexpr float kAreaWidth = 1.0e6f;
constexpr float kAreaHeight = 8.0f;
}  // namespace

std::string Timeline::SavePathFor(const std::string& audioPath) {
    // Only the file's own extension goes: a folder named "my.mp3s" or a song "track.mp3.mp3" keeps the rest.
    std::error_code ec;
    const fs::path full = fs::absolute(audioPath, ec);
    fs::path chart = ec ? fs::path(audioPath) : full;
    chart.replace_extension(".json");
    return chart.string();
}

bool Timeline::WriteChart(const std::string& path, const std::vector<Note>& notes, std::string* error) {
    return ChartFile::Write(path, JsonHelper::ToJson(notes), true, error);
}

void Timeline::OnCreate() {
    m_playInteractable = true;
    m_stopInteractable = false;
    if (!GetComponent<TouchArea>()) {
        TouchArea& area = GetGameObject().AddComponent<TouchArea>();
        area.SetSize({kAreaWidth, kAreaHeight});
    }
    if (m_browser)
        m_subscriptions.push_back(
            m_browser->onFileSelected.Subscribe([this](const std::string& p) { FileSelected(p); }));
    m_subscriptions.push_back(m_mobileImporter.onLoaded.Subscribe(
        [this](const AudioImporter::Result& r) { OnImportAudioCompleted(r); }));
    // Playback nobody hears any more (another window in front, the output gone) stops where it stands.
    m_subscriptions.push_back(Interruption::onBegin.Subscribe([this](Interruption::Cause) {
        if (m_audio.IsPlaying()) Stop();
    }));
    m_pathSaveText = m_pathSave;
}

void Timeline::OnDestroy() {
    // The handlers capture `this`, so they have to end with the component.
    m_subscriptions.clear();
    // These two are static and outlive the object. Left as they were, the next timeline could
    // start out marked as dragging or ignore drags.
    s_isDrag = false;
    IsEnable = true;
}

// ---- files

void Timeline::OpenBrowser(const char* extension) {
    if (!m_browser) return;
    m_browser->ClearExtensions();
    m_browser->AddExtension(extension);
    m_browser->Show();
    m_browser->Rebuild();
}

void Timeline::OnClickLoadButtn() {
    // Clearing both flags makes this the full load: the audio is analysed and the save path
    // follows the chosen file.
    m_onlyLoadAudio = false;
    m_onlyLoadJson = false;
    OpenBrowser(".mp3");
}

void Timeline::OnClickLoadAudio() {
    // Stays set until OnClickLoadButtn clears it. While it is set, an import skips AnalyzeData and
    // FileSelected leaves the save path alone.
    m_onlyLoadAudio = true;
    OpenBrowser(".mp3");
}

void Timeline::OnClickLoadJson() {
    m_onlyLoadJson = true;
    OpenBrowser(".json");
}

void Timeline::FileSelected(const std::string& path) {
    // Nothing but the message changes until the file has been read: a file that cannot be opened must not
    // become the save path nor name the song that still plays.
    const bool setSavePath = !m_onlyLoadAudio && !m_onlyLoadJson;
    if (ChartFile::IsAudioPath(path)) {
        m_pendingAudio = {path, setSavePath, m_onlyLoadAudio};
        AudioImport(path);
    } else {
        JsonImport(path);
    }
    if (m_browser) m_browser->Hide();
}

void Timeline::OpenAudioOnly(const std::string& path) {
    m_onlyLoadAudio = true;
    FileSelected(path);
}

void Timeline::AudioImport(const std::string& path) {
    Log::Info("Audio Import: " + path);
    m_mobileImporter.Import(path);
}

void Timeline::OnImportAudioCompleted(const AudioImporter::Result& result) {
    // The choices made when this file was picked; an import that was not asked through the browser
    // follows the flags as they stand.
    PendingAudio pending{result.path, false, m_onlyLoadAudio};
    if (m_pendingAudio && m_pendingAudio->path == result.path) {
        pending = *m_pendingAudio;
        m_pendingAudio.reset();
    }
    if (!result.Ok()) {
        Log::Error("Cannot import " + result.path + ": " + result.error);
        ShowStatus("Cannot open the audio " + result.path + ": " + result.error);
        return;
    }
    Log::Info("Import audo successfully...: " + result.clip->Name());
    if (m_moving) Stop();
    m_pathLoad = result.path;
    if (pending.setSavePath) SetPathSave(SavePathFor(result.path));
    m_audio.SetClip(result.clip);
    Max = static_cast<float>(result.clip->Length());
    m_sliderMax = Max + 1;
    onAudioLoaded(result.path, result.clip);
    if (!m_noteLoader) return;
    if (pending.onlyAudio) {
        m_noteLoader->OnAudioReplaced(result.path);
    } else {
        m_noteLoader->AnalyzeData(&m_audio, result.path);
    }
}

void Timeline::JsonImport(const std::string& path) {
    std::vector<Note> list;
    try {
        const auto text = Files::ReadText(path);
        if (!text) throw std::runtime_error("no such file");
        list = JsonHelper::ToList<Note>(*text);
    } catch (const std::exception& e) {
        // The notes stay as they were.
        Log::Error("Cannot read the chart " + path + ": " + e.what());
        ShowStatus("Cannot read the chart " + path + ": " + e.what());
        return;
    }
    // A chart always becomes the save path, whichever button opened it.
    SetPathSave(path);
    if (!m_noteLoader) return;
    // What is on disk is what the notes become: nothing is unsaved, even for those listening mid-load (the
    // autosave would otherwise copy a large chart it need not keep).
    m_loadingChart = true;
    m_noteLoader->CreateNode(list);
    m_loadingChart = false;
    MarkSaved();
}

void Timeline::SetPathSave(const std::string& path) {
    m_pathSave = path;
    m_pathSaveText = path;
    ++m_saveSerial;  // a pending "show the path again" would bring back the old one
}

void Timeline::OnClickSaveButton() {
    const std::vector<Note> notes = m_noteLoader ? m_noteLoader->CollectNotes() : std::vector<Note>{};
    // The path is kept apart from the field, so a second save while the result still shows writes to the
    // same file instead of one named after the message.
    const std::string path = m_pathSave;
    std::string error;
    if (WriteChart(path, notes, &error)) {
        m_pathSaveText = kSavedOk;
        if (m_noteLoader) m_savedRevision = m_noteLoader->Revision();
        onSaved();
    } else {
        Log::Error("Cannot save the chart to " + path + ": " + error);
        m_pathSaveText = std::string(kSaveFailed) + ": " + error;
        ShowStatus(std::string(kSaveFailed) + ": " + error);
    }
    const int serial = ++m_saveSerial;
    Ref<Timeline> self(this);
    Tween::DelayedCall(kStatusSeconds, [self, serial, path] {
        Timeline* t = self.Get();
        if (t && t->m_saveSerial == serial) t->m_pathSaveText = path;
    });
}

void Timeline::ShowStatus(std::string text) {
    // It stays until the designer dismisses it: a message that fades while they look away is not seen.
    m_status = std::move(text);
}

void Timeline::DismissStatus() {
    m_status.clear();
}

bool Timeline::HasUnsavedChanges() const {
    return m_noteLoader && !m_loadingChart && m_noteLoader->Revision() != m_savedRevision;
}

void Timeline::MarkSaved() {
    if (m_noteLoader) m_savedRevision = m_noteLoader->Revision();
}

// ---- zoom

namespace {
float ViewWidth() {
    const Camera* camera = Camera::Main();
    return camera ? camera->ViewRect().w : 10.0f;
}
}  // namespace

float Timeline::MinSpeed() const {
    return ViewWidth() / std::max(Max, kNarrowestView);
}

float Timeline::MaxSpeed() const {
    return ViewWidth() / kNarrowestView;
}

void Timeline::SetSpeed(float speed) {
    Speed = std::clamp(speed, MinSpeed(), MaxSpeed());
    OnSliderValueChanged(m_sliderValue);
}

void Timeline::ZoomWholeSong() {
    SetSpeed(MinSpeed());
    SetSliderValue(Max / 2);
}

// ---- slider, camera

void Timeline::SetSliderValue(float value) {
    const float clamped = std::clamp(value, 0.0f, m_sliderMax);
    // An unchanged value returns early, so setting it again does not bring back a camera that
    // something else has moved.
    if (clamped == m_sliderValue) return;
    m_sliderValue = clamped;
    OnSliderValueChanged(clamped);
}

void Timeline::OnSliderValueChanged(float valueTime) {
    if (Camera* camera = Camera::Main()) {
        Transform& t = camera->GetTransform();
        const Vec3 p = t.Position();
        t.SetPosition({Speed * valueTime, p.y, p.z});
    }
    m_timeText = EditorFormat::Seconds(valueTime);
}

void Timeline::OnDrag(const PointerEventData& data) {
    if (!IsEnable) return;
    s_isDrag = true;
    // The song moves with the pointer, at any zoom and for any song length.
    const Camera* camera = Camera::Main();
    const float pixelsPerSecond = (camera ? camera->PixelsPerUnit() : 1.0f) * Speed;
    if (pixelsPerSecond > 0) SetSliderValue(m_sliderValue - data.delta.x / pixelsPerSecond);
    if (m_audio.IsPlaying()) Stop();
}

void Timeline::OnEndDrag(const PointerEventData&) {
    // A drag that ends off the timeline (over a panel) would otherwise leave it marked as dragging.
    s_isDrag = false;
}

void Timeline::OnDrop(const PointerEventData&) {
    s_isDrag = false;
}

// ---- playing

void Timeline::Play() {
    if (m_audio.IsPlaying() || !m_audio.Clip()) return;
    const Camera* camera = Camera::Main();
    const float cameraX = camera ? camera->GetTransform().Position().x : 0.0f;
    // The start comes from the camera: x = 12.5 at speed 5 is 2.5 seconds. The clamp matters at
    // the end, where the slider may stand up to a second past Max.
    const float start = Speed > 0 ? std::clamp(cameraX / Speed, 0.0f, Max) : 0.0f;
    Log::Info("Time play: " + std::to_string(start));
    m_audio.SetTime(start);
    m_audio.Play();
    m_moving = true;
    m_playInteractable = false;
    m_stopInteractable = true;
}

void Timeline::PlayFrom(float seconds) {
    if (m_moving || m_audio.IsPlaying()) Stop();
    // The slider moves the camera, and play starts where the camera stands.
    m_sliderValue = std::clamp(seconds, 0.0f, m_sliderMax);
    OnSliderValueChanged(m_sliderValue);
    Play();
}

void Timeline::Stop() {
    m_playInteractable = true;
    m_stopInteractable = false;
    m_audio.Stop();
    m_moving = false;
}

void Timeline::OnUpdate() {
    if (m_moving) SetSliderValue(m_sliderValue + Time::DeltaTime());
    const bool ctrl = WorldInput::GetKey(Key::LeftCtrl) || WorldInput::GetKey(Key::RightCtrl);
    if (const float steps = WorldInput::ScrollDelta(); ctrl && steps != 0)
        SetSpeed(Speed * std::pow(kZoomStep, steps));
    if (WorldInput::GetKeyDown(Key::Space)) {
        if (m_playInteractable) {
            Play();
        } else {
            Stop();
        }
    }
}

}  // namespace bf
