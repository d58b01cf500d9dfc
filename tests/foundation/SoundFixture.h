// A headless engine stepped at 1/60 s with the tweens and the null audio device running, and a fresh
// preference store, for the sound player tests. The null device renders exactly one frame of audio per step,
// so the mixed output of the last step can be read back sample for sample.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/core/EngineFixture.h"
#include "tests/platform/store/TempDataDir.h"

namespace bf::test {

constexpr int kRate = AudioClip::kSampleRate;
constexpr int kFramesPerStep = kRate / Time::kTargetFrameRate;

// Every sample is `value`: the output level says which clips are sounding and how loud.
inline ClipPtr ConstantClip(double seconds, std::int16_t value, const std::string& name = "dc") {
    const auto samples = static_cast<std::size_t>(seconds * kRate) * AudioClip::kChannels;
    return AudioClip::FromSamples(name, std::vector<std::int16_t>(samples, value));
}

// Left sample of frame f is f % 20000 - 10000: the output tells which frame of the clip was played.
inline ClipPtr RampClip(double seconds) {
    const auto frames = static_cast<std::int64_t>(seconds * kRate);
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames) * AudioClip::kChannels);
    for (std::int64_t f = 0; f < frames; ++f)
        s[f * 2] = s[f * 2 + 1] = static_cast<std::int16_t>(f % 20000 - 10000);
    return AudioClip::FromSamples("ramp", std::move(s));
}
inline float RampSample(std::int64_t frame) {
    return static_cast<float>(frame % 20000 - 10000) / 32768.0f;
}

// Levels of the constant clips below, chosen to add up exactly in float.
constexpr std::int16_t kQuarter = 8192;  // 0.25
constexpr std::int16_t kEighth = 4096;   // 0.125
constexpr std::int16_t kSixteenth = 2048;

class SoundFixture : public EngineFixture {
  protected:
    void SetUp() override {
        m_data = std::make_unique<TempDataDir>();
        AudioListener::SetVolume(1.0f);
        AudioSystem::Init(AudioBackend::Null);
        EngineFixture::SetUp();
        GetEngine().AddHook(FramePhase::Tweens,
                            [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
        GetEngine().AddHook(FramePhase::Audio, [] { AudioSystem::Update(Time::UnscaledDeltaTime()); });
    }
    void TearDown() override {
        EngineFixture::TearDown();
        AudioSystem::Shutdown();
        m_data.reset();
    }

    // The output level at the end of the last step (left channel of its last frame).
    static float Level() {
        const auto& block = AudioSystem::LastBlock();
        return block.empty() ? 0.0f : block[block.size() - 2];
    }
    static float FirstSample() {
        const auto& block = AudioSystem::LastBlock();
        return block.empty() ? 0.0f : block[0];
    }

  private:
    std::unique_ptr<TempDataDir> m_data;
};

// Adds the UI on a 1080 x 1920 screen, where canvas units are screen pixels, for clicking real buttons.
class SoundUiFixture : public SoundFixture {
  protected:
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        Screen::SetWindowSize({1080, 1920});
        SoundFixture::SetUp();
        UiSystem::Install(GetEngine());
        Input::SetWindowLayout(Screen::WindowSize(), Screen::Size());
        m_canvas = &Canvas::Create(Main());
    }

    // An object with a raycast-target image covering `r` (canvas units from the bottom-left).
    GameObject& Box(const std::string& name, Rect r) {
        RectTransform& rect = RectTransform::Create(name, m_canvas->GetRectTransform());
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetAnchoredPosition({r.x, r.y});
        rect.SetSizeDelta({r.w, r.h});
        rect.GetGameObject().AddComponent<Image>();
        return rect.GetGameObject();
    }
    // Press this frame, release (the click) the next.
    void Tap(Vec2 p) {
        ScriptedInput::Tap(p);
        Step(2);
    }

  private:
    Canvas* m_canvas = nullptr;
};

}  // namespace bf::test
