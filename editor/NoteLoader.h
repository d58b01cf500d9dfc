// NoteLoader: the chart's notes in list order and the editing commands on the selected one. It fills the
// list from a chart or from the rhythm analysis of the song, keeps one note selected, adds notes before or
// after it or by double click, deletes, retypes and lengthens, and plays from the selected note. Every edit
// is recorded for undo and raises onChanged (the autosave and the unsaved-changes warning listen).
//
// The notes are a flat list; markers exist only for the notes near the camera, taken from a small pool and
// bound to a list position each frame, so a chart of a million notes opens and scrolls as fast as a short
// one. A time-ordered index over the list (the list itself when it is in time order) finds them.
#pragma once

#include <string>
#include <vector>

#include "chart/Note.h"
#include "editor/BeatGrid.h"
#include "editor/ChartDensity.h"
#include "editor/EditHistory.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace bf {

class AudioSource;
class GameObject;
class NoteUI;
class OnsetAnalysis;
class Timeline;

class NoteLoader : public Component {
  public:
    // A marker or a length handle starts and finishes a drag (the marker, or null for a handle).
    static inline Event<> onEditBegin;
    static inline Event<NoteUI*> onEditEnd;

    // The type colours, by TypeNote value.
    static Color TypeColor(TypeNote type);

    // Scene wiring.
    OnsetAnalysis* analyzer = nullptr;
    Timeline* timeline = nullptr;  // plays from the selected note
    BeatGrid* grid = nullptr;      // snapping of moved and added notes, when set and active

    // At most this many markers at once; a view holding more notes shows them as ticks until zoomed in.
    static constexpr int kMaxMarkers = 1500;

    // How many of the onsets a generation keeps.
    ChartDensity density = ChartDensity::All;

    // ---- Commands on the selected marker
    void SetNoteTypeNormal() { SetType(TypeNote::N); }
    void SetNoteTypeMedium() { SetType(TypeNote::M); }
    void SetNoteTypeFast() { SetType(TypeNote::F); }
    void SetNoteTypeSpecial() { SetType(TypeNote::S); }
    void AddPrev();
    void AddNext();
    void Delete();
    void DeleteMarker(NoteUI& marker);
    void AddLength();
    void DelLength();
    void Play();

    // ---- Filling
    void AnalyzeData(AudioSource* audioSource, const std::string& audioPath);
    void CreateNode(const std::vector<Note>& list);
    // Another song's audio now plays: an analysis of the one before (done or under way) no longer fits it,
    // so it is dropped and Regenerate has nothing to work from. The notes stay.
    void OnAudioReplaced(const std::string& audioPath);
    bool IsAnalyzing() const { return m_analyzing; }
    // The last analysis' onsets, all of them; empty before one has finished.
    const std::vector<AnalysisOnset>& AnalysedOnsets() const { return m_analysed; }
    // Notes a generation at that density makes from the last analysis.
    std::size_t CountAt(ChartDensity d) const { return m_counts[static_cast<std::size_t>(d)]; }
    // Replaces the notes by those of the last analysis at `density` (an edit, so it can be undone).
    void Regenerate();
    bool LoadingShown() const { return m_loading; }

    // ---- Undo
    void Undo();
    void Redo();
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }

    // ---- The notes
    int Count() const { return static_cast<int>(m_notes.size()); }
    bool Empty() const { return m_notes.empty(); }
    const Note& NoteAt(int index) const { return m_notes[static_cast<std::size_t>(index)]; }
    const std::vector<Note>& Notes() const { return m_notes; }
    std::vector<Note> CollectNotes() const { return m_notes; }
    // The marker showing this list position, or null when it is off screen.
    NoteUI* MarkerOf(int index) const;
    // The markers in use now (tests, the view's ticks).
    int BoundMarkers() const { return static_cast<int>(m_bound.size()); }
    // The list positions of the notes between these times, in time order.
    void IndicesBetween(float from, float to, std::vector<int>& out) const;
    // How many notes lie between these times.
    int CountBetween(float from, float to) const;
    // Brings the markers in line with the camera and the notes now (otherwise done once a frame).
    void Sync();

    // The selected note's marker (null when nothing is selected or it is off screen) and list position.
    NoteUI* CurrentNote() const { return MarkerOf(m_current); }
    int CurrentIndex() const { return m_current; }
    bool HasSelection() const { return m_current >= 0; }
    void Select(int index);
    // Grows with every change of the notes; the save remembers the one it wrote.
    int Revision() const { return m_revision; }
    // Raised after every change of the notes.
    Event<> onChanged;
    // The double-click window is open, and the presses counted in it.
    bool DoubleClickWindowOpen() const { return m_doubleTouchChecker; }

  protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

  private:
    void SetType(TypeNote type);
    NoteUI* MarkerUnderPointer() const;
    void DeleteAt(int index);
    NoteUI& TakeMarker();
    void Bind(NoteUI& marker, int index, int order);
    void Release(NoteUI& marker);
    void ReleaseAll();
    void Reindex();
    int OrderAt(int position) const;
    float TimeAtOrder(int position) const;
    void Clear();
    void OnSelectedNote(NoteUI& noteUI);
    void InsertAt(int index, const Note& note);
    void FinishAnalysis();
    void FillFromAnalysis();
    void HandleDoubleClick();
    ChartSnapshot Snapshot() const;
    void Restore(const ChartSnapshot& snapshot);
    void BeforeEdit();
    // `retimed`: times or the list changed, so the time index and the markers are rebuilt.
    void AfterEdit(bool retimed = true);

    GameObject* m_rootContainerNote = nullptr;
    std::vector<Note> m_notes;
    int m_current = -1;
    std::vector<int> m_order;  // list positions in time order; empty while the list is in time order
    std::vector<int> m_rank;   // the inverse: each list position's place in time order
    bool m_indexDirty = true;  // the notes changed: the index and every binding are rebuilt
    std::vector<NoteUI*> m_bound;
    std::vector<NoteUI*> m_pool;
    std::vector<int> m_boundOrder;  // time-order position each bound marker shows
    int m_boundFrom = 0, m_boundTo = 0;
    float m_boundSpeed = 0;
    std::vector<AnalysisOnset> m_analysed;
    float m_analysedTempo = 0, m_analysedOffset = 0;
    std::size_t m_counts[3] = {0, 0, 0};
    std::string m_analysisPath;  // the audio the analysis is of
    AudioSource* m_audio = nullptr;
    bool m_loading = false;
    bool m_analyzing = false;
    bool m_analyzerInitialized = false;
    bool m_doubleTouchChecker = false;
    int m_touchCount = 0;
    int m_revision = 0;
    int m_doubleClickSerial = 0;
    EditHistory m_history;
    std::vector<Subscription> m_subscriptions;
    Subscription m_initialized;
};

}  // namespace bf
