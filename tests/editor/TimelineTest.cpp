// The timeline: save paths, which loads analyse, playing from the camera, space, scrubbing, saving.
#include <fstream>

#include "EditorFixture.h"
#include "chart/JsonHelper.h"
#include "chart/NoteJson.h"
#include "editor/LengthResize.h"
#include "platform/audio/AudioImporter.h"

namespace bf::test {
namespace {

TEST(TimelineSavePath, DropsEveryOccurrenceOfTheExtension) {
    const struct {
        const char* audio;
        const char* chart;
    } cases[] = {
        {"/songs/track.mp3", "/songs/track.json"},
        {"/songs/set.mp3/track.mp3", "/songs/set/track.json"},
        {"/songs/track", "/songs/track.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(Timeline::SavePathFor(c.audio), c.chart) << c.audio;
    EXPECT_EQ(Timeline::SavePathFor("rel/a.mp3"), (std::filesystem::current_path() / "rel/a.json").string());
}

class TimelineTest : public EditorFixture {
  protected:
    void Imported(double seconds, const std::string& path = "/songs/track.mp3") {
        timeline->OnImportAudioCompleted({path, Silence(seconds), ""});
    }
    void PutCamera(float x) { camera->GetTransform().SetPosition({x, 0, 0}); }
};

TEST_F(TimelineTest, TheMainLoadAnalysesAndSetsTheSavePathTheOthersDoNot) {
    timeline->OnClickLoadButtn();
    EXPECT_TRUE(browser->Shown());
    timeline->FileSelected("/songs/track.mp3");
    EXPECT_FALSE(browser->Shown());
    EXPECT_EQ(timeline->PathSave(), "/songs/track.json");
    EXPECT_EQ(timeline->PathLoad(), "/songs/track.mp3");
    Imported(10);
    EXPECT_EQ(analysis.starts, 1);
    EXPECT_FLOAT_EQ(Timeline::Max, 10);
    EXPECT_FLOAT_EQ(timeline->SliderMax(), 11);

    // Audio only: the save path stays, and no later audio load is analysed until the main button again.
    timeline->OnClickLoadAudio();
    timeline->FileSelected("/other/b.mp3");
    EXPECT_EQ(timeline->PathSave(), "/songs/track.json");
    Imported(5, "/other/b.mp3");
    timeline->OnClickLoadJson();  // the audio flag is still set
    const auto chart = dir / "c.json";
    std::ofstream(chart) << R"({"m_Data":[{"timestamp":1.5}]})";
    timeline->FileSelected(chart.string());
    EXPECT_EQ(timeline->PathSave(), chart.string());
    Imported(5, "/other/b.mp3");
    EXPECT_EQ(analysis.starts, 1);
    timeline->OnClickLoadButtn();
    Imported(5, "/other/b.mp3");
    EXPECT_EQ(analysis.starts, 2);
}

TEST_F(TimelineTest, AnUnreadableChartLeavesTheNotes) {
    loader->CreateNode(Chart({1, 2}));
    const auto chart = dir / "bad.json";
    std::ofstream(chart) << "{ not json";
    timeline->OnClickLoadJson();
    timeline->FileSelected(chart.string());
    EXPECT_EQ(Times(), (std::vector<float>{1, 2}));
    EXPECT_FALSE(timeline->Status().empty());
}

TEST_F(TimelineTest, PlayStartsAtTheCameraClampedToTheSong) {
    Imported(10);
    const struct {
        float cameraX;
        double start;
    } cases[] = {{-5, 0}, {15, 3}, {80, 10}};
    for (const auto& c : cases) {
        PutCamera(c.cameraX);
        timeline->Play();
        EXPECT_NEAR(timeline->Audio().Time(), c.start, 1e-3) << c.cameraX;
        EXPECT_FALSE(timeline->PlayInteractable());
        EXPECT_TRUE(timeline->StopInteractable());
        timeline->Stop();
        EXPECT_TRUE(timeline->PlayInteractable());
    }
}

TEST_F(TimelineTest, SpaceTogglesAndResumesWhereTheCameraStands) {
    Imported(10);
    ScriptedInput::KeyPress(Key::Space);
    Step();
    EXPECT_TRUE(timeline->Audio().IsPlaying());
    Step(30);
    EXPECT_NEAR(timeline->SliderValue(), 0.5f, 0.02f);
    EXPECT_NEAR(camera->GetTransform().Position().x, 2.5f, 0.1f);
    EXPECT_EQ(timeline->TimeText().size(), 5u);  // "0.5xx"
    ScriptedInput::KeyPress(Key::Space);
    Step(2);
    EXPECT_FALSE(timeline->Audio().IsPlaying());
    const float stoppedAt = timeline->SliderValue();
    ScriptedInput::KeyPress(Key::Space);
    Step();
    EXPECT_TRUE(timeline->Audio().IsPlaying());
    EXPECT_NEAR(timeline->Audio().Time(), stoppedAt, 0.02);
}

TEST_F(TimelineTest, DraggingScrubsBackwardsAndStopsPlaybackButNotWhileAMarkerIsPressed) {
    Imported(100);
    timeline->SetSliderValue(50);
    timeline->Play();
    const Vec2 from = ScreenOf({camera->GetTransform().Position().x, 3, 0});
    ScriptedInput::Press(from);
    Step();
    ScriptedInput::MoveTo(from + Vec2{200, 0});  // 200 pixels right: 2 s back at Max 100
    Step();
    EXPECT_TRUE(Timeline::IsDrag());
    EXPECT_FALSE(timeline->Audio().IsPlaying());
    EXPECT_NEAR(timeline->SliderValue(), 48, 0.05);
    ScriptedInput::Release();
    Step();
    EXPECT_FALSE(Timeline::IsDrag());

    // Pressing a marker blocks the timeline until release.
    loader->CreateNode(Chart({50.2f}));
    timeline->SetSliderValue(50);
    Step();
    const Vec2 marker = ScreenOfTime(50.2f);
    ScriptedInput::Press(marker);
    Step();
    EXPECT_FALSE(Timeline::IsEnable);
    PointerEventData drag;
    drag.delta = {300, 0};
    const float before = timeline->SliderValue();
    timeline->OnDrag(drag);
    EXPECT_EQ(timeline->SliderValue(), before);
    ScriptedInput::Release();
    Step();
    EXPECT_TRUE(Timeline::IsEnable);
    timeline->OnDrag(drag);
    EXPECT_NEAR(timeline->SliderValue(), before - 3, 1e-3);
}

TEST_F(TimelineTest, SavingWritesTheChartShowsTheResultForASecondAndReadsBackExactly) {
    timeline->SetPathSave((dir / "empty.json").string());
    timeline->OnClickSaveButton();
    EXPECT_EQ(timeline->PathSaveText(), Timeline::kSavedOk);
    EXPECT_EQ(JsonHelper::ToArray<Note>(*Files::ReadText((dir / "empty.json").string())).size(), 0u);
    EXPECT_NE(Files::ReadText((dir / "empty.json").string())->find("\"m_Data\": []"), std::string::npos);
    Step(61);
    EXPECT_EQ(timeline->PathSaveText(), (dir / "empty.json").string());

    const std::vector<Note> awkward = {{0.1f, 0, 0.3333333f, TypeNote::M},
                                       {1.0f / 3, 0.7f, 1e-7f, TypeNote::S},
                                       {123.456789f, 16777217.0f, 0.99999994f, TypeNote::F}};
    loader->CreateNode(awkward);
    const std::string path = (dir / "song.json").string();
    timeline->SetPathSave(path);
    timeline->OnClickSaveButton();
    // A second save while the result shows still goes to the path, not to a file named after the message.
    timeline->OnClickSaveButton();
    EXPECT_FALSE(Files::Exists((dir / Timeline::kSavedOk).string()));
    const std::vector<Note> back = JsonHelper::ToArray<Note>(*Files::ReadText(path));
    ASSERT_EQ(back.size(), awkward.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back[i].timestamp),
                  std::bit_cast<std::uint32_t>(awkward[i].timestamp));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back[i].length),
                  std::bit_cast<std::uint32_t>(awkward[i].length));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back[i].strength),
                  std::bit_cast<std::uint32_t>(awkward[i].strength));
        EXPECT_EQ(back[i].type, awkward[i].type);
    }
    EXPECT_FALSE(timeline->HasUnsavedChanges());

    timeline->SetPathSave((dir / "no-such-folder" / "x.json").string());
    timeline->OnClickSaveButton();
    EXPECT_EQ(timeline->PathSaveText(), Timeline::kSaveFailed);
    Step(61);
    EXPECT_EQ(timeline->PathSaveText(), (dir / "no-such-folder" / "x.json").string());
}

}  // namespace
}  // namespace bf::test
