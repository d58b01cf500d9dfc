/*
 * Keeps the list of notes, its undo history and the few markers that show it consistent through
 * every edit. An edit calls BeforeEdit to record the old state, changes m_notes and m_current,
 * then calls AfterEdit, which raises the revision, syncs the markers and tells the listeners. Sync
 * turns the camera's view into a range of time-order positions and binds pooled markers to just
 * those notes. An analysis spans many frames: AnalyzeData empties the list and starts it, OnUpdate
 * polls it, and FinishAnalysis fills the list and closes the edit.
 */
#include "editor/NoteLoader.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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
    // Sets a flag only; OnUpdate decides when to finish, so the list is not filled from inside the
    // analyzer's event.
    if (analyzer) m_initialized = analyzer->onInitialized.Subscribe([this] { m_analyzerInitialized = true; });
    m_subscriptions.push_back(onEditBegin.Subscribe([this] { BeforeEdit(); }));
    m_subscriptions.push_back(onEditEnd.Subscribe([this](NoteUI* moved) {
        // A moved marker is snapped before AfterEdit, so listeners and the rebuilt time index see
        // the final time. Length handles pass null and skip this, since their note's start did not
        // move.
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

NoteUI& NoteLoader::TakeMarker() {
    if (!m_pool.empty()) {
        NoteUI* marker = m_pool.back();
        m_pool.pop_back();
        marker->GetGameObject().SetActive(true);
        return *marker;
    }
    // Sync can need a marker before OnStart has made the container, so it is also made on demand.
    if (!m_rootContainerNote) m_rootContainerNote = &GetGameObject().GetScene().CreateObject("Notes");
    GameObject& object =
        GetGameObject().GetScene().CreateObject("Note", &m_rootContainerNote->GetTransform());
    NoteUI& marker = object.AddComponent<NoteUI>();
    // Subscribed once, when the marker is created. Markers from the pool keep this subscription;
    // adding another on each reuse would select several times per press.
    m_subscriptions.push_back(marker.onSelected.Subscribe([this](NoteUI& ui) { OnSelectedNote(ui); }));
    return marker;
}

// Takes both positions of a note: index is its place in m_notes, order its place by time. m_bound
// and m_boundOrder are parallel, so an entry must be added to or removed from both together.
void NoteLoader::Bind(NoteUI& marker, int index, int order) {
    Note& note = m_notes[static_cast<std::size_t>(index)];
    marker.Bind(index, note);
    // Every path (a chart, an analysis, an undo, an add) shows a note the same way: its length and its type.
    marker.SetTypeColor(TypeColor(note.type));
    marker.SetIsSelected(index == m_current);
    m_bound.push_back(&marker);
    m_boundOrder.push_back(order);
}

// Only resets the marker and pools it; the caller must also take it out of m_bound and
// m_boundOrder, or it would be both free and in use.
void NoteLoader::Release(NoteUI& marker) {
    marker.Unbind();
    marker.GetGameObject().SetActive(false);
    m_pool.push_back(&marker);
}

void NoteLoader::ReleaseAll() {
    for (NoteUI* marker : m_bound) Release(*marker);
    m_bound.clear();
    m_boundOrder.clear();
    m_boundFrom = m_boundTo = 0;
}

// Scans the bound markers only, not the notes. With nothing selected CurrentNote passes -1, which
// no bound marker has, and gets null.
NoteUI* NoteLoader::MarkerOf(int index) const {
    for (NoteUI* marker : m_bound) {
        if (marker->Index() == index) return marker;
    }
    return nullptr;
}

// Builds the two maps between list position and time order. For times 3, 1, 2 m_order becomes 1,
// 2, 0 (the earliest note is at list position 1) and m_rank becomes 2, 0, 1 (list position 0 comes
// last). When the list is already in time order both stay empty, which OrderAt and Sync read as
// "position equals index".
void NoteLoader::Reindex() {
    m_indexDirty = false;
    m_order.clear();
    m_rank.clear();
    const auto earlier = [&](int a, int b) { return NoteAt(a).timestamp < NoteAt(b).timestamp; };
    const bool inOrder = std::ranges::is_sorted(m_notes, {}, &Note::timestamp);
    if (inOrder) return;  // the list is its own index: the usual chart costs no memory here
    m_order.resize(m_notes.size());
    for (std::size_t i = 0; i < m_order.size(); ++i) m_order[i] = static_cast<int>(i);
    // Stable, so notes at the same time keep their list order and their positions do not change
    // from one rebuild to the next.
    std::ranges::stable_sort(m_order, earlier);
    m_rank.resize(m_order.size());
    for (std::size_t p = 0; p < m_order.size(); ++p)
        m_rank[static_cast<std::size_t>(m_order[p])] = static_cast<int>(p);
}

int NoteLoader::OrderAt(int position) const {
    return m_order.empty() ? position : m_order[static_cast<std::size_t>(position)];
}

float NoteLoader::TimeAtOrder(int position) const {
    return NoteAt(OrderAt(position)).timestamp;
}

// First time-order position whose time is not below t.
static int LowerBound(const NoteLoader& loader, int count, float t, float (NoteLoader::*timeAt)(int) const) {
    // Binary search over [lo, hi): everything before lo is below t, everything from hi on is not.
    // It returns count when all times are below t, and 0 for an empty list, so callers must check
    // the result before reading a note there.
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if ((loader.*timeAt)(mid) < t) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

void NoteLoader::IndicesBetween(float from, float to, std::vector<int>& out) const {
    out.clear();
    if (m_indexDirty) const_cast<NoteLoader*>(this)->Reindex();
    const int first = LowerBound(*this, Count(), from, &NoteLoader::TimeAtOrder);
    for (int p = first; p < Count() && TimeAtOrder(p) <= to; ++p) out.push_back(OrderAt(p));
}

int NoteLoader::CountBetween(float from, float to) const {
    if (m_indexDirty) const_cast<NoteLoader*>(this)->Reindex();
    const int first = LowerBound(*this, Count(), from, &NoteLoader::TimeAtOrder);
    // The next float above `to` makes the upper end inclusive: the search then stops at the first
    // note later than `to`, so a note exactly at `to` is counted, as in IndicesBetween.
    const int last = LowerBound(*this, Count(), std::nextafter(to, INFINITY), &NoteLoader::TimeAtOrder);
    return last - first;
}

// Runs in three steps: refresh the bound markers if the list or the scale changed, work out the
// range of time-order positions in view, then release what left it and bind what entered it.
void NoteLoader::Sync() {
    // A zoom moves every marker and resizes every handle: they are laid out again like a changed list.
    const bool rebuilt = m_indexDirty || Timeline::Speed != m_boundSpeed;
    m_boundSpeed = Timeline::Speed;
    if (rebuilt) {
        if (m_indexDirty) Reindex();
        // Markers keep their list positions and show what is there now; the range below trims the rest.
        for (std::size_t i = 0; i < m_bound.size();) {
            NoteUI& marker = *m_bound[i];
            const int index = marker.Index();
            if (index >= Count()) {
                // A shorter list left this marker without a note. The last marker takes its slot
                // and i stays, so that one is handled next; its order need not be moved along
                // because it is rewritten below.
                Release(marker);
                m_bound[i] = m_bound.back();
                m_bound.pop_back();
                m_boundOrder.pop_back();
                continue;
            }
            // Bound again even when the index is the same: an insert, an erase or a new list can
            // put another note at this position or move the notes in memory.
            marker.Bind(index, m_notes[static_cast<std::size_t>(index)]);
            marker.SetTypeColor(TypeColor(NoteAt(index).type));
            marker.SetIsSelected(index == m_current);
            m_boundOrder[i] = m_rank.empty() ? index : m_rank[static_cast<std::size_t>(index)];
            ++i;
        }
    }
    int from = 0, to = 0;
    const Camera* camera = Camera::Main();
    if (camera && Timeline::Speed > 0 && !m_notes.empty()) {
        // The view and half a view either side, so a short scroll seldom binds anything.
        const Rect view = camera->ViewRect();
        // For a view starting at x 10 and 8 wide, at Speed 2, the screen shows 5 s to 9 s and the
        // range becomes 3 s to 11 s.
        const float t0 = (view.x - view.w / 2) / Timeline::Speed;
        const float t1 = (view.x + view.w * 1.5f) / Timeline::Speed;
        from = LowerBound(*this, Count(), t0, &NoteLoader::TimeAtOrder);
        to = LowerBound(*this, Count(), t1, &NoteLoader::TimeAtOrder);
        // An empty range sends every marker back to the pool below, except those a press or drag
        // holds.
        if (to - from > kMaxMarkers) to = from;  // too many to tell apart: the view draws ticks
    }
    // The usual frame ends here: same notes, same scale, same range, so no marker needs to change.
    if (!rebuilt && from == m_boundFrom && to == m_boundTo) return;
    // Markers that left the range go back to the pool, unless a press or a drag holds them.
    for (std::size_t i = 0; i < m_bound.size();) {
        const int order = m_boundOrder[i];
        if ((order < from || order >= to) && !m_bound[i]->IsPinned()) {
            Release(*m_bound[i]);
            m_bound[i] = m_bound.back();
            m_bound.pop_back();
            m_boundOrder[i] = m_boundOrder.back();
            m_boundOrder.pop_back();
        } else {
            ++i;
        }
    }
    // Marks which positions of the range already have a marker, including held ones, so none is
    // bound twice.
    std::vector<char> shown(static_cast<std::size_t>(to - from), 0);
    for (const int order : m_boundOrder) {
        if (order >= from && order < to) shown[static_cast<std::size_t>(order - from)] = 1;
    }
    for (int order = from; order < to; ++order) {
        if (!shown[static_cast<std::size_t>(order - from)]) Bind(TakeMarker(), OrderAt(order), order);
    }
    m_boundFrom = from;
    m_boundTo = to;
}

// Leaves the markers bound to notes that are gone; the raised dirty flag makes the next Sync
// release or rebind them. It records nothing, so callers that want undo call BeforeEdit first.
void NoteLoader::Clear() {
    m_notes.clear();
    m_current = -1;
    m_indexDirty = true;
}

void NoteLoader::OnSelectedNote(NoteUI& noteUI) {
    Select(noteUI.Index());
}

void NoteLoader::Select(int index) {
    if (index < 0 || index >= Count()) return;
    // The old marker is looked up before m_current changes, since MarkerOf needs the old position.
    // Either note may be off screen; Bind then sets its look when it comes into view.
    if (NoteUI* old = MarkerOf(m_current); old && m_current != index) old->SetIsSelected(false);
    m_current = index;
    if (NoteUI* marker = MarkerOf(index)) marker->SetIsSelected(true);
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
    m_notes = list;
    if (!m_notes.empty()) m_current = 0;
    m_loading = false;
    AfterEdit();
}

void NoteLoader::AnalyzeData(AudioSource* audioSource, const std::string& audioPath) {
    BeforeEdit();
    // The list stays empty until the analysis ends. FillFromAnalysis appends and relies on that,
    // which is why Undo, Redo and Regenerate refuse while m_analyzing is set.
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
    m_analysisPath = audioPath;
    // Reset before Start, so the signal of an earlier run cannot count for this one.
    m_analyzerInitialized = false;
    m_analyzing = true;
    analyzer->Start(audioPath, audioSource ? audioSource->Clip() : nullptr, kInitialLength);
}

void NoteLoader::OnAudioReplaced(const std::string& audioPath) {
    // The same song again: its analysis still fits and is kept.
    if (audioPath == m_analysisPath) return;
    // Reset, so nothing shown from it (the detected tempo) stays either.
    if (analyzer) analyzer->Stop();
    // AnalyzeData opened an edit that FinishAnalysis will no longer close, so it is closed here
    // and the loading display ends.
    if (m_analyzing) {
        m_analyzing = false;
        m_loading = false;
        AfterEdit();
    }
    m_analysed.clear();
    for (std::size_t& count : m_counts) count = 0;
    m_analysisPath.clear();
}

void NoteLoader::FinishAnalysis() {
    m_analyzing = false;
    if (analyzer->Failed()) {
        Log::Error("Analysis failed: " + analyzer->Error());
    } else {
        m_analysed = analyzer->Onsets();
        m_analysedTempo = analyzer->Tempo();
        m_analysedOffset = analyzer->BeatOffset();
        // Counted for every density up front, so CountAt only reads a number and does not thin the
        // onsets on each call.
        for (const ChartDensity d : {ChartDensity::All, ChartDensity::Hard, ChartDensity::Normal})
            m_counts[static_cast<std::size_t>(d)] =
                ThinOnsets(m_analysed, d, m_analysedTempo, m_analysedOffset).size();
        FillFromAnalysis();
    }
    // Reached after a failure too: the list then stays empty, but the edit is closed and the notes
    // from before the analysis can be undone back to.
    m_loading = false;
    AfterEdit();
}

void NoteLoader::FillFromAnalysis() {
    const std::vector<AnalysisOnset> onsets =
        ThinOnsets(m_analysed, density, m_analysedTempo, m_analysedOffset);
    Log::Info("Notes : " + std::to_string(onsets.size()));
    m_notes.reserve(onsets.size());
    for (const AnalysisOnset& onset : onsets)
        m_notes.push_back({onset.timestamp, onset.length, onset.strength, TypeNote::N});
    if (!m_notes.empty()) m_current = 0;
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
    if (m_current < 0) return;
    BeforeEdit();
    m_notes[static_cast<std::size_t>(m_current)].type = type;
    if (NoteUI* marker = CurrentNote()) marker->SetTypeColor(TypeColor(type));
    // A type does not affect time order, so the index and bindings stand; that is why the visible
    // marker was recoloured directly above.
    AfterEdit(false);
}

// The new note becomes the selected one, so repeated adds walk along the song: without a grid,
// AddNext from 2.0 s gives 2.1, then 2.2.
void NoteLoader::InsertAt(int index, const Note& note) {
    m_notes.insert(m_notes.begin() + index, note);
    m_current = index;
    m_indexDirty = true;
}

void NoteLoader::AddPrev() {
    if (m_current < 0) return;
    BeforeEdit();
    Note record;
    const float t = NoteAt(m_current).timestamp;
    record.timestamp = grid && grid->Active() ? grid->Previous(t) : t - kAddOffset;
    // Inserting at the selected note's own index puts the new note before it and moves the old one
    // up by one.
    const int index = CurrentIndex();
    Log::Info("Index: " + std::to_string(index));
    InsertAt(index, record);
    AfterEdit();
}

void NoteLoader::AddNext() {
    if (m_current < 0) return;
    BeforeEdit();
    Note record;
    const float t = NoteAt(m_current).timestamp;
    record.timestamp = grid && grid->Active() ? grid->Next(t) : t + kAddOffset;
    InsertAt(CurrentIndex() + 1, record);
    AfterEdit();
}

void NoteLoader::Delete() {
    if (m_current >= 0) DeleteAt(m_current);
}

void NoteLoader::DeleteMarker(NoteUI& marker) {
    if (marker.IsBound()) DeleteAt(marker.Index());
}

void NoteLoader::DeleteAt(int index) {
    if (index < 0 || index >= Count()) return;
    BeforeEdit();
    m_notes.erase(m_notes.begin() + index);
    // The selection follows its note: with 5 selected, deleting 3 makes it 4. Deleting the
    // selected note leaves none selected, so another Delete does nothing until a note is chosen.
    if (m_current == index) {
        m_current = -1;
    } else if (m_current > index) {
        --m_current;
    }
    m_indexDirty = true;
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
    NoteUI* marker = CurrentNote();
    if (m_current < 0) return;
    BeforeEdit();
    if (marker) {
        marker->ShowLength(true);
    } else {
        // Off screen: the same length the handle's short default gives.
        m_notes[static_cast<std::size_t>(m_current)].length =
            Timeline::Speed > 0 ? 0.5f / Timeline::Speed : 0;
    }
    AfterEdit(false);
}

void NoteLoader::DelLength() {
    if (m_current < 0) return;
    BeforeEdit();
    if (NoteUI* marker = CurrentNote()) marker->ShowLength(false);
    // Written here as well as through the marker, because a note off screen has none.
    m_notes[static_cast<std::size_t>(m_current)].length = 0;
    AfterEdit(false);
}

void NoteLoader::Play() {
    // Through the timeline, so there is one player and one transport: the buttons, Space and the playhead
    // all follow, whichever way the song was opened.
    if (m_current < 0 || !timeline) return;
    timeline->PlayFrom(NoteAt(m_current).timestamp);
}

// ---- frame

void NoteLoader::OnUpdate() {
    if (m_analyzing && analyzer) {
        analyzer->Poll();
        // A failure ends the wait at once; success needs both the initialized signal and the end
        // of the run.
        if (analyzer->Failed() || (m_analyzerInitialized && analyzer->IsDone())) FinishAnalysis();
    }
    if (Empty()) return;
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
        // Each window gets its own number, so the delayed call of a window that a second press
        // already closed finds another number and does nothing. Ref covers a loader that is gone
        // by then.
        const int serial = ++m_doubleClickSerial;
        Ref<NoteLoader> self(this);
        Tween::DelayedCall(kDoubleClickWindow, [self, serial] {
            NoteLoader* loader = self.Get();
            if (!loader || loader->m_doubleClickSerial != serial) return;
            loader->m_doubleTouchChecker = false;
            loader->m_touchCount = 0;
        });
    }
    // The second press inside the window goes on to add a note; the counter is reset, so a third
    // press opens a new window instead of adding again.
    if (m_touchCount < 2) return;
    m_touchCount = 0;
    m_doubleTouchChecker = false;
    ++m_doubleClickSerial;  // the open window's end no longer applies
    Camera* camera = Camera::Main();
    if (!camera || Timeline::Speed <= 0) return;
    const Vec2 p = Input::PointerPosition();
    const float x = camera->ScreenToWorld({p.x, p.y, 0}).x;
    // Time 0 lies at world x 0, so a double click left of the song's start adds nothing. At Speed
    // 2, x 3 means 1.5 s.
    if (x <= 0) return;
    BeforeEdit();
    Note record;
    record.timestamp = x / Timeline::Speed;
    if (grid && grid->Active()) record.timestamp = std::max(0.0f, grid->Snap(record.timestamp));
    // Goes before the first later note, so a note at an equal time lands after the existing one:
    // adding 2 to 1, 2, 4 inserts at index 2. The search is linear because the list need not be in
    // time order.
    const auto later =
        std::ranges::find_if(m_notes, [&](const Note& n) { return n.timestamp > record.timestamp; });
    InsertAt(static_cast<int>(later - m_notes.begin()), record);
    AfterEdit();
}

void NoteLoader::OnLateUpdate() {
    // After the timeline has moved the camera for this frame.
    Sync();
}

// ---- undo

ChartSnapshot NoteLoader::Snapshot() const {
    return {CollectNotes(), CurrentIndex()};
}

// Must run before the first change to the notes or the selection, as it records both as they are
// now.
void NoteLoader::BeforeEdit() {
    m_history.Record(Snapshot());
}

void NoteLoader::AfterEdit(bool retimed) {
    if (retimed) m_indexDirty = true;
    ++m_revision;
    // Markers are brought in line before onChanged, so a listener finds the new revision and
    // matching markers.
    Sync();
    onChanged();
}

void NoteLoader::Restore(const ChartSnapshot& snapshot) {
    Clear();
    m_notes = snapshot.notes;
    // The selection comes from the snapshot too; a position past the end of the list becomes no
    // selection.
    m_current = snapshot.selected < Count() ? snapshot.selected : -1;
    AfterEdit();
}

void NoteLoader::Undo() {
    if (!m_history.CanUndo() || m_analyzing) return;
    // The present state is handed to the history with the call. Restore skips BeforeEdit, which
    // would record the step back as a new edit.
    Restore(m_history.Undo(Snapshot()));
}

void NoteLoader::Redo() {
    if (!m_history.CanRedo() || m_analyzing) return;
    Restore(m_history.Redo(Snapshot()));
}

}  // namespace bf
