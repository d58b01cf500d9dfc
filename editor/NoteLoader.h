// NoteLoader: the ordered list of note markers and the editing commands on the selected one. It fills the
// list from a chart or from the rhythm analysis of the song, keeps one marker selected, adds notes before or
// after it or by double click, deletes, retypes and lengthens, and plays from the selected note. Every edit
// is recorded for undo and raises onChanged (the autosave and the unsaved-changes warning listen).
#pragma once

#include <string>
#include <vector>

#include "editor/BeatGrid.h"
#include "editor/ChartDensity.h"
#include "editor/EditHistory.h"
#include "match/Note.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace bf {

class AudioSource;
class GameObject;
class NoteUI;
class OnsetAnalysis;

class NoteLoader : public Component {
  public:
    // A marker or a length handle starts and finishes a drag (the marker, or null for a handle).
    static inline Event<> onEditBegin;
    static inline Event<NoteUI*> onEditEnd;

    // The type colours, by TypeNote value.
    static Color TypeColor(TypeNote type);

    // Scene wiring.
    OnsetAnalysis* analyzer = nullptr;
    BeatGrid* grid = nullptr;  // snapping of moved and added notes, when set and active

    std::vector<NoteUI*> notes;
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
    void AddLength();
    void DelLength();
    void Play();

    // ---- Filling
    void AnalyzeData(AudioSource* audioSource, const std::string& audioPath);
    void CreateNode(const std::vector<Note>& list);
    bool IsAnalyzing() const { return m_analyzing; }
    // The last analysis' onsets, all of them, and its beat (0: none); empty before one has finished.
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

    NoteUI* CurrentNote() const { return m_currentNote; }
    int CurrentIndex() const;
    void Select(int index);
    std::vector<Note> CollectNotes() const;
    // Grows with every change of the notes; the save remembers the one it wrote.
    int Revision() const { return m_revision; }
    // Raised after every change of the notes.
    Event<> onChanged;
    // The double-click window is open, and the presses counted in it.
    bool DoubleClickWindowOpen() const { return m_doubleTouchChecker; }

  protected:
    void OnStart() override;
    void OnUpdate() override;

  private:
    void SetType(TypeNote type);
    NoteUI& MakeMarker(const Note& note);
    void Clear();
    void OnSelectedNote(NoteUI& noteUI);
    void InsertAt(int index, const Note& note);
    void FinishAnalysis();
    void FillFromAnalysis();
    void HandleDoubleClick();
    ChartSnapshot Snapshot() const;
    void Restore(const ChartSnapshot& snapshot);
    void BeforeEdit();
    void AfterEdit();

    GameObject* m_rootContainerNote = nullptr;
    NoteUI* m_currentNote = nullptr;
    AudioSource* m_audio = nullptr;
    bool m_loading = false;
    bool m_analyzing = false;
    bool m_analyzerInitialized = false;
    bool m_doubleTouchChecker = false;
    int m_touchCount = 0;
    int m_revision = 0;
    int m_doubleClickSerial = 0;
    EditHistory m_history;
    std::vector<AnalysisOnset> m_analysed;
    float m_analysedTempo = 0, m_analysedOffset = 0;
    std::size_t m_counts[3] = {0, 0, 0};
    std::vector<Subscription> m_subscriptions;
    Subscription m_initialized;
};

}  // namespace bf
