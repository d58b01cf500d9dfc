// A UI frame that changes nothing but the pointer's place allocates nothing once warm: the raycasts, the
// drag routing, the layout and the drawing reuse what the first frames built.
#include "UiFixture.h"
#include "tests/support/alloc/AllocationCounter.h"

#include "platform/render/Graphics.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

namespace bf::test {
namespace {

// Follows the drag without recording strings, which would allocate on its own account.
class DragCounter : public Component, public IDragHandler {
  public:
    void OnDrag(const PointerEventData& d) override {
        ++drags;
        last = d.position;
    }
    int drags = 0;
    Vec2 last;
};

class SteadyFrameTest : public UiFixture {};

TEST_F(SteadyFrameTest, DraggingOverADeepTreeAndDrawingItDoNotAllocateOnceWarm) {
    auto graphics = Graphics::CreateOffscreen(108, 192);
    ASSERT_NE(graphics, nullptr);
    SetScreen(108, 192);
    // Nested panels under a group, a button, a label and a second canvas above it all.
    RectTransform& panel = Element("panel", {0, 0, 1080, 1920});
    Add<CanvasGroup>(panel).SetAlpha(0.8f);
    RectTransform* parent = &panel;
    for (int depth = 0; depth < 6; ++depth)
        parent = &Box("level" + std::to_string(depth), {10, 10, 1000, 1800}, parent);
    DragCounter& pad = Add<DragCounter>(*parent);
    Add<Button>(Box("button", {0, 0, 300, 200}));
    Add<Text>(Element("label", {0, 1700, 1080, 200})).SetText("A label drawn from the cache");
    Canvas& overlay = Canvas::Create(engine->ActiveScene(), "Overlay");
    overlay.SetSortingOrder(1);
    Box("badge", {900, 1800, 100, 100}, &overlay.GetRectTransform());

    // Queueing the scripted move is the input layer's business and stays outside the count.
    const auto frame = [&](int i) -> long {
        ScriptedInput::MoveTo({50.0f + static_cast<float>(i % 20), 90});  // screen pixels
        testing::AllocationCounter::Start();
        Step();
        graphics->BeginFrame(Color::Black());
        graphics->DrawLayers();
        graphics->EndFrame();
        return testing::AllocationCounter::Stop();
    };
    ScriptedInput::Press({50, 90});
    for (int i = 0; i < 30; ++i) frame(i);  // the drag has begun and every buffer has grown
    const int warmDrags = pad.drags;

    long allocations = 0;
    for (int i = 0; i < 60; ++i) allocations += frame(i);
    testing::AllocationCounter::Start();
    GameObject* hit = EventSystem::RaycastUi({50, 90});
    allocations += testing::AllocationCounter::Stop();

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(pad.drags - warmDrags, 60);  // the frames counted did route the pointer
    EXPECT_EQ(hit, &parent->GetGameObject());
}

}  // namespace
}  // namespace bf::test
