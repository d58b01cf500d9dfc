/*
 * Draws the editor's panels anew on each update and turns clicks, typed values and Ctrl shortcuts
 * into calls on the timeline, the note loader, the beat grid, the tap recorder and the file
 * browser. Chart state stays in those objects and is read back at the next draw; the panels keep
 * only small state of their own, such as the browser's path text, the printed taps and the last
 * tempo taken over. Closing and recovery are two-step: RequestClose and OfferRecovery raise a
 * flag, and DrawQuestions later turns it into a modal question whose buttons finish the work.
 */
#include "editor/EditorPanels.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/BeatDetection.h"
#include "editor/BeatGrid.h"
#include "editor/ChartDensity.h"
#include "editor/EditorFormat.h"
#include "editor/FileBrowser.h"
#include "editor/NoteLoader.h"
#include "editor/NoteUI.h"
#include "editor/OnsetAnalysis.h"
#include "editor/Timeline.h"
#include "editor/WorldInput.h"
#include "platform/gui/Gui.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace bf {

namespace {
// Each id is passed to both OpenPopup and BeginPopupModal; the two must match or the question
// never appears.
constexpr const char* kRecoverId = "Recover unsaved chart";
constexpr const char* kCloseId = "Unsaved changes";
constexpr float kBrowserWidth = 420;

const char* TypeName(TypeNote type) {
    switch (type) {
        case TypeNote::N:
            return "N (normal)";
        case TypeNote::M:
            return "M (medium)";
        case TypeNote::F:
            return "F (fast)";
        case TypeNote::S:
            return "S (special)";
    }
    // Reached only for a value outside the four cases, so the caller always has a string to print.
    return "?";
}
}  // namespace

void EditorPanels::OnUpdate() {
    // The functions below use these two pointers without testing them, so nothing is drawn until
    // both are wired. The browser, grid, tempo source, tap recorder and autosave are optional and
    // are tested where they are used.
    if (!timeline || !noteLoader) return;
    // Shortcuts run before the drawing, so the panels already show the chart as an undo or redo
    // left it.
    Shortcuts();
    DrawTop();
    DrawBottom();
    DrawBrowser();
    DrawQuestions();
}

void EditorPanels::Shortcuts() {
    const bool ctrl = WorldInput::GetKey(Key::LeftCtrl) || WorldInput::GetKey(Key::RightCtrl);
    const bool shift = WorldInput::GetKey(Key::LeftShift) || WorldInput::GetKey(Key::RightShift);
    if (!ctrl) return;
    // Ctrl+Z undoes and Ctrl+Shift+Z redoes; Ctrl+Y on the next line is a second way to redo.
    if (WorldInput::GetKeyDown(Key::Z)) shift ? noteLoader->Redo() : noteLoader->Undo();
    if (WorldInput::GetKeyDown(Key::Y)) noteLoader->Redo();
    if (WorldInput::GetKeyDown(Key::S)) timeline->OnClickSaveButton();
}

