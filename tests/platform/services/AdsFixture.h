// A headless engine with the UI installed on a 1080 x 1920 screen, stepped by hand at 60 frames per second,
// with a fresh advertising service for every test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "platform/services/AdsService.h"
#include "platform/ui/UiSystem.h"

namespace bf::test {

class AdsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        Screen::SetWindowSize({1080, 1920});
        engine = std::make_unique<Engine>();
        UiSystem::Install(*engine);
        Input::SetWindowLayout(Screen::WindowSize(), Screen::Size());
    }
    void TearDown() override { engine.reset(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(Time::kFixedFrameTime);
    }
    // Frames that cover this many seconds at 60 frames per second.
    static int Frames(float seconds) {
        return static_cast<int>(std::lround(seconds * Time::kTargetFrameRate));
    }
    // Press and release at the point, through the real input path.
    void Tap(Vec2 p) {
        ScriptedInput::Tap(p);
        Step(2);
    }
    static Vec2 Center(Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

    // Records every rewarded result, and whether an overlay was still up when it arrived.
    AdsService::ShowCallback Recorder() {
        return [this](ShowResult r) {
            results.push_back(r);
            overlayUpAtResult = AdsService::IsShowing();
        };
    }

    std::unique_ptr<Engine> engine;
    std::vector<ShowResult> results;
    bool overlayUpAtResult = false;
};

}  // namespace bf::test
