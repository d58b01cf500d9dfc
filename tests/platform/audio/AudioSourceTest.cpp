/*
 * Checks AudioSource against the samples the mixer renders, on a null device that moves on as the
 * tests ask for frames. A source answers questions about its own state at once, but the output
 * changes when the mixer picks up its commands at the next render. The tests therefore act, render
 * a number of frames, and then read the last block and the source's time. Ramp clips have samples
 * that depend on the frame number, so they show which frame is heard, while constant clips show
 * levels. The last block is replaced by the next render and has to be read before it.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "tests/platform/audio/AudioTestSupport.h"

namespace bf {
namespace {

using test::kRate;
using test::RampClip;
using test::RampValue;
using test::RenderFrames;
using test::ToFloat;

using AudioSourceTest = test::NullAudioTest;

// The left channel of `block` from `from` on must be clip frames start, start + 1, ... (wrapping at `wrap`).
void ExpectRamp(const std::vector<float>& block, std::size_t from, std::size_t count, std::int64_t start,
                float gain = 1.0f, std::int64_t wrap = 0) {
    // Blocks are interleaved stereo: output frame n lies at 2n and 2n + 1, so the block needs two
    // floats for each frame checked.
    ASSERT_GE(block.size(), (from + count) * 2);
    for (std::size_t i = 0; i < count; ++i) {
        std::int64_t frame = start + static_cast<std::int64_t>(i);
        // With a wrap of 1000, frame 1000 is expected to sound like frame 0 again; zero means that
        // the clip does not loop.
        if (wrap > 0) frame %= wrap;
        ASSERT_FLOAT_EQ(block[(from + i) * 2], gain * ToFloat(RampValue(frame)))
            << "output frame " << from + i;
        // The right channel is the left one negated, so swapped or mixed channels cannot pass.
        ASSERT_FLOAT_EQ(block[(from + i) * 2 + 1], -gain * ToFloat(RampValue(frame)))
            << "output frame " << from + i;
    }
}

// The start is counted in frames, not floats. The comparison with zero is exact, and an empty
// range counts as silent, so callers render first.
bool Silent(const std::vector<float>& block, std::size_t from = 0) {
    for (std::size_t i = from * 2; i < block.size(); ++i) {
        if (block[i] != 0.0f) return false;
    }
    return true;
}

TEST_F(AudioSourceTest, SetTimeThenPlayStartsAtThatSampleAndTheClockCountsRenderedFrames) {
    AudioSource source(RampClip(45 * kRate));
    source.SetTime(42.5);
    source.Play();
    EXPECT_DOUBLE_EQ(source.Time(), 42.5);  // answers at once, before the mixer has seen the command
    EXPECT_TRUE(source.IsPlaying());

    RenderFrames(800);
    // 42.5 s is written as whole samples, 42 seconds plus half a second, so that no rounding
    // enters the expected frame.
    ExpectRamp(AudioSystem::LastBlock(), 0, 800, 42 * kRate + kRate / 2);
    EXPECT_DOUBLE_EQ(source.Time(), 42.5 + 800.0 / kRate);
}

TEST_F(AudioSourceTest, PauseHoldsTheSampleAndUnPauseContinuesFromIt) {
    AudioSource source(RampClip(kRate));
    source.Play();
    // The last block would hold just the final render, so capture collects all three: 1000 frames
    // played, 700 paused and 1000 resumed.
    AudioSystem::SetCapture(true);
    RenderFrames(1000);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    RenderFrames(700);
    EXPECT_DOUBLE_EQ(source.Time(), 1000.0 / kRate);
    EXPECT_TRUE(source.IsPaused());
    source.UnPause();
    RenderFrames(1000);

    const std::vector<float> out = AudioSystem::TakeCapture();
    ExpectRamp(out, 0, 1000, 0);
    // Floats 2000 to 3400 are output frames 1000 to 1700, the pause. The clip then goes on at its
    // own frame 1000.
    EXPECT_TRUE(Silent(std::vector<float>(out.begin() + 2000, out.begin() + 3400)));
    ExpectRamp(out, 1700, 1000, 1000);
    EXPECT_DOUBLE_EQ(source.Time(), 2000.0 / kRate);
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheMainClipWithoutInterruptingIt) {
    AudioSource source(RampClip(kRate));
    const ClipPtr hit = test::ConstantClip(300, 4096);  // 0.125
    source.Play();
    RenderFrames(100);
    source.PlayOneShot(hit);
    source.PlayOneShot(hit, 0.5f);
    RenderFrames(500);

    const auto& block = AudioSystem::LastBlock();
    // The main clip is 100 frames in when the shots start. Together they add 0.125 + 0.0625 =
    // 0.1875 to both channels for 300 frames, with the same sign left and right, while the main
    // clip's sign flips.
    for (std::size_t i = 0; i < 500; ++i) {
        const float main = ToFloat(RampValue(100 + static_cast<std::int64_t>(i)));
        const float shots = i < 300 ? 0.125f * 1.5f : 0.0f;
        ASSERT_NEAR(block[i * 2], main + shots, 1e-6f) << i;
        ASSERT_NEAR(block[i * 2 + 1], -main + shots, 1e-6f) << i;
    }
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_DOUBLE_EQ(source.Time(), 600.0 / kRate);
}

TEST_F(AudioSourceTest, OneShotsFollowTheSourceThroughPauseAndStopButNotANewClip) {
    AudioSource source(RampClip(kRate));
    // Ten seconds long, so it cannot run out during the test and a silence must come from Pause or
    // Stop.
    source.PlayOneShot(test::ConstantClip(10 * kRate, 8192));  // plays on an idle source too
    RenderFrames(100);
    EXPECT_NEAR(test::LeftAt(AudioSystem::LastBlock(), 99), 0.25f, 1e-6f);

    source.SetClip(RampClip(kRate));
    RenderFrames(100);
    EXPECT_NEAR(test::LeftAt(AudioSystem::LastBlock(), 99), 0.25f, 1e-6f);

    source.Play();
    // No frame is rendered between Play and Pause, so the main clip has not advanced, and after
    // UnPause it is heard from frame 0.
    source.Pause();
    RenderFrames(100);
    EXPECT_TRUE(Silent(AudioSystem::LastBlock()));
    source.UnPause();
    RenderFrames(100);
    EXPECT_NEAR(test::LeftAt(AudioSystem::LastBlock(), 0), 0.25f + ToFloat(RampValue(0)), 1e-6f);

    source.Stop();
    RenderFrames(100);
    EXPECT_TRUE(Silent(AudioSystem::LastBlock()));
}

// The three factors multiply: for 0.5, 0.5 and 2.0 the level is 0.25 * (0.5 + 0.25 * 2) = 0.25. A
// one-shot scale above 1 takes full effect, unlike a source volume, which is clamped.
struct VolumeCase {
    float source;
    float listener;
    float oneShotScale;
};

class AudioVolumeTest : public test::NullAudioTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(AudioVolumeTest, SourceListenerAndOneShotVolumesMultiply) {
    const VolumeCase c = GetParam();
    AudioSource source(test::ConstantClip(kRate, 16384));  // 0.5
    source.SetVolume(c.source);
    AudioListener::SetVolume(c.listener);
    source.Play();
    source.PlayOneShot(test::ConstantClip(kRate, 8192), c.oneShotScale);  // 0.25
    RenderFrames(1000);
    // The listener ramps; past the ramp the level is steady.
    const float expected = c.listener * c.source * (0.5f + 0.25f * c.oneShotScale);
    // Read just after the ramp and again at the end of the block, so a level that is still moving
    // would show.
    EXPECT_NEAR(test::LeftAt(AudioSystem::LastBlock(), Mixer::kRampFrames + 1), expected, 1e-5f);
    EXPECT_NEAR(test::LeftAt(AudioSystem::LastBlock(), 999), expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Levels, AudioVolumeTest,
                         ::testing::Values(VolumeCase{1.0f, 1.0f, 1.0f}, VolumeCase{0.5f, 1.0f, 1.0f},
                                           VolumeCase{1.0f, 0.25f, 1.0f}, VolumeCase{0.5f, 0.5f, 2.0f},
                                           VolumeCase{1.0f, 0.0f, 1.0f}, VolumeCase{0.0f, 1.0f, 1.0f}));

TEST_F(AudioSourceTest, VolumeOutsideZeroToOneIsClampedAndChangesRampInsteadOfJumping) {
    AudioSource source(test::ConstantClip(kRate, 16384));
    source.SetVolume(2.0f);
    EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
    source.SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(source.Volume(), 0.0f);
    source.SetVolume(1.0f);
    source.Play();
    RenderFrames(100);
    source.SetVolume(0.0f);
    RenderFrames(1000);
    const auto& block = AudioSystem::LastBlock();
    // The constant clip stood at 0.5 before the change. Falling to 0 over kRampFrames allows steps
    // of 0.5 / kRampFrames, and starting from the old level also catches a jump at the first
    // frame.
    float previous = 0.5f;
    for (std::size_t i = 0; i < 1000; ++i) {
        ASSERT_LE(std::abs(block[i * 2] - previous), 0.5f / Mixer::kRampFrames + 1e-6f) << i;
        previous = block[i * 2];
    }
    EXPECT_EQ(previous, 0.0f);
}

TEST_F(AudioSourceTest, LoopingClipWrapsSeamlesslyAndTimeWrapsWithIt) {
    AudioSource source(RampClip(1000));
    source.SetLoop(true);
    source.Play();
    RenderFrames(2500);
    ExpectRamp(AudioSystem::LastBlock(), 0, 2500, 0, 1.0f, 1000);
    EXPECT_TRUE(source.IsPlaying());
    // 2500 frames are two full passes of 1000 and 500 more; the time counts within the clip, not
    // since Play.
    EXPECT_DOUBLE_EQ(source.Time(), 500.0 / kRate);
}

TEST_F(AudioSourceTest, ClipPlayedToItsEndStopsFallsSilentAndPlaysAgainFromTheStart) {
    AudioSource source(RampClip(1000));
    source.Play();
    RenderFrames(1500);
    ExpectRamp(AudioSystem::LastBlock(), 0, 1000, 0);
    EXPECT_TRUE(Silent(AudioSystem::LastBlock(), 1000));
    EXPECT_FALSE(source.IsPlaying());
    // Reaching the end rewinds the source instead of leaving it at the last sample, so the Play
    // below needs no SetTime.
    EXPECT_DOUBLE_EQ(source.Time(), 0.0);

    source.Play();
    RenderFrames(10);
    ExpectRamp(AudioSystem::LastBlock(), 0, 10, 0);
}

TEST_F(AudioSourceTest, PlayWhilePlayingRestartsStopRewindsAndSetTimeClampsToTheClip) {
    AudioSource source(RampClip(kRate));
    source.Play();
    RenderFrames(300);
    source.Play();
    RenderFrames(10);
    ExpectRamp(AudioSystem::LastBlock(), 0, 10, 0);

    source.Stop();
    EXPECT_DOUBLE_EQ(source.Time(), 0.0);
    source.SetTime(-3.0);
    EXPECT_DOUBLE_EQ(source.Time(), 0.0);
    // The clip lasts one second, so 5.0 is held at 1.0: the end itself is a valid position.
    source.SetTime(5.0);
    EXPECT_DOUBLE_EQ(source.Time(), 1.0);
    // NaN fails ordered comparisons, so a plain range check may let it through; the source has to
    // answer 0.
    source.SetTime(std::nan(""));
    EXPECT_DOUBLE_EQ(source.Time(), 0.0);

    source.SetTime(0.5);  // seeking while playing lands on the sample
    source.Play();
    RenderFrames(10);
    source.SetTime(0.25);
    RenderFrames(10);
    ExpectRamp(AudioSystem::LastBlock(), 0, 10, kRate / 4);
}

TEST_F(AudioSourceTest, SeekWhilePausedMovesTheResumePoint) {
    AudioSource source(RampClip(kRate));
    source.Play();
    RenderFrames(100);
    source.Pause();
    // The seek takes hold at once in Time but must not wake the source, so the next block stays
    // silent.
    source.SetTime(0.5);
    RenderFrames(100);
    EXPECT_DOUBLE_EQ(source.Time(), 0.5);
    EXPECT_TRUE(Silent(AudioSystem::LastBlock()));
    source.UnPause();
    RenderFrames(10);
    ExpectRamp(AudioSystem::LastBlock(), 0, 10, kRate / 2);
}

struct ClockCase {
    double dt;
    int frames;
};

class NullClockTest : public test::NullAudioTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(NullClockTest, SongTimeEqualsRenderedFramesAndFollowsTheGameClock) {
    const ClockCase c = GetParam();
    // Its 70 seconds outlast the longest case, 3600 frames at 60 fps or 60 seconds, so the time
    // never stops at the clip's end.
    AudioSource source(test::ConstantClip(70 * kRate, 0));
    source.Play();
    double gameTime = 0.0;
    for (int i = 0; i < c.frames; ++i) {
        AudioSystem::Update(c.dt);
        gameTime += c.dt;
        ASSERT_DOUBLE_EQ(source.Time(), static_cast<double>(AudioSystem::FramesRendered()) / kRate) << i;
        // Whole frames only, with the fraction carried: never more than half a sample from the game clock.
        ASSERT_LE(std::abs(source.Time() - gameTime), 0.5 / kRate + 1e-9) << i;
    }
}

// At 59.94 fps a frame is about 800.8 samples, so the fraction has to be carried over. The float
// 1/60 differs slightly from the double one and shows whether such an error builds up.
INSTANTIATE_TEST_SUITE_P(FrameRates, NullClockTest,
                         ::testing::Values(ClockCase{1.0 / 60.0, 3600}, ClockCase{1.0f / 60.0f, 3600},
                                           ClockCase{1.0 / 59.94, 3000}, ClockCase{1.0 / 144.0, 5000},
                                           ClockCase{0.0333, 1500}));

TEST_F(AudioSourceTest, ExactlyEightHundredFramesPerFrameAtSixtyFps) {
    AudioSource source(test::ConstantClip(70 * kRate, 0));
    source.Play();
    for (int i = 1; i <= 3600; ++i) {
        AudioSystem::Update(1.0 / 60.0);
        // 1600 floats are 800 stereo frames. The size is checked on each update because a 799
        // followed by an 801 would still give the right total.
        ASSERT_EQ(AudioSystem::LastBlock().size(), 1600u) << i;
    }
    EXPECT_DOUBLE_EQ(source.Time(), 60.0);
}

TEST_F(AudioSourceTest, ClipsStayAliveWhileTheMixerUsesThemAndAreFreedAfterwards) {
    AudioSource source;
    std::weak_ptr<const AudioClip> oneShot;
    std::weak_ptr<const AudioClip> main;
    {
        // The inner block drops the test's own references, so from its end on the weak pointers
        // tell whether the source or the mixer still holds the clips.
        ClipPtr shot = test::ConstantClip(1000, 100);
        ClipPtr clip = RampClip(kRate);
        oneShot = shot;
        main = clip;
        source.SetClip(clip);
        source.Play();
        source.PlayOneShot(shot);
    }
    RenderFrames(500);
    EXPECT_FALSE(oneShot.expired());
    // 500 and 600 make 1100 frames, past the end of the 1000-frame shot, so its clip must be let
    // go.
    RenderFrames(600);
    EXPECT_TRUE(oneShot.expired());

    source.SetClip(nullptr);
    EXPECT_FALSE(main.expired());  // the mixer has not seen the change yet
    RenderFrames(1);
    EXPECT_TRUE(main.expired());
}

TEST_F(AudioSourceTest, DestroyingASourceSilencesItAndFreesItsVoiceForReuse) {
    {
        AudioSource source(RampClip(kRate));
        source.Play();
        source.PlayOneShot(test::ConstantClip(kRate, 1000));
        RenderFrames(10);
    }
    RenderFrames(10);
    EXPECT_TRUE(Silent(AudioSystem::LastBlock()));

    // Far more sources over time than there are voices.
    for (int i = 0; i < 3 * Mixer::kMaxVoices; ++i) {
        AudioSource s(RampClip(10));
        s.Play();
        ASSERT_TRUE(s.HasVoice()) << i;
        // Rendering happens once in 50 rounds, so voices given back by destroyed sources must be
        // reusable even when many are returned between two renders.
        if (i % 50 == 0) RenderFrames(1);
    }
    RenderFrames(10);
    EXPECT_TRUE(Silent(AudioSystem::LastBlock()));
}

TEST_F(AudioSourceTest, SourcesBeyondTheVoiceLimitAreSilentAndSaySo) {
    std::vector<std::string> errors;
    auto previous = Log::SetObserver([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    Log::SetQuiet(true);
    // These have no clip and never play, yet each takes a voice on construction, which leaves none
    // for the extra source.
    std::vector<AudioSource> sources(Mixer::kMaxVoices);
    AudioSource extra(RampClip(100));
    extra.Play();
    RenderFrames(10);
    Log::SetQuiet(false);
    // The observer writes to the local errors list, so the previous one must be back before that
    // list goes out of scope.
    Log::SetObserver(previous);

    EXPECT_TRUE(sources.back().HasVoice());
    EXPECT_FALSE(extra.HasVoice());
    EXPECT_TRUE(Silent(AudioSystem::LastBlock()));
    // One message in total, although the extra source was both created and played without a voice.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(AudioSourceTest, MovedSourceKeepsPlayingAndSourcesOutlivingShutdownAreInert) {
    AudioSource a(RampClip(kRate));
    a.Play();
    RenderFrames(100);
    AudioSource b(std::move(a));
    // The voice went to b with the move, and b is heard from frame 100 on instead of restarting.
    EXPECT_FALSE(a.HasVoice());
    RenderFrames(100);
    ExpectRamp(AudioSystem::LastBlock(), 0, 100, 100);
    EXPECT_DOUBLE_EQ(b.Time(), 200.0 / kRate);

    AudioSystem::Shutdown();
    EXPECT_FALSE(b.HasVoice());
    // With the system down these calls must do no harm. The source still keeps its own position,
    // so Time gives back the 0.25 just set.
    b.Play();
    b.SetTime(0.25);
    b.PlayOneShot(RampClip(10));
    EXPECT_DOUBLE_EQ(b.Time(), 0.25);
    AudioSystem::Update(1.0 / 60.0);
}

TEST_F(AudioSourceTest, SourceCreatedWithoutInitStartsTheNullDevice) {
    // Undoes the fixture's start, so that constructing the source is what has to bring the system
    // up.
    AudioSystem::Shutdown();
    AudioSource source(RampClip(kRate));
    EXPECT_TRUE(AudioSystem::IsRunning());
    EXPECT_EQ(AudioSystem::Backend(), AudioBackend::Null);
    source.Play();
    RenderFrames(10);
    ExpectRamp(AudioSystem::LastBlock(), 0, 10, 0);
}

}  // namespace
}  // namespace bf
