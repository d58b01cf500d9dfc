// Panels on the engine's input: a tap presses a button where it is drawn, and the pointer over a panel is
// reported so world input can leave it alone.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiSystem.h"

namespace bf::test {
namespace {

class Panel : public Component {
  public:
    int clicks = 0;
    bool overPanel = false;

  protected:
    void OnUpdate() override {
        overPanel = Gui::WantsPointer();
        if (Gui::Begin("panel", {0, 0, 300, 120}, false)) {
            if (Gui::Button("Press me")) ++clicks;
        }
        Gui::End();
    }
};

TEST(GuiTest, ATapPressesTheButtonUnderItAndThePanelHoldsThePointer) {
    Screen::SetSize(800, 600);
    Screen::SetWindowSize({800, 600});
    Input::SetWindowLayout(Screen::WindowSize(), Screen::Size());
    auto engine = std::make_unique<Engine>();
    UiSystem::Install(*engine);
    Gui::Install(*engine);
    Panel& panel = engine->ActiveScene().CreateObject("Panel").AddComponent<Panel>();
    const auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) engine->Step(Time::kFixedFrameTime);
    };
    step(2);

    // The button's first row sits near the panel's top-left; screen y runs up from the bottom.
    ScriptedInput::Tap({30, 600 - 18});
    step(3);
    EXPECT_EQ(panel.clicks, 1);

    ScriptedInput::Tap({600, 300});  // beside the panel
    step(3);
    EXPECT_EQ(panel.clicks, 1);

    ScriptedInput::Press({100, 600 - 60});
    step(2);
    EXPECT_TRUE(panel.overPanel);
    ScriptedInput::Release();
    step(1);
    engine.reset();
    EXPECT_FALSE(Gui::IsInstalled());
}

}  // namespace
}  // namespace bf::test
