// The editor with its panels on the engine's real input path: what a panel takes never edits the chart,
// the right button deletes what it points at, and playing from a note is the timeline's own playing.
#include "EditorFixture.h"
#include "editor/EditorPanels.h"
#include "editor/LengthResize.h"
#include "platform/gui/Gui.h"

namespace bf::test {
namespace {

class PanelInputTest : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        Gui::Install(*engine);
        panels = &engine->ActiveScene().CreateObject("Panels").AddComponent<EditorPanels>();
        panels->timeline = timeline;
        panels->noteLoader = loader;
        panels->browser = browser;
        Step(2);
    }
    void Drag(Vec2 from, float pixels) {
        ScriptedInput::Press(from);
        Step();
        for (int i = 1; i <= 10; ++i) {
            ScriptedInput::MoveTo(from + Vec2{pixels * static_cast<float>(i) / 10, 0});
            Step();
        }
        ScriptedInput::Release();
        Step(2);
    }
    void RightClickAt(Vec2 p) {
        ScriptedInput::MoveTo(p);
        Step();
        ScriptedInput::MouseButtonDown(MouseButton::Right);
        Step();
        ScriptedInput::MouseButtonUp(MouseButton::Right);
        Step();
    }

    EditorPanels* panels = nullptr;
};

TEST_F(PanelInputTest, APressAndDragInTheOpenBrowserLeavesTheNoteBehindIt) {
    loader->CreateNode(Chart({0.2f, 1.487f}));
    timeline->OnClickLoadJson();
    Step(2);
    const Vec2 hidden = ScreenOfTime(1.487f);  // under the browser, on the right of the window
    Drag(hidden, 100);
    EXPECT_FLOAT_EQ(Times()[1], 1.487f);
    EXPECT_EQ(loader->CurrentIndex(), 0);
    EXPECT_EQ(timeline->SliderValue(), 0);
    EXPECT_TRUE(Timeline::IsEnable);

    // With the browser gone the same drag moves the note.
    browser->Hide();
    Step(2);
    Drag(hidden, 100);
    EXPECT_GT(Times()[1], 1.5f);
}

TEST_F(PanelInputTest, AnOpenQuestionKeepsPressesKeysAndDoubleClicksOffTheChart) {
    loader->CreateNode(Chart({0, 1}));
    loader->SetNoteTypeFast();  // an unsaved change, so closing asks
    ASSERT_FALSE(panels->RequestClose());
    Step(2);
    const Vec2 second = ScreenOfTime(1);
    ScriptedInput::Tap(second);
    Step(3);
    ScriptedInput::Tap(second);
    Step(3);
    ScriptedInput::KeyPress(Key::Delete);
    Step(2);
    RightClickAt(second);
    EXPECT_EQ(Times(), (std::vector<float>{0, 1}));
    EXPECT_EQ(loader->CurrentIndex(), 0);
    ScriptedInput::KeyPress(Key::Space);
    Step(2);
    EXPECT_FALSE(timeline->IsMoving());
}

TEST_F(PanelInputTest, TheRightButtonDeletesTheMarkerUnderItElseTheSelection) {
    loader->CreateNode(Chart({0.2f, 0.6f, 1.0f}));
    Step();
    RightClickAt(ScreenOfTime(0.6f));
    EXPECT_EQ(Times(), (std::vector<float>{0.2f, 1.0f}));
    EXPECT_EQ(loader->CurrentIndex(), 0);  // the selection stays
    loader->Select(1);
    loader->AddLength();
    Step();
    const Vec3 handle = loader->MarkerOf(1)->Handle().GetTransform().Position();
    RightClickAt(ScreenOf({handle.x + 0.3f, handle.y, 0}));  // its length handle counts as the marker
    EXPECT_EQ(Times(), (std::vector<float>{0.2f}));
    loader->Select(0);
    RightClickAt(ScreenOfTime(2.5f));  // empty timeline: the selection goes
    EXPECT_TRUE(loader->Notes().empty());
}

TEST_F(PanelInputTest, PlayFromNoteIsTheTimelinesPlayWhicheverWayTheSongCameIn) {
    // A chart and its audio opened separately: no generation ever ran.
    loader->CreateNode(Chart({0.5f, 2.0f}));
    timeline->OnClickLoadAudio();
    timeline->OnImportAudioCompleted({"/songs/a.mp3", Silence(5), ""});
    loader->Select(1);
    loader->Play();
    EXPECT_TRUE(timeline->IsMoving());
    EXPECT_TRUE(timeline->StopInteractable());
    EXPECT_NEAR(timeline->Audio().Time(), 2.0, 1e-3);
    Step(30);
    EXPECT_NEAR(timeline->SliderValue(), 2.5f, 0.02f);  // the playhead moves with the song
    // Playing again from another note restarts there; Space stops.
    loader->Select(0);
    loader->Play();
    EXPECT_NEAR(timeline->Audio().Time(), 0.5, 1e-3);
    ScriptedInput::KeyPress(Key::Space);
    Step(2);
    EXPECT_FALSE(timeline->Audio().IsPlaying());
    EXPECT_FALSE(timeline->IsMoving());
    EXPECT_TRUE(timeline->PlayInteractable());
}

TEST_F(PanelInputTest, AFileNameInAnotherScriptIsDrawnWithItsOwnCharacters) {
    const std::string name = "曲のテスト — Ünïcode Песня.mp3";
    EXPECT_FALSE(Gui::HasGlyphs("曲のテスト"));
    timeline->OnClickLoadAudio();
    timeline->OnImportAudioCompleted({"/songs/" + name, Silence(1), ""});
    Step(2);
    EXPECT_TRUE(Gui::HasGlyphs(name));
}

TEST_F(PanelInputTest, ThePanelsAreIdleOnlyWhileNothingMoves) {
    EXPECT_TRUE(panels->Idle());
    timeline->OnClickLoadAudio();
    timeline->OnImportAudioCompleted({"/songs/a.mp3", Silence(5), ""});
    timeline->Play();
    EXPECT_FALSE(panels->Idle());
    timeline->Stop();
    EXPECT_TRUE(panels->Idle());
    loader->AnalyzeData(&timeline->Audio(), "/songs/a.mp3");
    EXPECT_FALSE(panels->Idle());
    Step(5);
    EXPECT_TRUE(panels->Idle());
    ScriptedInput::Press({600, 300});
    Step();
    EXPECT_FALSE(panels->Idle());  // a press may become a drag at any frame
    ScriptedInput::Release();
    Step();
    EXPECT_TRUE(panels->Idle());
}

}  // namespace
}  // namespace bf::test
