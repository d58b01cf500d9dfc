// The advertising components on a headless engine: the UI on a 1080 x 1920 screen, tweens and the null audio
// device stepped at 60 frames per second, a fresh advertising service and preference store per test, and the
// log lines kept with their level.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/AdsService.h"
#include "platform/tween/Tweens.h"
#include "tests/platform/services/AdsFixture.h"
#include "tests/platform/store/TempDataDir.h"

namespace bf::test {

class MenusFixture : public AdsFixture {
  protected:
    void SetUp() override {
        m_data = std::make_unique<TempDataDir>();
        AudioSystem::Init(AudioBackend::Null);
        AdsFixture::SetUp();
        engine->AddHook(FramePhase::Tweens,
                        [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
        engine->AddHook(FramePhase::Audio, [] { AudioSystem::Update(Time::UnscaledDeltaTime()); });
        Log::SetQuiet(true);
        m_previous = Log::SetObserver([this](LogLevel level, std::string_view line) {
            (level == LogLevel::Error ? errors : infos).emplace_back(line);
        });
    }
    void TearDown() override {
        AdsFixture::TearDown();
        AudioSystem::Shutdown();
        Log::SetObserver(std::move(m_previous));
        Log::SetQuiet(false);
        m_data.reset();
    }

    // Steps until the interstitial's close control is there and presses it, as a player would.
    void CloseInterstitial() {
        for (int i = 0; i < Frames(AdsService::kCloseDelaySeconds) + 10 && !AdsService::ControlRect(); ++i)
            Step();
        ASSERT_EQ(AdsService::ShowingKind(), AdsOverlayKind::Interstitial);
        ASSERT_TRUE(AdsService::ControlRect());
        Tap(Center(*AdsService::ControlRect()));
        ASSERT_FALSE(AdsService::IsShowing());
    }
    static int Count(const std::vector<std::string>& lines, const std::string& line) {
        int n = 0;
        for (const std::string& l : lines) n += l == line ? 1 : 0;
        return n;
    }

    std::vector<std::string> infos;
    std::vector<std::string> errors;

  private:
    std::unique_ptr<TempDataDir> m_data;
    Log::Observer m_previous;
};

}  // namespace bf::test
