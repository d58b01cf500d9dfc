// A recording in the window starts with the first match; a match the player takes into practice leaves no
// match to replay, so the recording starts over with the next one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/game/Replay.h"
#include "app/game/ReplayRecorder.h"
#include "tests/match/GameFixture.h"

namespace bf::test {
namespace {

using ReplayRecorderPracticeTest = GameFixture;

TEST_F(ReplayRecorderPracticeTest, AMatchTakenIntoPracticeIsNotTheOneRecorded) {
    Start();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bf-practice-" + std::to_string(::getpid()) + ".replay"))
            .string();
    auto& recorder = Main().CreateObject("Recorder").AddComponent<ReplayRecorder>(path, Replay{});
    Step();

    Load(Mode::Normal, EvenChart(20), "practised");
    PressPrompt();
    Step(30);
    ASSERT_TRUE(game->StartPractice({6, 9, 80}));
    Step(120);
    game->LeavePractice();
    Step(30);
    EXPECT_FALSE(recorder.Written());

    Load(Mode::Normal, EvenChart(3), "played");
    PressPrompt();
    PlayToResults("P");
    Tap(Finish().m_buttonHome);
    ASSERT_TRUE(recorder.Written());
    EXPECT_EQ(recorder.Recorded().song, "played");
    std::string error;
    const auto saved = Replay::Load(path, error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->song, "played");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace bf::test