void EditorPanels::DrawTop() {
    const float w = static_cast<float>(Screen::Width());
    if (Gui::Begin("Chart", {0, 0, w, kTopHeight}, false)) {
        if (Gui::Button("Open audio + generate")) timeline->OnClickLoadButtn();
        Gui::SameLine();
        if (Gui::Button("Open audio only")) timeline->OnClickLoadAudio();
        Gui::SameLine();
        if (Gui::Button("Open chart")) timeline->OnClickLoadJson();
        Gui::SameLine();
        if (Gui::Button("Save")) timeline->OnClickSaveButton();
        Gui::SameLine();
        Gui::Text("   ");
        Gui::SameLine();
        // The second argument decides whether the button can be pressed; the timeline owns that
        // rule, so the panel holds no playing state of its own.
        if (Gui::Button("Play", timeline->PlayInteractable())) timeline->Play();
        Gui::SameLine();
        if (Gui::Button("Stop", timeline->StopInteractable())) timeline->Stop();
        Gui::SameLine();
        Gui::Text("  " + timeline->TimeText() + " s");
        Gui::SameLine();
        if (Gui::Button("Undo", noteLoader->CanUndo())) noteLoader->Undo();
        Gui::SameLine();
        if (Gui::Button("Redo", noteLoader->CanRedo())) noteLoader->Redo();
        Gui::SameLine();
        if (Gui::Button("Zoom -")) timeline->ZoomOut();
        Gui::SameLine();
        if (Gui::Button("Zoom +")) timeline->ZoomIn();
        Gui::SameLine();
        if (Gui::Button("Whole song")) timeline->ZoomWholeSong();
        if (timeline->HasUnsavedChanges()) {
            Gui::SameLine();
            Gui::TextColored(Color::Hex(0xFFC44D), "  unsaved");
        }

        // The slider works on a copy, and the timeline is told only when the designer moves it.
        // Setting the value on every draw would write the position back even while the song is
        // simply playing.
        float value = timeline->SliderValue();
        Gui::SetNextItemWidth(w - 24);
        if (Gui::SliderFloat("##position", &value, 0, timeline->SliderMax(), "%.3f s"))
            timeline->SetSliderValue(value);

        // While the save result shows, the field shows it instead of the path.
        if (timeline->PathSaveText() == timeline->PathSave()) {
            // The field edits a copy as well; the timeline receives the path only when the text
            // has changed.
            std::string path = timeline->PathSave();
            Gui::SetNextItemWidth(w * 0.55f);
            if (Gui::InputText("chart file", path)) timeline->SetPathSave(path);
        } else {
            // Green is kept for the exact success text; every other message in this place is shown
            // in red.
            Gui::TextColored(
                timeline->PathSaveText() == Timeline::kSavedOk ? Color::Hex(0x33DD66) : Color::Hex(0xFF5D5D),
                timeline->PathSaveText());
        }
        Gui::SameLine();
        // The file's name only: the whole path of a deep folder ran past the panel's edge.
        Gui::Text(timeline->PathLoad().empty()
                      ? std::string("  no audio")
                      : "  audio: " + std::filesystem::path(timeline->PathLoad()).filename().string());
        if (!timeline->Status().empty()) {
            if (Gui::Button("Dismiss")) timeline->DismissStatus();
            Gui::SameLine();
            Gui::TextColored(Color::Hex(0xFF5D5D), timeline->Status());
        }
    }
    Gui::End();
}

