// Note editing: filling from a chart and from the analysis, the commands on the selected marker, double
// clicks, dragging markers and length handles, and undo.
#include <tuple>

#include "EditorFixture.h"
#include "editor/LengthResize.h"

namespace bf::test {
namespace {

class NoteEditingTest : public EditorFixture {
  protected:
    // Double click at a world x (two presses a few frames apart).
    void DoubleClickAt(float worldX) {
        const Vec2 p = ScreenOf({worldX, 3, 0});
        ScriptedInput::Tap(p);
        Step(3);
        ScriptedInput::Tap(p);
        Step(3);
    }
    // Press the marker, move the pointer by `pixels` in `steps` frames, release.
    void DragMarker(NoteUI& marker, float pixels, int steps) {
        Vec2 p = ScreenOf(marker.GetTransform().Position());
        ScriptedInput::Press(p);
        Step();
        for (int i = 0; i < steps; ++i) {
            p.x += pixels / static_cast<float>(steps);
            ScriptedInput::MoveTo(p);
            Step();
        }
        ScriptedInput::Release();
        Step();
    }
    NoteUI& At(int i) {
        NoteUI* marker = loader->MarkerOf(i);
        EXPECT_NE(marker, nullptr) << i;
        return *marker;
    }
};

TEST_F(NoteEditingTest, AChartShowsItsTypeColoursLengthsAndSelectsTheFirstNote) {
    loader->CreateNode({{0.5f, 0, 0, TypeNote::N},
                        {1, 0.4f, 0, TypeNote::M},
                        {1.5f, 0, 0, TypeNote::F},
                        {2, 0, 0, TypeNote::S}});
    ASSERT_EQ(loader->Notes().size(), 4u);
    const Color expected[] = {Color::Hex(0xFFFFFF), Color::Hex(0x0083FF), Color::Hex(0xFFAC55),
                              Color::Hex(0xFF5D00)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(At(i).TypeColor(), expected[i]) << i;
        EXPECT_EQ(At(i).IsSelected(), i == 0);
        EXPECT_FLOAT_EQ(At(i).GetTransform().Position().x, Timeline::Speed * At(i).Time());
    }
    EXPECT_EQ(At(0).BodyColor(), Color::Hex(0x33DD66));
    EXPECT_EQ(At(1).BodyColor(), Color::White());
    EXPECT_GT(At(0).SortingOrder(), At(1).SortingOrder());  // the selection is drawn above its neighbours
    EXPECT_TRUE(At(1).LengthShown());
    EXPECT_FLOAT_EQ(At(1).Handle().Width(), Timeline::Speed * 0.4f);
    EXPECT_FALSE(At(0).LengthShown());
}

TEST_F(NoteEditingTest, AddingBesideTheSelectionAtBothEndsWithoutClamping) {
    loader->CreateNode(Chart({0.05f, 1}));
    loader->AddPrev();  // before the first: position 0, below zero
    EXPECT_EQ(loader->CurrentIndex(), 0);
    EXPECT_NEAR(Times()[0], -0.05f, 1e-6);
    loader->Select(2);
    loader->AddNext();  // after the last: appended
    EXPECT_EQ(loader->CurrentIndex(), 3);
    EXPECT_NEAR(Times()[3], 1.1f, 1e-6);
    EXPECT_EQ(loader->Notes().size(), 4u);
    const Note added = loader->CollectNotes()[3];
    EXPECT_EQ(added.length, 0);
    EXPECT_EQ(added.strength, 0);
    EXPECT_EQ(added.type, TypeNote::N);

    loader->Delete();
    EXPECT_EQ(loader->CurrentNote(), nullptr);
    EXPECT_EQ(loader->Notes().size(), 3u);
    loader->AddNext();  // nothing selected: nothing happens
    loader->SetNoteTypeFast();
    EXPECT_EQ(loader->Notes().size(), 3u);
}

TEST_F(NoteEditingTest, DoubleClicksAddInTimeOrderButNotAtOrLeftOfZero) {
    loader->CreateNode(Chart({0.4f, 0.8f}));
    Step();
    DoubleClickAt(-1);
    DoubleClickAt(0);
    EXPECT_EQ(loader->Notes().size(), 2u);
    DoubleClickAt(Timeline::Speed * 1.2f);  // right of every note: appended
    ASSERT_EQ(loader->Notes().size(), 3u);
    EXPECT_NEAR(Times()[2], 1.2f, 0.01f);
    EXPECT_EQ(loader->CurrentIndex(), 2);
    DoubleClickAt(Timeline::Speed * 0.6f);  // between: before the first later note
    EXPECT_NEAR(Times()[1], 0.6f, 0.01f);
    // Two clicks further apart than the window are not a double click.
    ScriptedInput::Tap(ScreenOf({1.0f, 3, 0}));
    Step(25);
    ScriptedInput::Tap(ScreenOf({1.0f, 3, 0}));
    Step(3);
    EXPECT_EQ(loader->Notes().size(), 4u);
}

TEST_F(NoteEditingTest, TheDeleteKeyAndTheRightButtonDeleteTheSelection) {
    loader->CreateNode(Chart({0.4f, 0.8f}));
    ScriptedInput::KeyPress(Key::Delete);
    Step(2);
    EXPECT_EQ(Times(), (std::vector<float>{0.8f}));
    loader->Select(0);
    ScriptedInput::MouseButtonDown(MouseButton::Right);
    Step();
    ScriptedInput::MouseButtonUp(MouseButton::Right);
    Step();
    EXPECT_TRUE(loader->Notes().empty());
}

TEST_F(NoteEditingTest, DraggingFollowsATenthOfTheWayAndKeepsTheListOrder) {
    loader->CreateNode(Chart({0.4f, 0.8f}));
    Step();
    NoteUI& first = At(0);
    DragMarker(first, 2, 2);  // never more than 2 pixels from the press
    EXPECT_FLOAT_EQ(first.GetNote().timestamp, 0.4f);
    EXPECT_FALSE(Timeline::IsEnable == false);

    // Drag far to the right, past its neighbour, in many steps.
    DragMarker(first, 400, 40);
    EXPECT_GT(first.GetNote().timestamp, 0.8f);
    EXPECT_EQ(&At(0), &first);  // still first in the list
    EXPECT_EQ(loader->CollectNotes()[0].timestamp, first.Time());
    EXPECT_TRUE(Timeline::IsEnable);

    // Each frame closes a tenth of the way to the pointer; it gets there, and lands there on release.
    NoteUI& moved = At(0);
    const float x0 = moved.GetTransform().Position().x;
    Vec2 p = ScreenOf(moved.GetTransform().Position());
    ScriptedInput::Press(p);
    Step();
    ScriptedInput::MoveTo(p + Vec2{camera->PixelsPerUnit() * 2, 0});  // two units right
    Step();
    EXPECT_NEAR(moved.GetTransform().Position().x, x0 + 0.2f, 1e-3);
    Step(60);
    EXPECT_NEAR(moved.GetTransform().Position().x, x0 + 2, 1.0f / camera->PixelsPerUnit());
    ScriptedInput::MoveTo(p + Vec2{camera->PixelsPerUnit() * 3, 0});
    Step();
    ScriptedInput::Release();
    Step();
    EXPECT_NEAR(Times()[0], (x0 + 3) / Timeline::Speed, 1e-4);
    EXPECT_NEAR(At(0).GetTransform().Position().x, x0 + 3, 1e-4);
}

TEST_F(NoteEditingTest, ARetypeOrALengthIsAnUnsavedEditThatUndoes) {
    const std::string chart = (dir / "c.json").string();
    Files::WriteBytes(chart, R"({"m_Data":[{"timestamp":0.5},{"timestamp":1}]})");
    timeline->OnClickLoadJson();
    timeline->FileSelected(chart);
    ASSERT_FALSE(timeline->HasUnsavedChanges());
    loader->SetNoteTypeSpecial();
    EXPECT_TRUE(timeline->HasUnsavedChanges());  // closing asks, the autosave keeps it
    EXPECT_EQ(At(0).TypeColor(), Color::Hex(0xFF5D00));
    loader->AddLength();
    loader->Undo();
    EXPECT_EQ(loader->NoteAt(0).length, 0);
    loader->Undo();
    EXPECT_EQ(loader->NoteAt(0).type, TypeNote::N);
    EXPECT_EQ(At(0).TypeColor(), Color::Hex(0xFFFFFF));
}

TEST_F(NoteEditingTest, ALongChartHasMarkersOnlyNearTheCameraAndTheyFollowIt) {
    // 200 000 notes 0.1 s apart, listed latest first, so the list is not its own time order.
    constexpr int kCount = 200'000;
    std::vector<Note> chart(kCount);
    for (int i = 0; i < kCount; ++i)
        chart[static_cast<std::size_t>(i)].timestamp = 0.1f * static_cast<float>(kCount - 1 - i);
    Timeline::Max = 20000;
    loader->CreateNode(chart);
    const auto markersNearTheCamera = [&] {
        const Rect view = camera->ViewRect();
        int bound = 0;
        for (int i = 0; i < kCount; ++i) {
            const NoteUI* marker = loader->MarkerOf(i);
            if (!marker) continue;
            ++bound;
            EXPECT_FLOAT_EQ(marker->GetTransform().Position().x,
                            Timeline::Speed * loader->NoteAt(i).timestamp);
            EXPECT_GE(marker->GetTransform().Position().x, view.x - view.w);
            EXPECT_LE(marker->GetTransform().Position().x, view.x + 2 * view.w);
        }
        return bound;
    };
    Step();
    EXPECT_GT(markersNearTheCamera(), 30);
    EXPECT_LE(loader->BoundMarkers(), NoteLoader::kMaxMarkers);

    camera->GetTransform().SetPosition({Timeline::Speed * 1500, 0, 0});
    Step();
    EXPECT_GT(markersNearTheCamera(), 30);
    // The marker at the camera is the note of 1500 s, and pressing it selects that note's list position.
    const int at1500 = kCount - 1 - 15'000;
    ASSERT_NEAR(loader->NoteAt(at1500).timestamp, 1500, 1e-3);
    ScriptedInput::Tap(ScreenOfTime(loader->NoteAt(at1500).timestamp));
    Step(3);
    EXPECT_EQ(loader->CurrentIndex(), at1500);
    EXPECT_TRUE(loader->CurrentNote()->IsSelected());

    // Zoomed out past what markers can show, the view draws ticks instead.
    Timeline::Speed = 0.001f;
    camera->GetTransform().SetPosition({Timeline::Speed * 1500, 0, 0});
    Step();
    EXPECT_EQ(loader->BoundMarkers(), 0);
    EXPECT_EQ(loader->CountBetween(1000.05f, 1100.05f), 1000);
}

TEST_F(NoteEditingTest, LengthsFromTheCommandsAndTheHandle) {
    loader->CreateNode(Chart({0.4f}));
    Step();
    loader->AddLength();
    NoteUI& marker = At(0);
    EXPECT_TRUE(marker.LengthShown());
    // The command adds a handle half a world unit wide, which at speed 5 is 0.1 s.
    EXPECT_FLOAT_EQ(marker.GetNote().length, 0.5f / Timeline::Speed);
    loader->DelLength();
    EXPECT_FALSE(marker.LengthShown());
    EXPECT_EQ(marker.GetNote().length, 0);

    // Dragging the handle sets the length from its width.
    loader->AddLength();
    Step();
    const Vec3 handle = marker.Handle().GetTransform().Position();
    // The handle's position is its left edge, so 0.25 is the middle of a handle 0.5 wide.
    Vec2 p = ScreenOf({handle.x + 0.25f, handle.y, 0});
    ScriptedInput::Press(p);
    Step();
    // The timeline is switched off while the handle is held, so the same drag can't also scrub the
    // song.
    EXPECT_FALSE(Timeline::IsEnable);
    p = ScreenOf({handle.x + 2.5f, handle.y, 0});
    ScriptedInput::MoveTo(p);
    Step();
    ScriptedInput::Release();
    Step();
    EXPECT_TRUE(Timeline::IsEnable);
    // The pointer ended 2.5 units from the handle's left edge, and 2.5 divided by speed 5 is 0.5
    // s.
    EXPECT_NEAR(marker.GetNote().length, 0.5f, 0.01f);
}

TEST_F(NoteEditingTest, AnAnalysisFillsOneNotePerOnsetAndUndoBringsBackThePreviousChart) {
    loader->CreateNode(Chart({3, 4}));
    analysis.result = {{0.5f, 0.2f, 0.9f}, {1.0f, 0, 0.4f}};
    loader->AnalyzeData(&timeline->Audio(), "/songs/track.mp3");
    EXPECT_TRUE(loader->LoadingShown());
    EXPECT_TRUE(loader->Notes().empty());
    Step(5);
    EXPECT_FALSE(loader->LoadingShown());
    ASSERT_EQ(loader->Notes().size(), 2u);
    EXPECT_EQ(loader->CollectNotes()[0], (Note{0.5f, 0.2f, 0.9f, TypeNote::N}));
    EXPECT_TRUE(At(0).IsSelected());
    // A generated note looks as it will after any rebuild: its length shown, its type's colour.
    const auto look = [&](int i) {
        return std::tuple(At(i).TypeColor(), At(i).LengthShown(),
                          At(i).LengthShown() ? At(i).Handle().Width() : 0.0f);
    };
    EXPECT_EQ(look(0), std::tuple(Color::Hex(0xFFFFFF), true, Timeline::Speed * 0.2f));
    EXPECT_EQ(look(1), std::tuple(Color::Hex(0xFFFFFF), false, 0.0f));
    const auto generated = std::pair(look(0), look(1));

    loader->Undo();
    EXPECT_EQ(Times(), (std::vector<float>{3, 4}));
    loader->Redo();
    EXPECT_EQ(Times(), (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(std::pair(look(0), look(1)), generated);
    loader->SetNoteTypeSpecial();
    loader->AddNext();
    loader->Undo();
    loader->Undo();
    EXPECT_EQ(loader->CollectNotes()[0].type, TypeNote::N);
    EXPECT_EQ(loader->Notes().size(), 2u);
}

TEST_F(NoteEditingTest, SnappingPutsMovedAndAddedNotesOnTheGrid) {
    BeatGrid grid{.enabled = true, .bpm = 120, .offset = 0.1f, .subdivision = 2};  // lines every 0.25 s
    loader->grid = &grid;
    loader->CreateNode(Chart({0.6f}));
    Step();
    loader->AddNext();
    // The lines lie at 0.1, 0.35, 0.6, 0.85, so the next note is one line further and not the
    // usual 0.1 s.
    EXPECT_NEAR(Times()[1], 0.85f, 1e-5);
    loader->AddPrev();
    // One line before 0.85 is 0.6, where a note already stands. Both are kept, giving 0.6, 0.6,
    // 0.85.
    EXPECT_NEAR(Times()[1], 0.6f, 1e-5);
    DragMarker(At(0), 60, 20);
    const float t = Times()[0];
    // This is the distance to the nearest line. Adding 10, which is 40 whole lines, keeps the
    // remainder positive without shifting it, and a remainder above half a line is measured from
    // the next line instead.
    EXPECT_NEAR(std::fmod(t - 0.1f + 10, 0.25f) < 0.125f ? std::fmod(t - 0.1f + 10, 0.25f)
                                                         : 0.25f - std::fmod(t - 0.1f + 10, 0.25f),
                0, 1e-4);
    // The loader holds a pointer to the grid, so the switch applies at once and the step is 0.1 s
    // again.
    grid.enabled = false;
    loader->Select(0);
    loader->AddNext();
    EXPECT_NEAR(Times()[1], t + 0.1f, 1e-5);
}

}  // namespace
}  // namespace bf::test
