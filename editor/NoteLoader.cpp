#include "editor/NoteLoader.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/NoteUI.h"
#include "editor/OnsetAnalysis.h"
#include "editor/Timeline.h"
#include "editor/WorldInput.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TouchArea.h"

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
    // Every path (a chart, an analysis, an undo, an add) shows a note the same way: its length and its type.
    if (note.length > 0) marker.InitLength(note.length);
    marker.SetTypeColor(TypeColor(note.type));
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
    BeforeEdit();
    Clear();
    m_loading = true;
    for (const Note& record : list) notes.push_back(&MakeMarker(record));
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
    m_analyzerInitialized = false;
    m_analyzing = true;
    analyzer->Start(audioPath, audioSource ? audioSource->Clip() : nullptr, kInitialLength);
}

void NoteLoader::FinishAnalysis() {
    m_analyzing = false;
    if (analyzer->Failed()) {
        Log::Error("Analysis failed: " + analyzer->Error());
    } else {
        const std::vector<AnalysisOnset> onsets = analyzer->Onsets();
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
    m_loading = false;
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
    if (m_currentNote) DeleteMarker(*m_currentNote);
}

void NoteLoader::DeleteMarker(NoteUI& marker) {
    const auto it = std::ranges::find(notes, &marker);
    if (it == notes.end()) return;
    BeforeEdit();
    notes.erase(it);
    Engine::Current().Destroy(marker.GetGameObject());
    if (m_currentNote == &marker) m_currentNote = nullptr;
    AfterEdit();
}

NoteUI* NoteLoader::MarkerUnderPointer() const {
    TouchArea* area = EventSystem::RaycastWorld(Input::PointerPosition());
    // A length handle belongs to the marker it hangs from.
    for (Transform* t = area ? &area->GetTransform() : nullptr; t; t = t->Parent()) {
        if (NoteUI* marker = t->GetGameObject().GetComponent<NoteUI>()) return marker;
    }
    return nullptr;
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
    // Through the timeline, so there is one player and one transport: the buttons, Space and the playhead
    // all follow, whichever way the song was opened.
    if (!m_currentNote || !timeline) return;
    timeline->PlayFrom(m_currentNote->Time());
}

// ---- frame

void NoteLoader::OnUpdate() {
    if (m_analyzing && analyzer) {
        analyzer->Poll();
        if (analyzer->Failed() || (m_analyzerInitialized && analyzer->IsDone())) FinishAnalysis();
    }
    if (notes.empty()) return;
    if (WorldInput::GetKeyDown(Key::Delete)) {
        Delete();
    } else if (WorldInput::GetMouseButtonDown(MouseButton::Right)) {
        // The marker under the pointer is the one meant; over empty timeline, the selection.
        if (NoteUI* under = MarkerUnderPointer()) {
            DeleteMarker(*under);
        } else {
            Delete();
        }
    }
    HandleDoubleClick();
}

void NoteLoader::HandleDoubleClick() {
    if (!WorldInput::GetMouseButtonDown(MouseButton::Left)) return;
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
    for (const Note& record : snapshot.notes) notes.push_back(&MakeMarker(record));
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