// The bottom strip is split into two windows of half the screen width each: the selected note on
// the left, grid, density and taps on the right.
void EditorPanels::DrawBottom() {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    if (Gui::Begin("Note", {0, h - kBottomHeight, w * 0.5f, kBottomHeight}, false)) {
        // The order of the cases matters: a running analysis hides the note line, and NoteAt is
        // reached only when there is a selection to index.
        if (noteLoader->LoadingShown()) {
            Gui::Text("Analysing the song...");
        } else if (noteLoader->HasSelection()) {
            const Note& n = noteLoader->NoteAt(noteLoader->CurrentIndex());
            char line[160];
            // The index counts from 0 and the text from 1, so index 0 of 12 notes reads "Note 1 of
            // 12". snprintf cuts a line that would not fit the buffer.
            std::snprintf(line, sizeof line,
                          "Note %d of %zu   time %s s   length %s s   strength %.2f   type %s",
                          noteLoader->CurrentIndex() + 1, static_cast<std::size_t>(noteLoader->Count()),
                          EditorFormat::Seconds(n.timestamp).c_str(), EditorFormat::Seconds(n.length).c_str(),
                          static_cast<double>(n.strength), TypeName(n.type));
            Gui::Text(line);
        } else {
            Gui::Text(std::to_string(noteLoader->Count()) + " notes, none selected");
        }
        // Read once for the whole group, so all the buttons agree within one draw; a deletion that
        // changes the selection shows in them at the next one.
        const bool any = noteLoader->HasSelection();
        if (Gui::Button("N", any)) noteLoader->SetNoteTypeNormal();
        Gui::SameLine();
        if (Gui::Button("M", any)) noteLoader->SetNoteTypeMedium();
        Gui::SameLine();
        if (Gui::Button("F", any)) noteLoader->SetNoteTypeFast();
        Gui::SameLine();
        if (Gui::Button("S", any)) noteLoader->SetNoteTypeSpecial();
        Gui::SameLine();
        if (Gui::Button("Add before", any)) noteLoader->AddPrev();
        Gui::SameLine();
        if (Gui::Button("Add after", any)) noteLoader->AddNext();
        Gui::SameLine();
        if (Gui::Button("Delete", any)) noteLoader->Delete();
        if (Gui::Button("Add length", any)) noteLoader->AddLength();
        Gui::SameLine();
        if (Gui::Button("Remove length", any)) noteLoader->DelLength();
        Gui::SameLine();
        if (Gui::Button("Play from note", any)) noteLoader->Play();
        Gui::Text("Double click: add   Del / right button: delete   Space: play/stop");
        Gui::Text("Ctrl+wheel: zoom   Ctrl+Z / Ctrl+Y: undo / redo   Ctrl+S: save");
    }
    Gui::End();

    if (Gui::Begin("Grid", {w * 0.5f, h - kBottomHeight, w * 0.5f, kBottomHeight}, false)) {
        if (grid) {
            if (tempoSource && tempoSource->IsDone() && tempoSource->Tempo() > 0 &&
                tempoSource->Tempo() != m_lastTempo) {
                // A newly detected tempo fills the grid once; the designer may change it afterwards.
                m_lastTempo = tempoSource->Tempo();
                grid->bpm = m_lastTempo;
                grid->offset = tempoSource->BeatOffset();
            }
            Gui::Checkbox("Snap to beat grid", &grid->enabled);
            Gui::SameLine();
            Gui::SetNextItemWidth(80);
            Gui::InputFloat("BPM", &grid->bpm, "%.2f");
            // A negative entry becomes 0, which BeatGrid treats as no grid; that keeps Step from
            // dividing by zero. The upper limit is 400.
            grid->bpm = std::clamp(grid->bpm, 0.0f, 400.0f);
            Gui::SameLine();
            Gui::SetNextItemWidth(80);
            Gui::InputFloat("offset s", &grid->offset, "%.3f");
            Gui::SameLine();
            // The slider needs a float while the grid stores a whole number. Adding 0.5 before the
            // cast rounds to the nearest: 3.6 becomes 4 and 3.4 becomes 3.
            float sub = static_cast<float>(grid->subdivision);
            Gui::SetNextItemWidth(70);
            if (Gui::SliderFloat("per beat", &sub, 1, 8, "%.0f"))
                grid->subdivision = static_cast<int>(sub + 0.5f);
            if (tempoSource) {
                char line[120];
                // The detected values are shown apart from the editable fields above, so the
                // designer can still compare them after changing the grid.
                if (tempoSource->IsDone() && !tempoSource->Failed()) {
                    std::snprintf(line, sizeof line, "Detected: %.2f BPM, first beat at %.3f s",
                                  static_cast<double>(tempoSource->Tempo()),
                                  static_cast<double>(tempoSource->BeatOffset()));
                    Gui::Text(line);
                } else if (tempoSource->IsInitialized()) {
                    Gui::ProgressBar(tempoSource->Progress(), "detecting tempo");
                } else {
                    Gui::Text("Detected tempo: open a song");
                }
            }
        }
        // Generation density, with what each choice makes from the song's analysis (notes, per second).
        Gui::Separator();
        // The counts and Regenerate both need onsets from an earlier analysis; without them the
        // labels show the density names alone. Regenerate also waits while an analysis is running.
        const bool analysed = !noteLoader->AnalysedOnsets().empty();
        if (Gui::Button("Regenerate", analysed && !noteLoader->IsAnalyzing())) noteLoader->Regenerate();
        for (const ChartDensity d : {ChartDensity::All, ChartDensity::Hard, ChartDensity::Normal}) {
            char label[80];
            if (analysed) {
                const std::size_t count = noteLoader->CountAt(d);
                // The rate divides the count by Timeline::Max as the song's seconds: 300 notes
                // over 120 seconds read as 2.5/s, and a length of 0 gives 0.0/s.
                std::snprintf(label, sizeof label, "%s %zu (%.1f/s)##density%d", ChartDensityName(d), count,
                              NotesPerSecond(count, Timeline::Max), static_cast<int>(d));
            } else {
                std::snprintf(label, sizeof label, "%s##density%d", ChartDensityName(d), static_cast<int>(d));
            }
            // The checkboxes act as one choice: each is ticked from the loader's density, not from
            // state of its own. Clicking the ticked one sets the same density again, so there is
            // no way to end with none chosen.
            bool chosen = noteLoader->density == d;
            Gui::SameLine();
            if (Gui::Checkbox(label, &chosen)) noteLoader->density = d;
        }
        if (beatDetection) {
            Gui::Separator();
            Gui::Text("Tap along (left arrow): " + std::to_string(beatDetection->Beats().size()) + " taps");
            Gui::SameLine();
            if (Gui::Button("Tap")) beatDetection->OnBeat();
            Gui::SameLine();
            if (Gui::Button("Print taps")) {
                // Gen is called for its log entry and its returned text is not used; the panel
                // builds its own list with three decimals, so taps at 1 and 1.5 seconds show as
                // "1.000, 1.500".
                beatDetection->Gen();
                m_printedTaps.clear();
                for (const float t : beatDetection->Beats())
                    m_printedTaps += (m_printedTaps.empty() ? "" : ", ") + EditorFormat::Seconds(t);
                // The placeholder also makes the text non-empty, so a press without taps still
                // gets a visible answer below.
                if (m_printedTaps.empty()) m_printedTaps = "no taps";
            }
            Gui::SameLine();
            if (Gui::Button("Clear taps")) {
                beatDetection->ClearBeats();
                // The printed text is a copy made at the last print, so it has to be cleared along
                // with the taps.
                m_printedTaps.clear();
            }
            // What was printed to the log, here too: the designer need not open a terminal for it.
            if (!m_printedTaps.empty()) {
                Gui::BeginChild("taps", 0);
                Gui::TextWrapped(m_printedTaps);
                Gui::EndChild();
            }
        }
    }
    Gui::End();
}

