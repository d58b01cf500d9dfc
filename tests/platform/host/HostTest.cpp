/*
 * Checks option parsing, screen placement and the headless main loop. FromArgs fills a HostOptions
 * from the argument list, a Host is built from such options, and Run() steps the engine until the
 * frame limit or a quit request, then returns an exit code. Headless frames use a fixed time step,
 * so time, tweens and audio samples can be checked by frame count. A component or a graphics layer
 * is set up before Run() to observe the frames. A screenshot that was asked for but not produced
 * makes the exit code non-zero.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/Host.h"
#include "platform/render/Graphics.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/tween/Tween.h"

namespace bf {
namespace {

class FrameRecorder : public Component {
  public:
    std::vector<float> deltas;
    std::vector<std::int64_t> frames;
    // At -1 no quit is requested, because the count it is compared with is at least 1.
    int quitAfter = -1;

  protected:
    void OnUpdate() override {
        deltas.push_back(Time::DeltaTime());
        frames.push_back(Time::FrameCount());
        // The frame is recorded before the comparison, so quitAfter = 3 fires during the third
        // update. The code depends on the count: 3 gives 0, other values give 7, matching the
        // pairs in the quit test.
        if (static_cast<int>(frames.size()) == quitAfter) Host::RequestQuit(quitAfter == 3 ? 0 : 7);
    }
};

TEST(HostOptions, ParsesItsOwnOptionsAndLeavesTheRest) {
    std::vector<std::string> args{
        "--seed",       "4",     "--headless",         "--size", "1080x2400", "--frames", "30",
        "--screenshot", "a.png", "--screenshot-frame", "12",     "--play",    "k"};
    HostOptions o;
    std::string error;
    // The list is passed by reference: recognised options and their values are removed from it,
    // and what remains keeps its order for another parser.
    ASSERT_TRUE(HostOptions::FromArgs(args, o, &error)) << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 2400);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.screenshotPath, "a.png");
    EXPECT_EQ(o.ScreenshotFrame(), 12);
    EXPECT_EQ(args, (std::vector<std::string>{"--seed", "4", "--play", "k"}));

    // Without --screenshot-frame the picture is of the last frame of a limited run.
    o.screenshotFrame = -1;
    EXPECT_EQ(o.ScreenshotFrame(), 30);
    o.screenshotPath.clear();
    // With no path there is no picture to take, and 0 says so; frames count from 1.
    EXPECT_EQ(o.ScreenshotFrame(), 0);
}

TEST(HostOptions, RejectsMalformedValues) {
    // Covers a missing part, a zero or too large dimension, a third dimension, non-digits, a
    // negative count, trailing letters, an option with no value, frame 0 and an empty path.
    const std::vector<std::vector<std::string>> bad{
        {"--size", "540"},           {"--size", "0x960"},  {"--size", "540x9999"}, {"--size", "540x960x2"},
        {"--size", "ax b"},          {"--frames", "-1"},   {"--frames", "12k"},    {"--frames"},
        {"--screenshot-frame", "0"}, {"--screenshot", ""},
    };
    // Copied for each pass, since FromArgs edits the list it is given.
    for (auto args : bad) {
        HostOptions o;
        std::string error;
        EXPECT_FALSE(HostOptions::FromArgs(args, o, &error))
            << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(error.empty());
    }
}

TEST(Host, TheScreenIsLetterBoxedToTheAskedAspectOrIsTheWholeWindow) {
    struct Case {
        int outW, outH;
        bool letterbox;
        Rect area;
    };
    const Case cases[] = {
        {540, 960, true, {0, 0, 540, 960}},       // the asked shape
        {1000, 960, true, {230, 0, 540, 960}},    // bars left and right
        {540, 1200, true, {0, 120, 540, 960}},    // bars above and below
        {1000, 960, false, {0, 0, 1000, 960}},    // a wide window, all screen
        {1080, 2340, false, {0, 0, 1080, 2340}},  // a tall one
    };
    for (const Case& c : cases) {
        HostOptions options{.width = 540, .height = 960, .letterbox = c.letterbox};
        // With letter-boxing the area is centred and the spare space is halved: (1000 - 540) / 2 =
        // 230 at the sides, (1200 - 960) / 2 = 120 above and below.
        const Rect got = Host::ScreenArea(c.outW, c.outH, options);
        EXPECT_EQ(got.x, c.area.x) << c.outW << "x" << c.outH << " letterbox " << c.letterbox;
        EXPECT_EQ(got.y, c.area.y) << c.outW << "x" << c.outH << " letterbox " << c.letterbox;
        EXPECT_EQ(got.w, c.area.w) << c.outW << "x" << c.outH << " letterbox " << c.letterbox;
        EXPECT_EQ(got.h, c.area.h) << c.outW << "x" << c.outH << " letterbox " << c.letterbox;
    }
}

TEST(Host, HeadlessRunsExactlyTheFramesAskedWithFixedTime) {
    Engine engine;
    auto& recorder = engine.ActiveScene().CreateObject("rec").AddComponent<FrameRecorder>();
    Host host({.headless = true, .width = 90, .height = 160, .frames = 120});
    ASSERT_TRUE(host.Ok());
    EXPECT_EQ(Screen::Width(), 90);
    EXPECT_EQ(Screen::Height(), 160);

    EXPECT_EQ(host.Run(engine), 0);
    EXPECT_EQ(host.FrameCount(), 120);
    ASSERT_EQ(recorder.deltas.size(), 120u);
    // Exact comparison works here because the fixed step is handed through unchanged, not
    // measured.
    for (float dt : recorder.deltas) EXPECT_EQ(dt, Time::kFixedFrameTime);
    EXPECT_EQ(recorder.frames.front(), 1);
    EXPECT_EQ(recorder.frames.back(), 120);
    // 120 frames at 60 per second make 2 seconds; the tolerance allows for rounding in the sum.
    EXPECT_NEAR(Time::TimeSinceStart(), 2.0, 1e-5);
    // The null audio device ran in step: one frame's worth of 48 kHz samples per frame, no more, no less.
    EXPECT_EQ(AudioSystem::Backend(), AudioBackend::Null);
    // That is 800 samples per frame and 96000 in total.
    EXPECT_EQ(AudioSystem::FramesRendered(), 120 * 48000 / 60);
}

TEST(Host, TweensAdvanceWithTheHost) {
    Engine engine;
    float value = 0;
    // Half a second is 30 frames, so a run of 60 leaves ample room for the tween to reach its end
    // value.
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
    Host host({.headless = true, .width = 9, .height = 16, .frames = 60});
    EXPECT_EQ(host.Run(engine), 0);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST(Host, RequestQuitEndsAfterTheCurrentFrameWithItsCode) {
    for (const auto& [after, code] : {std::pair{3, 0}, std::pair{5, 7}}) {
        Engine engine;
        auto& recorder = engine.ActiveScene().CreateObject("rec").AddComponent<FrameRecorder>();
        recorder.quitAfter = after;
        Host host({.headless = true, .width = 9, .height = 16});  // no frame limit
        EXPECT_EQ(host.Run(engine), code);
        // The frame that asks to quit is still finished and counted.
        EXPECT_EQ(host.FrameCount(), after);
    }
}

TEST(Host, SavesThePictureOfTheRequestedFrame) {
    // The process id keeps test runs going on at the same time from sharing one file.
    const auto path =
        (std::filesystem::temp_directory_path() / ("bf_host_shot_" + std::to_string(::getpid()) + ".png"))
            .string();
    // Clears a leftover, so a picture found afterwards must come from this run.
    std::filesystem::remove(path);
    Engine engine;
    // Frame n is drawn in shade n, so the saved picture tells which frame it was.
    auto layer = Graphics::AddLayer(50, [](Graphics& g) {
        // Dividing by 255 makes the stored 8-bit red value equal the frame number: 12 / 255 is
        // saved as 12.
        const float shade = static_cast<float>(Time::FrameCount()) / 255.0f;
        g.FillRect({0, 0, static_cast<float>(g.Width()), static_cast<float>(g.Height())}, Color(shade, 0, 0));
    });
    Host host({.headless = true,
               .width = 8,
               .height = 8,
               .frames = 20,
               .screenshotPath = path,
               .screenshotFrame = 12});
    EXPECT_EQ(host.Run(engine), 0);
    auto picture = Texture::FromFile(path);
    ASSERT_NE(picture, nullptr);
    // The layer fills the whole picture, so one pixel is enough. A value of 20 would mean that the
    // last frame was saved.
    EXPECT_EQ(picture->Pixels().At(3, 3).r, 12);
    std::filesystem::remove(path);
}

TEST(Host, AScreenshotThatCannotBeTakenIsAFailure) {
    // Failures are expected below, so their log output is silenced. The setting is static and
    // outlasts this test unless it is turned back at the end.
    Log::SetQuiet(true);
    {
        // The inner blocks end one engine and host before the next pair is built.
        Engine engine;
        Host host(
            {.headless = true, .width = 8, .height = 8, .frames = 5, .screenshotPath = "/nonexistent/x.png"});
        // The run itself completes; writing the file is what fails, as its directory does not
        // exist.
        EXPECT_NE(host.Run(engine), 0);
    }
    {
        const auto path = (std::filesystem::temp_directory_path() /
                           ("bf_host_never_" + std::to_string(::getpid()) + ".png"))
                              .string();
        Engine engine;
        Host host({.headless = true,
                   .width = 8,
                   .height = 8,
                   .frames = 5,
                   .screenshotPath = path,
                   .screenshotFrame = 50});
        // Frame 50 lies beyond the five frames run, so the picture is never due. That must count
        // as a failure too, not pass silently.
        EXPECT_NE(host.Run(engine), 0);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace bf
