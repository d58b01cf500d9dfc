// The timeline: save paths, which loads analyse, playing from the camera, space, scrubbing, saving.
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "EditorFixture.h"
#include "chart/JsonHelper.h"
#include "chart/NoteJson.h"
#include "editor/LengthResize.h"
#include "platform/audio/AudioImporter.h"
#include "platform/core/Interruption.h"

namespace bf::test {
namespace {

namespace fs = std::filesystem;

// Needs no fixture: the path is worked out by a static function from the text alone.
TEST(TimelineSavePath, ReplacesOnlyTheLastExtension) {
    // The folder "my.mp3s" shows that the extension is not searched for in the whole path,
    // "track.mp3.mp3" that just one is taken off, and "track" that a name without one gains
    // ".json".
    const struct {
        const char* audio;
        const char* chart;
    } cases[] = {
        {"/songs/track.mp3", "/songs/track.json"},
        {"/songs/my.mp3s/song.mp3", "/songs/my.mp3s/song.json"},
        {"/songs/track.mp3.mp3", "/songs/track.mp3.json"},
        {"/songs/LOUD.MP3", "/songs/LOUD.json"},
        {"/songs/track", "/songs/track.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(Timeline::SavePathFor(c.audio), c.chart) << c.audio;
    // A relative path comes back absolute, resolved against the working directory.
    EXPECT_EQ(Timeline::SavePathFor("rel/a.mp3"), (std::filesystem::current_path() / "rel/a.json").string());
}

class TimelineTest : public EditorFixture {
  protected:
    // Calls the completion handler directly with a silent clip, so the path need not exist and the
    // result is there without a frame being run.
    void Imported(double seconds, const std::string& path = "/songs/track.mp3") {
        timeline->OnImportAudioCompleted({path, Silence(seconds), ""});
    }
    // Takes world units, not seconds: at speed 5, x 15 is 3 s into the song.
    void PutCamera(float x) { camera->GetTransform().SetPosition({x, 0, 0}); }
};

// Follows one timeline through its three ways of opening. The count of analysis starts tells
// whether a load was taken as a main load, since the import itself arrives the same way each time.
TEST_F(TimelineTest, TheMainLoadAnalysesAndSetsTheSavePathTheOthersDoNot) {
    timeline->OnClickLoadButtn();
    EXPECT_TRUE(browser->Shown());
    timeline->FileSelected("/songs/track.mp3");
    EXPECT_FALSE(browser->Shown());
    Imported(10);
    EXPECT_EQ(timeline->PathSave(), "/songs/track.json");
    EXPECT_EQ(timeline->PathLoad(), "/songs/track.mp3");
    EXPECT_EQ(analysis.starts, 1);
    EXPECT_FLOAT_EQ(Timeline::Max, 10);
    // The slider reaches one second past the end of the song: 10 + 1.
    EXPECT_FLOAT_EQ(timeline->SliderMax(), 11);

    // Audio only: the save path stays, and no later audio load is analysed until the main button again.
    timeline->OnClickLoadAudio();
    timeline->FileSelected("/other/b.mp3");
    // Checked before the import arrives as well, because picking the file must not move the save
    // path either.
    EXPECT_EQ(timeline->PathSave(), "/songs/track.json");
    Imported(5, "/other/b.mp3");
    timeline->OnClickLoadJson();  // the audio flag is still set
    const auto chart = dir / "c.json";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the timeline reads it.
    std::ofstream(chart) << R"({"m_Data":[{"timestamp":1.5}]})";
    timeline->FileSelected(chart.string());
    // An opened chart is saved back to its own file.
    EXPECT_EQ(timeline->PathSave(), chart.string());
    Imported(5, "/other/b.mp3");
    // Still the one start from the first load: neither the audio button nor the chart button lets
    // the two later imports be analysed.
    EXPECT_EQ(analysis.starts, 1);
    // The main button turns analysis on again, so the same file that was passed over twice now
    // raises the count to 2.
    timeline->OnClickLoadButtn();
    Imported(5, "/other/b.mp3");
    EXPECT_EQ(analysis.starts, 2);
}

// An analysis belongs to the audio it was made from: opening another song's audio alone drops it, finished
// or still under way, and keeps the chart; the same song's audio keeps it.
TEST_F(TimelineTest, OpeningAnotherSongsAudioAloneDropsTheAnalysisOfTheOneBefore) {
    const auto times = [this] {
        std::vector<float> out;
        for (const Note& note : loader->CollectNotes()) out.push_back(note.timestamp);
        return out;
    };
    // Three onsets at distinct times, so the counts and times below show whether notes came from
    // this analysis.
    analysis.result = {{0.5f, 0, 0.9f}, {1.0f, 0, 0.4f}, {1.5f, 0, 0.6f}};
    timeline->OnClickLoadButtn();
    timeline->FileSelected("/songs/a.mp3");
    Imported(10, "/songs/a.mp3");
    // Five frames are more than the three polls the scripted analysis needs, so it has finished
    // and filled the chart.
    Step(5);
    ASSERT_EQ(loader->AnalysedOnsets().size(), 3u);

    timeline->OpenAudioOnly("/songs/a.mp3");
    Imported(10, "/songs/a.mp3");
    EXPECT_EQ(loader->AnalysedOnsets().size(), 3u) << "the same song's analysis still fits";

    // Removing the note at 0.5 makes the chart differ from what the onsets would give. If
    // Regenerate still had them, 0.5 would come back.
    loader->Select(0);
    loader->Delete();
    timeline->OpenAudioOnly("/songs/b.mp3");
    Imported(6, "/songs/b.mp3");
    EXPECT_TRUE(loader->AnalysedOnsets().empty());
    // IsDone compares the poll count with framesToFinish, so false here means the count was put
    // back to zero, as Stop does.
    EXPECT_FALSE(analysis.IsDone()) << "nor is its tempo shown";
    EXPECT_EQ(loader->CountAt(ChartDensity::All), 0u);
    // With no onsets to work from, regenerating must leave the chart as it is rather than empty
    // it.
    loader->Regenerate();
    EXPECT_EQ(times(), (std::vector<float>{1.0f, 1.5f})) << "the chart is kept, not regenerated";

    // Under way: the first song's onsets never land on the second song's chart.
    timeline->OnClickLoadButtn();
    timeline->FileSelected("/songs/a.mp3");
    Imported(10, "/songs/a.mp3");
    // No frame has run since the import, so the analysis has started but cannot have finished.
    ASSERT_TRUE(loader->IsAnalyzing());
    timeline->OpenAudioOnly("/songs/b.mp3");
    Imported(6, "/songs/b.mp3");
    EXPECT_FALSE(loader->IsAnalyzing());
    EXPECT_FALSE(loader->LoadingShown());
    // Enough frames for the scripted analysis to finish if the loader were still polling it. The
    // chart was emptied when that analysis began, so a note here could only come from the first
    // song.
    Step(5);
    EXPECT_TRUE(loader->Notes().empty());
    EXPECT_TRUE(loader->AnalysedOnsets().empty());
}

// Opens through the browser's report and waits (boundedly) for the real importer.
bool WaitFor(const std::function<bool()>& done, const std::function<void()>& step) {
    // At most 600 rounds with 5 ms of sleep each, so a condition that never holds costs three
    // seconds plus the frames. It is tested before each step: if it already holds, nothing is run.
    for (int i = 0; i < 600 && !done(); ++i) {
        step();
        // The importer works in real time while the engine's clock is simulated. Without the sleep
        // the 600 frames could be over before the import is.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asked once more, so a condition met by the very last step still counts. `done` is called
    // repeatedly and must not change anything.
    return done();
}

// A good chart is opened first, so there is a save path and a note list to lose. Each failing open
// is then checked against that same state, which also shows that failures do not add up.
TEST_F(TimelineTest, AFailedOpenChangesNothingButTheMessageWhichStaysUntilDismissed) {
    const std::string good = (dir / "good.json").string();
    std::ofstream(good) << R"({"m_Data":[{"timestamp":1},{"timestamp":2}]})";
    timeline->OnClickLoadJson();
    timeline->FileSelected(good);
    // Holds without a frame in between: a chart is read within FileSelected, unlike audio, which
    // has to be waited for.
    ASSERT_EQ(Times(), (std::vector<float>{1, 2}));
    const std::string bad = (dir / "bad.json").string();
    std::ofstream(bad) << "{ not json";
    const std::string broken = std::string(BF_TEST_BINARY_DIR) + "/test-audio/garbage.mp3";
    // The malformed chart is tried through both buttons, as the main button takes charts too. The
    // other two are an audio file with unusable content and one that does not exist.
    const struct {
        bool chartButton;  // else the main open button
        std::string path;
    } cases[] = {
        {true, bad},
        {false, bad},
        {false, broken},
        {false, (dir / "missing.mp3").string()},
    };
    for (const auto& c : cases) {
        if (c.chartButton) {
            timeline->OnClickLoadJson();
        } else {
            timeline->OnClickLoadButtn();
        }
        timeline->FileSelected(c.path);
        // Stepping is needed because a failed audio import is reported in a later frame. The wait
        // ends as soon as there is a message.
        ASSERT_TRUE(WaitFor([&] { return !timeline->Status().empty(); }, [&] { Step(); })) << c.path;
        Step(600);  // ten seconds later the message still shows
        EXPECT_NE(timeline->Status().find(c.path), std::string::npos) << timeline->Status();
        EXPECT_EQ(timeline->PathSave(), good) << c.path;
        // No audio was ever opened in this test, so the load path must still be empty; a failing
        // song must not leave its own path there.
        EXPECT_EQ(timeline->PathLoad(), "") << c.path;
        EXPECT_EQ(Times(), (std::vector<float>{1, 2})) << c.path;
        EXPECT_EQ(analysis.starts, 0);
        // Also needed by the next case: its wait looks for any message, and would end at once on
        // the one from this case.
        timeline->DismissStatus();
        EXPECT_EQ(timeline->Status(), "");
    }
}

TEST_F(TimelineTest, AnUpperCaseSongOpensAsAudioAndSaveNeverWritesOverASong) {
    const fs::path song = dir / "LOUD.MP3";
    // A real song from the test audio folder, since this test goes through the importer and not
    // through Imported.
    fs::copy_file(std::string(BF_TEST_BINARY_DIR) + "/test-audio/clicks.mp3", song);
    // Kept to compare with after the refused save, byte for byte.
    const auto bytes = Files::ReadBytes(song.string());
    timeline->OnClickLoadButtn();
    timeline->FileSelected(song.string());
    // The load path is filled when the import completes, not when the file is picked, so it serves
    // as the sign that the song is in.
    ASSERT_TRUE(WaitFor([&] { return !timeline->PathLoad().empty(); }, [&] { Step(); }));
    EXPECT_EQ(timeline->PathSave(), (dir / "LOUD.json").string());
    EXPECT_EQ(analysis.starts, 1);
    EXPECT_TRUE(timeline->Audio().Clip());

    // Pointed at the song by hand, save refuses and says why; the song is untouched.
    loader->CreateNode(Chart({1}));
    timeline->SetPathSave(song.string());
    timeline->OnClickSaveButton();
    // Only the start is compared, because the reason follows the fixed text.
    EXPECT_TRUE(timeline->PathSaveText().starts_with(Timeline::kSaveFailed)) << timeline->PathSaveText();
    EXPECT_NE(timeline->Status().find("not a chart"), std::string::npos) << timeline->Status();
    EXPECT_EQ(Files::ReadBytes(song.string()), bytes);
    // A refused save must not count as a save, or closing would no longer ask about the edit.
    EXPECT_TRUE(timeline->HasUnsavedChanges());
}

// Calls the static writer directly, so the path rules are tested apart from the timeline's save
// path and messages.
TEST_F(TimelineTest, WritesGoThroughLinksKeepTheModeAndRefuseWhatIsNotAFile) {
    const std::vector<Note> notes = Chart({0.5f});
    const fs::path target = dir / "target.json";
    std::ofstream(target) << R"({"m_Data":[]})";
    // Read and write for the owner alone, which is narrower than a new file usually gets. A writer
    // that made a fresh file without copying the mode would be noticed.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path link = dir / "link.json";
    // The link holds a relative name, which counts from the folder of the link and not from the
    // working directory.
    fs::create_symlink("target.json", link);
    std::string error;
    ASSERT_TRUE(Timeline::WriteChart(link.string(), notes, &error)) << error;
    // Renaming a finished file over the link's own path would turn the link into a regular file
    // and leave the target stale.
    EXPECT_TRUE(fs::is_symlink(link));
    // The target began with no notes, so the one note shows that the write went through the link.
    EXPECT_EQ(JsonHelper::ToArray<Note>(*Files::ReadText(target.string())).size(), 1u);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // A dangling link makes its target.
    fs::create_symlink("made.json", dir / "dangling.json");
    // The target does not exist yet, so the writer has to resolve the link without relying on a
    // file at its end.
    ASSERT_TRUE(Timeline::WriteChart((dir / "dangling.json").string(), notes, &error)) << error;
    EXPECT_TRUE(fs::is_regular_file(dir / "made.json"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.json"));

    const fs::path fifo = dir / "fifo.json";
    // Opening a pipe for writing normally blocks until someone reads from it. The refusal has to
    // come before such an open, or the test would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir / "folder.json");
    for (const fs::path& refused : {fifo, dir / "folder.json", fs::path("/dev/null")}) {
        // Cleared each time, so a message left by the previous path cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(Timeline::WriteChart(refused.string(), notes, &error)) << refused;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
    // Refusing also means not replacing: the pipe and the device are still what they were.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(TimelineTest, PlayStartsAtTheCameraClampedToTheSong) {
    Imported(10);
    // The start is camera x divided by the speed, held within the song. At speed 5, -5 is -1 s and
    // becomes 0, 15 is 3 s, and 80 is 16 s and becomes the song's end, 10.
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
        // Ends this playback so that the next case starts from its own camera position, and shows
        // the two buttons changing places again.
        timeline->Stop();
        EXPECT_TRUE(timeline->PlayInteractable());
    }
}

// Playing moves the camera along, which is why a second press of space can resume: play starts
// from wherever the camera was left.
TEST_F(TimelineTest, SpaceTogglesAndResumesWhereTheCameraStands) {
    Imported(10);
    ScriptedInput::KeyPress(Key::Space);
    Step();
    EXPECT_TRUE(timeline->Audio().IsPlaying());
    Step(30);
    EXPECT_NEAR(timeline->SliderValue(), 0.5f, 0.02f);
    // Half a second at speed 5 is 2.5 world units.
    EXPECT_NEAR(camera->GetTransform().Position().x, 2.5f, 0.1f);
    EXPECT_EQ(timeline->TimeText().size(), 5u);  // "0.5xx"
    ScriptedInput::KeyPress(Key::Space);
    Step(2);
    EXPECT_FALSE(timeline->Audio().IsPlaying());
    // Read after the stop, so the resume is compared with the real resting place and not with the
    // nominal half second.
    const float stoppedAt = timeline->SliderValue();
    ScriptedInput::KeyPress(Key::Space);
    Step();
    EXPECT_TRUE(timeline->Audio().IsPlaying());
    // The tolerance leaves room for the one frame, about 0.017 s, that has run since the key
    // press.
    EXPECT_NEAR(timeline->Audio().Time(), stoppedAt, 0.02);
}

TEST_F(TimelineTest, LosingTheWindowStopsPlaybackWhereItStands) {
    Imported(10);
    timeline->Play();
    Step(30);
    Interruption::Begin(Interruption::Cause::FocusLost);
    Step(2);
    EXPECT_FALSE(timeline->Audio().IsPlaying());
    const float stoppedAt = timeline->SliderValue();
    Step(30);
    // Compared exactly: half a second of frames passes and the playhead must not creep at all.
    EXPECT_EQ(timeline->SliderValue(), stoppedAt);
    Interruption::End();
    // The interruption is over first; then play is asked for explicitly and picks up from the
    // camera's place.
    timeline->Play();
    Step();
    EXPECT_NEAR(timeline->Audio().Time(), stoppedAt, 0.02) << "play goes on from there";
}

// Covers a drag on empty timeline through the real input path, then the same movement handed
// straight to OnDrag, with a marker held and after it is let go.
TEST_F(TimelineTest, DraggingScrubsBackwardsAndStopsPlaybackButNotWhileAMarkerIsPressed) {
    Imported(100);
    timeline->SetSliderValue(50);
    timeline->Play();
    // Three units above the row where the markers sit, so the press lands on the timeline itself.
    const Vec2 from = ScreenOf({camera->GetTransform().Position().x, 3, 0});
    ScriptedInput::Press(from);
    Step();
    // World units per second times pixels per world unit. Dividing a drag in pixels by this gives
    // seconds of song.
    const float pixelsPerSecond = camera->PixelsPerUnit() * Timeline::Speed;
    ScriptedInput::MoveTo(from + Vec2{200, 0});  // the song follows the pointer, backwards
    Step();
    EXPECT_TRUE(Timeline::IsDrag());
    EXPECT_FALSE(timeline->Audio().IsPlaying());
    // Moving the pointer right pulls the song along, so the time goes down by 200 pixels' worth.
    // Playback stood at 50 plus one frame when the drag began, which the tolerance covers.
    EXPECT_NEAR(timeline->SliderValue(), 50 - 200 / pixelsPerSecond, 0.02);  // one frame played first
    ScriptedInput::Release();
    Step();
    EXPECT_FALSE(Timeline::IsDrag());

    // Pressing a marker blocks the timeline until release.
    loader->CreateNode(Chart({50.2f}));
    // Brings the camera back to 50 s, so the marker at 50.2 s is one world unit right of it and
    // can be pressed.
    timeline->SetSliderValue(50);
    Step();
    const Vec2 marker = ScreenOfTime(50.2f);
    ScriptedInput::Press(marker);
    Step();
    EXPECT_FALSE(Timeline::IsEnable);
    // A hand-made event, because a real drag from here would go to the marker. It tests that the
    // timeline itself declines while IsEnable is false.
    PointerEventData drag;
    drag.delta = {300, 0};
    const float before = timeline->SliderValue();
    timeline->OnDrag(drag);
    EXPECT_EQ(timeline->SliderValue(), before);
    ScriptedInput::Release();
    Step();
    EXPECT_TRUE(Timeline::IsEnable);
    timeline->OnDrag(drag);
    // The same event now moves the song, so it was the held marker that blocked it before.
    EXPECT_NEAR(timeline->SliderValue(), before - 300 / pixelsPerSecond, 1e-3);

    // A short song scrubs at the same speed as a long one.
    Imported(10);
    // With a 10 s song in place of the 100 s one, equal pixels still mean equal seconds: the step
    // depends on the zoom and not on the slider's range.
    timeline->SetSliderValue(5);
    timeline->OnDrag(drag);
    EXPECT_NEAR(timeline->SliderValue(), 5 - 300 / pixelsPerSecond, 1e-3);
}

// Zooming changes Timeline::Speed and leaves the camera's view size alone, so everything placed by
// time has to be moved: the camera, the markers and the length handles.
TEST_F(TimelineTest, ZoomGoesFromTheWholeSongToAQuarterSecondAndTheMarkersFollow) {
    Imported(163);
    loader->CreateNode(Chart({1, 1.5f}));
    timeline->SetSliderValue(1.2f);
    // Width in world units, read once because zooming does not change it. Dividing it by the speed
    // gives the seconds on screen.
    const float view = camera->ViewRect().w;
    // The key goes down a frame before the wheel turns and up a frame after, so the scroll is seen
    // with the modifier held.
    const auto zoomSteps = [&](float steps) {
        ScriptedInput::KeyDown(Key::LeftCtrl);
        Step();
        ScriptedInput::Scroll(steps);
        Step();
        ScriptedInput::KeyUp(Key::LeftCtrl);
        Step();
    };
    zoomSteps(1);
    EXPECT_NEAR(Timeline::Speed, 5 * Timeline::kZoomStep, 1e-4);
    // Far more steps than needed, to run into the limit: the view must stop exactly at the
    // narrowest width, not near it.
    for (int i = 0; i < 30; ++i) zoomSteps(1);
    EXPECT_NEAR(view / Timeline::Speed, Timeline::kNarrowestView, 1e-4);
    // The camera stays on the song time, and markers and handles take the new scale.
    EXPECT_NEAR(camera->GetTransform().Position().x, Timeline::Speed * 1.2f, 1e-3);
    ASSERT_NE(loader->MarkerOf(0), nullptr);
    EXPECT_FLOAT_EQ(loader->MarkerOf(0)->GetTransform().Position().x, Timeline::Speed * 1);
    loader->AddLength();
    // The length is in seconds, so a handle made at this zoom must be drawn at the current speed,
    // not the starting one.
    EXPECT_NEAR(loader->MarkerOf(0)->Handle().Width(), Timeline::Speed * loader->NoteAt(0).length, 1e-4);

    ScriptedInput::Scroll(-3);  // without the modifier: no zoom
    Step();
    EXPECT_NEAR(view / Timeline::Speed, Timeline::kNarrowestView, 1e-4);
    timeline->ZoomWholeSong();
    Step();
    // The 163 s of the imported song just fill the view, and its left edge stands at time zero.
    EXPECT_NEAR(view / Timeline::Speed, 163, 1e-2);
    EXPECT_NEAR(camera->ViewRect().x, 0, 1e-2);
    EXPECT_FLOAT_EQ(loader->MarkerOf(1)->GetTransform().Position().x, Timeline::Speed * 1.5f);
    // Already at the widest, so another step out changes nothing.
    timeline->ZoomOut();
    EXPECT_NEAR(view / Timeline::Speed, 163, 1e-2);
}

// Three saves in turn: an empty chart, one with values that are hard to write as text, and one to
// a folder that does not exist.
TEST_F(TimelineTest, SavingWritesTheChartShowsTheResultForASecondAndReadsBackExactly) {
    timeline->SetPathSave((dir / "empty.json").string());
    timeline->OnClickSaveButton();
    EXPECT_EQ(timeline->PathSaveText(), Timeline::kSavedOk);
    EXPECT_EQ(JsonHelper::ToArray<Note>(*Files::ReadText((dir / "empty.json").string())).size(), 0u);
    // An empty chart still writes its array, so it reads back as no notes and not as a broken
    // file.
    EXPECT_NE(Files::ReadText((dir / "empty.json").string())->find("\"m_Data\": []"), std::string::npos);
    // One frame more than a second, after which the field shows the path again.
    Step(61);
    EXPECT_EQ(timeline->PathSaveText(), (dir / "empty.json").string());

    // Values that a short decimal form would lose: 1/3 has no exact decimal, 0.99999994 is the
    // float just below one, and 16777217 is 2^24 + 1, which a float rounds to 16777216 before it
    // is ever saved.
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
        // Comparing the bits asks for the identical float, and would even tell zero from minus
        // zero, which == does not.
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
    // The fixed text is followed by a colon and the reason.
    EXPECT_TRUE(timeline->PathSaveText().starts_with(std::string(Timeline::kSaveFailed) + ": "));
    Step(61);
    // The failure text gives way after a second too, and the path that failed is still set for
    // another try.
    EXPECT_EQ(timeline->PathSaveText(), (dir / "no-such-folder" / "x.json").string());
}

}  // namespace
}  // namespace bf::test
