// The real device path, on SDL's dummy driver (the test environment sets SDL_AUDIODRIVER=dummy).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "tests/platform/audio/AudioTestSupport.h"

namespace bf {
namespace {

// Sets SDL's driver variable for a scope. It has to exist before AudioSystem::Init, since SDL
// reads the variable when its audio starts.
class DriverOverride {
  public:
    explicit DriverOverride(const char* driver) {
        // The old value is copied into a string because the pointer from getenv may no longer be
        // valid after the setenv that follows.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) m_old = old;
        ::setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DriverOverride() {
        // An empty m_old stands for a variable that was not set, so it is removed again rather
        // than left behind with no content.
        if (m_old.empty())
            ::unsetenv("SDL_AUDIODRIVER");
        else
            ::setenv("SDL_AUDIODRIVER", m_old.c_str(), 1);
    }

  private:
    std::string m_old;
};

TEST(SdlAudioBackend, UnavailableDeviceLogsAnErrorAndFallsBackToTheNullDevice) {
    DriverOverride driver("no-such-driver");
    std::vector<std::string> errors;
    // The observer is in place for Init alone and put back right after it, so the count below
    // covers just what the failed start logged.
    auto previous = Log::SetObserver([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    Log::SetQuiet(true);
    AudioSystem::Init(AudioBackend::Sdl);
    Log::SetQuiet(false);
    Log::SetObserver(previous);

    EXPECT_EQ(AudioSystem::Backend(), AudioBackend::Null);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("null device"), std::string::npos) << errors[0];
    // Shows that the fallback really plays: the null device renders exactly the 100 frames asked
    // for, and the source's time moves by the same amount.
    AudioSource source(test::RampClip(test::kRate));
    source.Play();
    test::RenderFrames(100);
    EXPECT_DOUBLE_EQ(source.Time(), 100.0 / test::kRate);
    AudioSystem::Shutdown();
}

TEST(SdlAudioBackend, DeviceThreadDrivesAMonotonicSongClockThatPauseHolds) {
    DriverOverride driver("dummy");
    AudioSystem::Init(AudioBackend::Sdl);
    ASSERT_EQ(AudioSystem::Backend(), AudioBackend::Sdl);
    {
        // The clip lasts 30 s and the deadline is 20 s, so the source cannot run out while the
        // test waits on it.
        AudioSource source(test::ConstantClip(30 * test::kRate, 1000));
        source.Play();
        double previous = 0.0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (source.Time() < 0.2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            AudioSystem::Update(0.005);
            // Time may stand still between two looks, when the device has not asked for another
            // block, but it may not go back.
            ASSERT_GE(source.Time(), previous);
            previous = source.Time();
        }
        // The loop also ends at the deadline, so a device that never pulls any audio fails here
        // instead of hanging.
        EXPECT_GE(source.Time(), 0.2);
        EXPECT_TRUE(source.IsPlaying());

        source.Pause();
        // Once the device has rendered a few blocks past the pause, the mixer has surely taken it.
        const std::int64_t atPause = AudioSystem::FramesRendered();
        // 4096 frames are about 85 ms at 48 kHz. Waiting on the frame counter rather than on a
        // fixed sleep ties the check to what the device has really rendered.
        while (AudioSystem::FramesRendered() < atPause + 4096 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            AudioSystem::Update(0.005);
        }
        AudioSystem::Update(0.005);
        const double held = source.Time();
        // The device thread keeps running through these 25 ms or more, so a clock driven by the
        // device instead of the source would move on and fail.
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            AudioSystem::Update(0.005);
            EXPECT_DOUBLE_EQ(source.Time(), held);
        }
    }
    AudioSystem::Shutdown();
}

TEST(SdlAudioBackend, ARemovedOutputIsReplacedAndTheVoicesPlayOn) {
    DriverOverride driver("dummy");
    AudioSystem::Init(AudioBackend::Sdl);
    ASSERT_EQ(AudioSystem::Backend(), AudioBackend::Sdl);
    {
        AudioSource source(test::ConstantClip(30 * test::kRate, 1000));
        source.Play();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Plays until the source reaches a song time. Every call shares the one deadline, so
        // callers check the time afterwards.
        const auto playTo = [&](double seconds) {
            while (source.Time() < seconds && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                AudioSystem::Update(0.005);
            }
        };
        playTo(0.1);
        const std::int64_t before = AudioSystem::FramesRendered();
        std::vector<std::string> lines;
        // Takes lines of every level, so the test can show that an unrelated device logs nothing
        // and the lost one exactly one line.
        auto previous = Log::SetObserver([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
        AudioSystem::OutputRemoved(0xffffu);  // another device: nothing changes
        EXPECT_TRUE(lines.empty());
        // SDL numbers the devices it opens from 2; the one open is the only one.
        AudioSystem::OutputRemoved(2);
        Log::SetObserver(previous);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("Audio output lost; playing on"), std::string::npos) << lines[0];
        EXPECT_EQ(AudioSystem::Backend(), AudioBackend::Sdl);
        // Read after the replacement, so the 0.1 s that follow can come from the new output alone.
        const double at = source.Time();
        playTo(at + 0.1);
        EXPECT_GE(source.Time(), at + 0.1) << "the new output pulls the mixer on";
        EXPECT_TRUE(source.IsPlaying());
        // The count of rendered frames goes on across the change of output instead of starting
        // again from zero.
        EXPECT_GT(AudioSystem::FramesRendered(), before);
    }
    AudioSystem::Shutdown();
}

}  // namespace
}  // namespace bf
