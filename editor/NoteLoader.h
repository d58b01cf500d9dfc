// NoteLoader: the ordered list of note markers and the editing commands on the selected one. It fills the
// list from a chart or from the rhythm analysis of the song, keeps one marker selected, adds notes before or
// after it or by double click, deletes, retypes and lengthens, and plays from the selected note. Every edit
// is recorded for undo and raises onChanged (the autosave and the unsaved-changes warning listen).
#pragma once

#include <string>
#include <vector>

#include "chart/Note.h"
#include "editor/BeatGrid.h"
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
    BeatGrid* grid = nullptr;  // snapping of moved and added notes, when set and active

    std::vector<NoteUI*> notes;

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
    bool IsAnalyzing() const { return m_analyzing; }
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
    NoteUI* MarkerUnderPointer() const;
    NoteUI& MakeMarker(const Note& note);
    void Clear();
    void OnSelectedNote(NoteUI& noteUI);
    void InsertAt(int index, const Note& note);
    void FinishAnalysis();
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
    std::vector<Subscription> m_subscriptions;
    Subscription m_initialized;
};

}  // namespace bf
