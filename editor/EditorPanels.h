// EditorPanels: the editor's tool panels — transport and files along the top, the note inspector, beat grid
// and tap-along recorder along the bottom, the file browser on the right, and the questions (recover an
// autosaved chart, close with unsaved changes). They only call the components' operations; the state they
// show belongs to those components.
#pragma once

#include <optional>
#include <string>

#include "editor/ChartAutosave.h"
#include "platform/core/Component.h"

namespace bf {

class AudioSelector;
class BeatDetection;
class FileBrowser;
class NoteLoader;
class OnsetAnalysis;
class Timeline;
struct BeatGrid;

class EditorPanels : public Component {
  public:
    static constexpr float kTopHeight = 132;
    static constexpr float kBottomHeight = 168;

    Timeline* timeline = nullptr;
    NoteLoader* noteLoader = nullptr;
    FileBrowser* browser = nullptr;
    BeatDetection* beatDetection = nullptr;
    OnsetAnalysis* tempoSource = nullptr;  // the background analysis that gives the grid its tempo
    BeatGrid* grid = nullptr;
    ChartAutosave* autosave = nullptr;

    // The window's close button: true closes at once; with unsaved changes it asks first.
    bool RequestClose();
    // Nothing on screen moves by itself: no song playing, no analysis under way, no press held.
    bool Idle() const;
    // A session to offer back, found at start-up.
    void OfferRecovery(ChartAutosave::Session session);

  protected:
    void OnUpdate() override;

  private:
    void DrawTop();
    void DrawBottom();
    void DrawBrowser();
    void DrawQuestions();
    void Shortcuts();
    void CloseNow();

    std::optional<ChartAutosave::Session> m_recovery;
    bool m_askRecovery = false;
    bool m_askClose = false;
    std::string m_browserPath;
    float m_lastTempo = 0;
    std::string m_printedTaps;
};

}  // namespace bf
