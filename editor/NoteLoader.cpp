#include "editor/NoteLoader.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/NoteUI.h"
#include "editor/OnsetAnalysis.h"
#include "editor/Timeline.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"

namespace bf {

namespace {
constexpr float kAddOffset = 0.1f;
constexpr float kDoubleClickWindow = 0.3f;
constexpr float kInitialLength = 5.0f;
}  // namespace

Color NoteLoader::TypeColor(TypeNote type) {
    switch (type) {
        case TypeNote::N:
            return Color::Hex(0xFFFFFF);
        case TypeNote::M:
            return Color::Hex(0x0083FF);
        case TypeNote::F:
            return Color::Hex(0xFFAC55);
        case TypeNote::S:
            return Color::Hex(0xFF5D00);
    }
    return NoteUI::kUntypedColor;  // a type the game does not know keeps the template's colour
}

void NoteLoader::OnStart() {
    m_rootContainerNote = &GetGameObject().GetScene().CreateObject("Notes");
    if (analyzer) m_initialized = analyzer->onInitialized.Subscribe([this] { m_analyzerInitialized = true; });
    m_subscriptions.push_back(onEditBegin.Subscribe([this] { BeforeEdit(); }));
    m_subscriptions.push_back(onEditEnd.Subscribe([this](NoteUI* moved) {
        if (moved && grid && grid->Active()) {
            const float t = std::max(0.0f, grid->Snap(moved->Time()));
            moved->GetNote().timestamp = t;
            moved->SetTime(t);
            moved->CalcPosBaseOnNote(t);
        }
        AfterEdit();
    }));
}

// ---- markers

NoteUI& NoteLoader::MakeMarker(const Note& note) {
    if (!m_rootContainerNote) m_rootContainerNote = &GetGameObject().GetScene().CreateObject("Notes");
    GameObject& object =
        GetGameObject().GetScene().CreateObject("Note", &m_rootContainerNote->GetTransform());
    NoteUI& marker = object.AddComponent<NoteUI>();
    m_subscriptions.push_back(marker.onSelected.Subscribe([this](NoteUI& ui) { OnSelectedNote(ui); }));
    marker.SetNote(note);
    marker.CalcPosBaseOnNote(note.timestamp);
    marker.SetTime(note.timestamp);
    return marker;
}

void NoteLoader::Clear() {
    for (NoteUI* marker : notes) Engine::Current().Destroy(marker->GetGameObject());
    notes.clear();
    m_currentNote = nullptr;
    // Keep the drag subscriptions (the first two); the markers' own go with them.
    m_subscriptions.erase(m_subscriptions.begin() + std::min<std::size_t>(2, m_subscriptions.size()),
                          m_subscriptions.end());
}

void NoteLoader::OnSelectedNote(NoteUI& noteUI) {
    if (m_currentNote && m_currentNote != &noteUI) m_currentNote->SetIsSelected(false);
    noteUI.SetIsSelected(true);
    m_currentNote = &noteUI;
}

int NoteLoader::CurrentIndex() const {
    const auto it = std::ranges::find(notes, m_currentNote);
    return it == notes.end() ? -1 : static_cast<int>(it - notes.begin());
}

void NoteLoader::Select(int index) {
    if (index < 0 || index >= static_cast<int>(notes.size())) return;
    OnSelectedNote(*notes[static_cast<std::size_t>(index)]);
}

std::vector<Note> NoteLoader::CollectNotes() const {
    std::vector<Note> out;
    out.reserve(notes.size());
    for (const NoteUI* marker : notes) out.push_back(marker->GetNote());
    return out;
}

// ---- filling

void NoteLoader::CreateNode(const std::vector<Note>& list) {
    // A chart replaces the notes of an analysis still under way, whose onsets would otherwise land on top.
    if (m_analyzing && analyzer) analyzer->Stop();
    m_analyzing = false;
    m_analysed.clear();  // a chart's notes are not the last analysis' to thin again
    BeforeEdit();
    Clear();
    m_loading = true;
    for (const Note& record : list) {
        NoteUI& marker = MakeMarker(record);
        if (record.length > 0) marker.InitLength(record.length);
        m_currentNote = &marker;
        SetType(record.type);
        notes.push_back(&marker);
    }
    m_currentNote = nullptr;
    if (!notes.empty()) OnSelectedNote(*notes.front());
    m_loading = false;
    AfterEdit();
}

void NoteLoader::AnalyzeData(AudioSource* audioSource, const std::string& audioPath) {
    BeforeEdit();
    Clear();
    m_loading = true;
    m_audio = audioSource;
    if (!analyzer) {
        Log::Error("No rhythm analysis in this scene");
        m_loading = false;
        AfterEdit();
        return;
    }
    analyzer->Stop();
    m_analysed.clear();
    m_analyzerInitialized = false;
    m_analyzing = true;
    analyzer->Start(audioPath, audioSource ? audioSource->Clip() : nullptr, kInitialLength);
}

void NoteLoader::FinishAnalysis() {
    m_analyzing = false;
    if (analyzer->Failed()) {
        Log::Error("Analysis failed: " + analyzer->Error());
    } else {
        m_analysed = analyzer->Onsets();
        m_analysedTempo = analyzer->Tempo();
        m_analysedOffset = analyzer->BeatOffset();
        for (const ChartDensity d : {ChartDensity::All, ChartDensity::Hard, ChartDensity::Normal})
            m_counts[static_cast<std::size_t>(d)] = ThinOnsets(m_analysed, d, m_analysedTempo, m_analysedOffset).size();
        FillFromAnalysis();
    }
    m_loading = false;
    AfterEdit();
}

void NoteLoader::FillFromAnalysis() {
    const std::vector<AnalysisOnset> onsets = ThinOnsets(m_analysed, density, m_analysedTempo, m_analysedOffset);
    Log::Info("Notes : " + std::to_string(onsets.size()));
    for (const AnalysisOnset& onset : onsets) {
        Note record;
        record.timestamp = onset.timestamp;
        record.length = onset.length;
        record.strength = onset.strength;
        record.type = TypeNote::N;
        notes.push_back(&MakeMarker(record));
    }
    if (!notes.empty()) OnSelectedNote(*notes.front());
}

void NoteLoader::Regenerate() {
    if (m_analysed.empty() || m_analyzing) return;
    BeforeEdit();
    Clear();
    FillFromAnalysis();
    AfterEdit();
}

// ---- commands

void NoteLoader::SetType(TypeNote type) {
    if (!m_currentNote) return;
    m_currentNote->GetNote().type = type;
    m_currentNote->SetTypeColor(TypeColor(type));
}

void NoteLoader::InsertAt(int index, const Note& note) {
    NoteUI& marker = MakeMarker(note);
    notes.insert(notes.begin() + index, &marker);
    OnSelectedNote(marker);
}

void NoteLoader::AddPrev() {
    if (!m_currentNote) return;
    BeforeEdit();
    Note record;
    const float t = m_currentNote->GetNote().timestamp;
    record.timestamp = grid && grid->Active() ? grid->Previous(t) : t - kAddOffset;
    const int index = CurrentIndex();
    Log::Info("Index: " + std::to_string(index));
    InsertAt(index, record);
    AfterEdit();
}

void NoteLoader::AddNext() {
    if (!m_currentNote) return;
    BeforeEdit();
    Note record;
    const float t = m_currentNote->GetNote().timestamp;
    record.timestamp = grid && grid->Active() ? grid->Next(t) : t + kAddOffset;
    InsertAt(CurrentIndex() + 1, record);
    AfterEdit();
}

void NoteLoader::Delete() {
    if (!m_currentNote) return;
    BeforeEdit();
    const int index = CurrentIndex();
    if (index >= 0) notes.erase(notes.begin() + index);
    Engine::Current().Destroy(m_currentNote->GetGameObject());
    m_currentNote = nullptr;
    AfterEdit();
}

void NoteLoader::AddLength() {
    if (!m_currentNote) return;
    BeforeEdit();
    m_currentNote->ShowLength(true);
    AfterEdit();
}

void NoteLoader::DelLength() {
    if (!m_currentNote) return;
    BeforeEdit();
    m_currentNote->ShowLength(false);
    m_currentNote->GetNote().length = 0;
    AfterEdit();
}

void NoteLoader::Play() {
    if (!m_currentNote || !m_audio) return;
    m_audio->SetTime(m_currentNote->Time());
    if (!m_audio->IsPlaying()) m_audio->Play();
}

// ---- frame

void NoteLoader::OnUpdate() {
    if (m_analyzing && analyzer) {
        analyzer->Poll();
        if (analyzer->Failed() || (m_analyzerInitialized && analyzer->IsDone())) FinishAnalysis();
    }
    if (notes.empty()) return;
    // Clicks and keys meant for a panel are not timeline edits.
    const bool keysFree = !Gui::WantsKeyboard();
    if ((keysFree && Input::GetKeyDown(Key::Delete)) ||
        (!Gui::WantsPointer() && Input::GetMouseButtonDown(MouseButton::Right)))
        Delete();
    if (!Gui::WantsPointer()) HandleDoubleClick();
}

void NoteLoader::HandleDoubleClick() {
    if (!Input::GetMouseButtonDown(MouseButton::Left)) return;
    ++m_touchCount;
    if (!m_doubleTouchChecker) {
        m_doubleTouchChecker = true;
        const int serial = ++m_doubleClickSerial;
        Ref<NoteLoader> self(this);
        Tween::DelayedCall(kDoubleClickWindow, [self, serial] {
            NoteLoader* loader = self.Get();
            if (!loader || loader->m_doubleClickSerial != serial) return;
            loader->m_doubleTouchChecker = false;
            loader->m_touchCount = 0;
        });
    }
    if (m_touchCount < 2) return;
    m_touchCount = 0;
    m_doubleTouchChecker = false;
    ++m_doubleClickSerial;  // the open window's end no longer applies
    Camera* camera = Camera::Main();
    if (!camera || Timeline::Speed <= 0) return;
    const Vec2 p = Input::PointerPosition();
    const float x = camera->ScreenToWorld({p.x, p.y, 0}).x;
    if (x <= 0) return;
    BeforeEdit();
    Note record;
    record.timestamp = x / Timeline::Speed;
    if (grid && grid->Active()) record.timestamp = std::max(0.0f, grid->Snap(record.timestamp));
    const auto later =
        std::ranges::find_if(notes, [&](const NoteUI* m) { return m->Time() > record.timestamp; });
    InsertAt(static_cast<int>(later - notes.begin()), record);
    AfterEdit();
}

// ---- undo

ChartSnapshot NoteLoader::Snapshot() const {
    return {CollectNotes(), CurrentIndex()};
}

void NoteLoader::BeforeEdit() {
    m_history.Record(Snapshot());
}

void NoteLoader::AfterEdit() {
    ++m_revision;
    onChanged();
}

void NoteLoader::Restore(const ChartSnapshot& snapshot) {
    Clear();
    for (const Note& record : snapshot.notes) {
        NoteUI& marker = MakeMarker(record);
        if (record.length > 0) marker.InitLength(record.length);
        marker.SetTypeColor(TypeColor(record.type));
        notes.push_back(&marker);
    }
    Select(snapshot.selected);
    AfterEdit();
}

void NoteLoader::Undo() {
    if (!m_history.CanUndo() || m_analyzing) return;
    Restore(m_history.Undo(Snapshot()));
}

void NoteLoader::Redo() {
    if (!m_history.CanRedo() || m_analyzing) return;
    Restore(m_history.Redo(Snapshot()));
}

}  // namespace bf