void EditorPanels::DrawBrowser() {
    if (!browser || !browser->Shown()) return;
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    if (Gui::Begin("Open file",
                   {w - kBrowserWidth, kTopHeight, kBrowserWidth, h - kTopHeight - kBottomHeight})) {
        // An empty field is filled with the current folder. This covers the first showing, and
        // also means that a field the designer empties is filled again at the next draw.
        if (m_browserPath.empty()) m_browserPath = browser->Folder();
        Gui::SetNextItemWidth(kBrowserWidth - 90);
        Gui::InputText("##path", m_browserPath);
        Gui::SameLine();
        if (Gui::Button("Go")) browser->ChoosePath(m_browserPath);
        Gui::BeginChild("entries", -34);
        // The click is only remembered inside the loop and acted on after it, because choosing an
        // entry may change the list being walked.
        const FileBrowser::Entry* chosen = nullptr;
        int id = 0;
        for (const FileBrowser::Entry& entry : browser->Entries()) {
            // The running number keeps rows apart even when two labels are equal.
            Gui::PushId(id++);
            const std::string label = entry.folder ? "[" + entry.name + "]" : entry.name;
            if (Gui::Selectable(label.c_str())) chosen = &entry;
            Gui::PopId();
        }
        if (!browser->Error().empty()) Gui::TextColored(Color::Hex(0xFF5D5D), browser->Error());
        Gui::EndChild();
        if (chosen) {
            // A copy, since the pointer leads into the browser's own list, which Choose may
            // replace while it still uses its argument.
            const FileBrowser::Entry entry = *chosen;
            browser->Choose(entry);
            // The field follows the browser into the chosen folder and drops whatever was typed
            // before.
            m_browserPath = browser->Folder();
        }
        if (Gui::Button("Cancel")) browser->Hide();
    }
    Gui::End();
}

