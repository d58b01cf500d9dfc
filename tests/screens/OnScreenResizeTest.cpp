// OnScreenResize: the check on every pass resizes on the first pass, then only when the screen's pixel size
// changes, and once more after Reset.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "screens/OnScreenResize.h"

namespace bf::test {
namespace {

class CountingResize : public OnScreenResize {
  public:
    void OnResize() override {
        OnScreenResize::OnResize();
        ++resizes;
    }
    int resizes = 0;
};

TEST(OnScreenResizeTest, ResizesOnTheFirstPassOnSizeChangesAndAfterReset) {
    Screen::SetSize(540, 960);
    Engine engine;
    auto& watcher = engine.ActiveScene().CreateObject("Watcher").AddComponent<CountingResize>();
    auto step = [&engine](int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(Time::kFixedFrameTime);
    };
    step(3);
    EXPECT_EQ(watcher.resizes, 1);
    Screen::SetSize(540, 1170);  // height alone
    step(2);
    EXPECT_EQ(watcher.resizes, 2);
    Screen::SetSize(600, 1170);  // width alone
    step(2);
    EXPECT_EQ(watcher.resizes, 3);
    watcher.Reset();
    step(2);
    EXPECT_EQ(watcher.resizes, 4);
}

}  // namespace
}  // namespace bf::test
