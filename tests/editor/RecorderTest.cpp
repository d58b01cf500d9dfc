// The tap-along recorder and the autosave of the chart being edited.
#include "EditorFixture.h"
#include "editor/BeatDetection.h"
#include "editor/ChartAutosave.h"
#include "editor/EditorPanels.h"

namespace bf::test {
namespace {

// Uses the shared fixture unchanged; each test adds the recorder, autosave or panels component it
// needs to the running scene.
class RecorderTest : public EditorFixture {};

TEST_F(RecorderTest, LeftArrowRecordsOneTimePerFrameAndZeroBeforeTheSong) {
    BeatDetection& beats = engine->ActiveScene().CreateObject("Beats").AddComponent<BeatDetection>();
    // A recorder with no beats still writes the array, so its output is a readable empty chart.
    EXPECT_NE(beats.Gen().find("\"m_Data\": []"), std::string::npos);
    beats.Reset(&timeline->Audio());
    Step();
    ScriptedInput::KeyPress(Key::Left);
    ScriptedInput::KeyPress(Key::Left);
    ScriptedInput::KeyPress(Key::Left);
    Step();
    // Three presses were queued but one frame ran, so there is one entry, and its time is 0
    // because nothing is playing.
    EXPECT_EQ(beats.Beats(), (std::vector<float>{0}));
    Step(6);  // the input layer hands the other presses to later frames

    timeline->OnImportAudioCompleted({"/songs/a.mp3", Silence(5), ""});
    // The presses handled during the last six frames also recorded beats, which would spoil the
    // count below.
    beats.ClearBeats();
    timeline->Play();
    Step(30);
    ScriptedInput::KeyPress(Key::Left);
    Step(2);
    ASSERT_EQ(beats.Beats().size(), 1u);
    // Thirty frames are 0.5 s of playback, and the tolerance of 0.05 s covers about three frames.
    EXPECT_NEAR(beats.Beats()[0], 0.5f, 0.05f);
}

TEST_F(RecorderTest, AnEditedChartIsKeptBesideAndOfferedBackUntilAcleanClose) {
    Files::SetDataDir((dir / "data").string());
    GameObject& object = engine->ActiveScene().CreateObject("Autosave");
    object.SetActive(false);
    ChartAutosave& autosave = object.AddComponent<ChartAutosave>();
    autosave.noteLoader = loader;
    autosave.timeline = timeline;
    object.SetActive(true);
    Step();
    EXPECT_FALSE(ChartAutosave::Find());

    timeline->SetPathSave("/charts/song.json");
    loader->CreateNode(Chart({1, 2}));
    loader->AddNext();
    // The process dies here: nothing else runs, the side file is what is left.
    const auto left = ChartAutosave::Find();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->pathSave, "/charts/song.json");
    ASSERT_EQ(left->notes.size(), 3u);
    EXPECT_FLOAT_EQ(left->notes[1].timestamp, 1.1f);

    // The next session takes it back.
    loader->CreateNode({});
    autosave.Recover(*left);
    EXPECT_EQ(Times(), (std::vector<float>{1, 1.1f, 2}));
    EXPECT_EQ(timeline->PathSave(), "/charts/song.json");

    // Saved: nothing is left to offer, without waiting for another edit.
    timeline->SetPathSave((dir / "song.json").string());
    timeline->OnClickSaveButton();
    EXPECT_FALSE(ChartAutosave::Find());
}

TEST_F(RecorderTest, ClosingAsksOnlyWithUnsavedChanges) {
    Files::SetDataDir((dir / "data").string());
    EditorPanels& panels = engine->ActiveScene().CreateObject("Panels").AddComponent<EditorPanels>();
    panels.timeline = timeline;
    panels.noteLoader = loader;
    EXPECT_TRUE(panels.RequestClose());
    loader->CreateNode(Chart({1}));
    // Filling the list counts as an unsaved change, even before any manual edit.
    EXPECT_FALSE(panels.RequestClose());
    timeline->SetPathSave((dir / "c.json").string());
    timeline->OnClickSaveButton();
    EXPECT_TRUE(panels.RequestClose());
}

}  // namespace
}  // namespace bf::test
