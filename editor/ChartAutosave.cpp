/*
 * Mirrors the edited chart into one JSON side file that a later run can find and recover. Edit and
 * save events, and a timer in OnUpdate, all lead to WriteNow, which compares the timeline's saved
 * state with the loader's revision and then either writes the file or removes it. The revision of
 * the last write is shared between the timer and WriteNow, so an unchanged chart is not rewritten
 * at each interval.
 */
#include "editor/ChartAutosave.h"

#include "chart/JsonHelper.h"
#include "chart/NoteJson.h"
#include "editor/NoteLoader.h"
#include "editor/Timeline.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/store/Files.h"

namespace bf {

std::string ChartAutosave::SidePath() {
    return Files::DataDir() + "/" + kFileName;
}

std::optional<ChartAutosave::Session> ChartAutosave::Find() {
    try {
        const auto text = Files::ReadText(SidePath());
        if (!text) return std::nullopt;
        Session session;
        session.notes = JsonHelper::ToList<Note>(*text);
        const Json doc = Json::parse(*text);
        // A missing path reads as empty, so notes alone still make a session; text that does not
        // parse throws and ends as nullopt.
        session.pathSave = doc.value("pathSave", "");
        session.pathLoad = doc.value("pathLoad", "");
        return session;
    } catch (const std::exception& e) {
        Log::Error(std::string("The autosaved chart cannot be read: ") + e.what());
        return std::nullopt;
    }
}

void ChartAutosave::Discard() {
    try {
        Files::Delete(SidePath());
    } catch (const std::exception& e) {
        Log::Error(std::string("The autosaved chart cannot be removed: ") + e.what());
    }
}

void ChartAutosave::OnStart() {
    if (noteLoader) m_changed = noteLoader->onChanged.Subscribe([this] { WriteNow(); });
    // A save makes the side file stale: left behind, it would be offered again after a kill.
    if (timeline) m_saved = timeline->onSaved.Subscribe([this] { WriteNow(); });
}

void ChartAutosave::OnUpdate() {
    m_sinceWrite += Time::UnscaledDeltaTime();
    if (m_sinceWrite < kInterval || !noteLoader) return;
    m_sinceWrite = 0;
    // A drag in progress changes notes without finishing an edit; the interval catches it.
    if (noteLoader->Revision() != m_writtenRevision || !Timeline::IsEnable) WriteNow();
}

bool ChartAutosave::WriteNow() {
    if (!noteLoader || !timeline) return false;
    // Nothing to keep while the chart is what was last saved or loaded.
    if (!timeline->HasUnsavedChanges()) {
        // -1 means this component has no side file of its own on disk. A file left by an earlier
        // session therefore survives here until the designer has answered the recovery question.
        if (m_writtenRevision != -1) Discard();
        m_writtenRevision = -1;
        return true;
    }
    const std::vector<Note> notes = noteLoader->CollectNotes();
    try {
        // The paths are added beside the notes in the same document, which lets Find read the
        // notes back with the ordinary list reader.
        Json doc = Json::parse(JsonHelper::ToJson(notes));
        doc["pathSave"] = timeline->PathSave();
        doc["pathLoad"] = timeline->PathLoad();
        Files::CreateFolder(Files::DataDir());
        Files::WriteBytes(SidePath(), doc.dump(2));
    } catch (const std::exception& e) {
        Log::Error(std::string("Cannot autosave the chart: ") + e.what());
        return false;
    }
    // Reached only after a successful write: a failed one leaves the old revision, so the timer
    // tries again at the next interval.
    m_writtenRevision = noteLoader->Revision();
    ++m_writes;
    m_sinceWrite = 0;
    return true;
}

void ChartAutosave::Recover(const Session& session) {
    if (!noteLoader || !timeline) return;
    if (!session.pathLoad.empty() && Files::IsFile(session.pathLoad))
        timeline->OpenAudioOnly(session.pathLoad);
    noteLoader->CreateNode(session.notes);
    timeline->SetPathSave(session.pathSave);
}

}  // namespace bf