// True when none of the listed activities is under way: movement, playback, analysis, tempo
// detection, a held pointer or a drag. Before the timeline and loader are wired there is nothing
// to wait for, so that counts as idle too.
bool EditorPanels::Idle() const {
    if (!timeline || !noteLoader) return true;
    // Detection counts as running only between its start and its end; a failed one is left out, or
    // the editor might never be idle again.
    const bool tempoRunning =
        tempoSource && tempoSource->IsInitialized() && !tempoSource->IsDone() && !tempoSource->Failed();
    return !timeline->IsMoving() && !timeline->Audio().IsPlaying() && !noteLoader->IsAnalyzing() &&
           !tempoRunning && !Input::PointerHeld() && !Timeline::IsDrag();
}

// Only stores the session and raises the flag; the popup is opened by DrawQuestions on a later
// update, inside the drawing.
void EditorPanels::OfferRecovery(ChartAutosave::Session session) {
    m_recovery = std::move(session);
    m_askRecovery = true;
}

// True lets the caller close at once, with the side file already removed. False means the question
// is pending and the close goes on through CloseNow, if the designer chooses it.
bool EditorPanels::RequestClose() {
    if (!timeline || !timeline->HasUnsavedChanges()) {
        ChartAutosave::Discard();
        return true;
    }
    m_askClose = true;
    return false;
}

// The side file goes before the quit is requested, so the next start does not offer a chart the
// designer has saved or given up.
void EditorPanels::CloseNow() {
    ChartAutosave::Discard();
    Host::RequestQuit();
}

void EditorPanels::DrawQuestions() {
    if (m_askRecovery) {
        Gui::OpenPopup(kRecoverId);
        // Cleared right after opening; otherwise the popup would be opened again on each draw and
        // no button could dismiss it.
        m_askRecovery = false;
    }
    if (Gui::BeginPopupModal(kRecoverId)) {
        // The session is optional and is tested at each use, so an empty one reads as 0 notes and
        // has no path in the text.
        const std::size_t count = m_recovery ? m_recovery->notes.size() : 0;
        Gui::Text("The last session ended without closing the editor.");
        Gui::Text(
            "Its chart (" + std::to_string(count) + " notes" +
            (m_recovery && !m_recovery->pathSave.empty() ? ", " + m_recovery->pathSave : std::string()) +
            ") was kept. Take it back?");
        if (Gui::Button("Recover")) {
            // The session is applied first and released afterwards, as Recover reads it by
            // reference. Without an autosave component the answer just closes the question.
            if (autosave && m_recovery) autosave->Recover(*m_recovery);
            m_recovery.reset();
            Gui::CloseCurrentPopup();
        }
        Gui::SameLine();
        if (Gui::Button("Discard")) {
            // Refusing also deletes the side file, so the same chart is not offered again at the
            // next start.
            ChartAutosave::Discard();
            m_recovery.reset();
            Gui::CloseCurrentPopup();
        }
        Gui::EndPopup();
    }

    if (m_askClose) {
        Gui::OpenPopup(kCloseId);
        m_askClose = false;
    }
    if (Gui::BeginPopupModal(kCloseId)) {
        Gui::Text("The chart has changes that are not saved.");
        if (Gui::Button("Save and close")) {
            timeline->OnClickSaveButton();
            // Saving may fail, so the timeline is asked again: the editor quits only if no unsaved
            // changes remain. Otherwise just the question closes, and the designer is back in the
            // editor with the chart intact.
            if (!timeline->HasUnsavedChanges()) CloseNow();
            Gui::CloseCurrentPopup();
        }
        Gui::SameLine();
        if (Gui::Button("Close without saving")) CloseNow();
        Gui::SameLine();
        // Cancelling leaves both the chart and the side file as they are; a later close request
        // raises the question again.
        if (Gui::Button("Cancel")) Gui::CloseCurrentPopup();
        Gui::EndPopup();
    }
}

}  // namespace bf
