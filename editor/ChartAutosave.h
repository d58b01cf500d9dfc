// ChartAutosave: keeps a copy of the chart being edited in a side file of the data folder — after every edit
// and every few seconds while edits go on — and removes it when the editor closes cleanly. A side file found
// at start-up is what a crashed or killed session left: the editor offers it back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chart/Note.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace bf {

class NoteLoader;
class Timeline;

class ChartAutosave : public Component {
  public:
    static constexpr float kInterval = 3.0f;
    static constexpr const char* kFileName = "editor-autosave.json";

    struct Session {
        std::vector<Note> notes;
        std::string pathSave;
        std::string pathLoad;
    };

    NoteLoader* noteLoader = nullptr;
    Timeline* timeline = nullptr;

    static std::string SidePath();
    // What a session that did not close cleanly left behind; nothing when there is no readable side file.
    static std::optional<Session> Find();

    // Takes the session back into the editor; the side file stays until the next clean close.
    void Recover(const Session& session);
    // Writes the side file now; false when it cannot be written.
    bool WriteNow();
    // A clean close: the side file goes.
    static void Discard();
    int Writes() const { return m_writes; }

  protected:
    void OnStart() override;
    void OnUpdate() override;

  private:
    Subscription m_changed;
    Subscription m_saved;
    int m_writtenRevision = -1;
    float m_sinceWrite = 0;
    int m_writes = 0;
};

}  // namespace bf
