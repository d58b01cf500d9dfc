// Pointer routing: which element gets each event — top-most hit, groups that let the pointer through or
// switch controls off, drags versus clicks, hover enter and exit, drops, bubbling, and world touch areas.
#include "UiFixture.h"

#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchArea.h"

namespace bf::test {
namespace {

class PointerRoutingTest : public UiFixture {
  protected:
    // A button that notes its clicks in the log.
    Button& ClickableBox(const std::string& name, Rect r, RectTransform* parent = nullptr) {
        RectTransform& rect = Box(name, r, parent);
        Button& button = Add<Button>(rect);
        subscriptions.push_back(button.onClick.Subscribe([this, name] { log.push_back(name + ":click"); }));
        return button;
    }
    void MouseTo(Vec2 p) {
        // A real mouse: it hovers without being pressed.
        Input::HandleWindowEvent({.type = WindowEvent::Type::MouseMove, .x = p.x, .y = 1920 - p.y});
        Step();
    }

    Log log;
    std::vector<Subscription> subscriptions;
};

TEST_F(PointerRoutingTest, TheTopMostRaycastTargetTakesThePress) {
    ClickableBox("back", {100, 100, 400, 400});
    Button& front = ClickableBox("front", {300, 300, 400, 400});
    // Drawn on top but not catching the pointer: a decoration and a label.
    Box("decoration", {0, 0, 1080, 1920}).GetGameObject().GetComponent<Image>()->SetRaycastTarget(false);
    Add<Text>(Element("label", {0, 0, 1080, 1920})).SetText("label");

    Tap({350, 350});
    Tap({150, 150});
    EXPECT_EQ(log, (Log{"front:click", "back:click"}));

    log.clear();
    front.GetTransform().SetAsFirstSibling();  // now drawn first, so underneath
    Tap({350, 350});
    EXPECT_EQ(log, (Log{"back:click"}));

    log.clear();
    Canvas& overlay = Canvas::Create(engine->ActiveScene(), "Overlay");
    ClickableBox("overlay", {0, 0, 1080, 1920}, &overlay.GetRectTransform());
    canvas->SetSortingOrder(1);  // the first canvas now draws after the overlay, so it is on top
    Tap({350, 350});
    Tap({900, 1800});
    EXPECT_EQ(log, (Log{"back:click", "overlay:click"}));
}

TEST_F(PointerRoutingTest, GroupsLetThePointerThroughOrSwitchControlsOff) {
    Button& below = ClickableBox("below", {100, 100, 400, 400});
    RectTransform& panel = Element("panel", {0, 0, 1080, 1920});
    CanvasGroup& group = Add<CanvasGroup>(panel);
    Button& above = ClickableBox("above", {100, 100, 400, 400}, &panel);

    group.SetBlocksRaycasts(false);
    Tap({200, 200});
    EXPECT_EQ(log, (Log{"below:click"})) << "a non-blocking group lets the pointer through";

    log.clear();
    group.SetBlocksRaycasts(true);
    group.SetInteractable(false);
    Tap({200, 200});
    EXPECT_EQ(log, Log{}) << "its button is off and still covers the one below";
    EXPECT_FALSE(above.IsInteractable());
    EXPECT_EQ(above.TargetGraphic()->Tint(), above.Colors().disabled);

    group.SetInteractable(true);
    Step();
    EXPECT_EQ(above.TargetGraphic()->Tint(), above.Colors().normal);
    EXPECT_TRUE(below.IsInteractable());
}

TEST_F(PointerRoutingTest, APressThatBecomesADragIsNoClick) {
    RectTransform& list = Element("list", {0, 0, 1080, 1000});
    Add<DragRecorder>(list, &log);
    Button& item = ClickableBox("item", {100, 100, 300, 100}, &list);
    const float threshold = EventSystem::DragThreshold();

    Swipe({150, 150}, {150 + threshold / 2, 150});
    EXPECT_EQ(log, (Log{"item:click"})) << "a small jitter stays a click";

    log.clear();
    ScriptedInput::Press({150, 150});
    Step();
    EXPECT_TRUE(item.IsPressed());
    ScriptedInput::MoveTo({150, 150 + threshold * 3});
    Step();
    EXPECT_FALSE(item.IsPressed()) << "the list took the drag, so the button was let go";
    ScriptedInput::MoveTo({150, 400});
    Step();
    ScriptedInput::Release();
    Step();
    EXPECT_EQ(log, (Log{"list:begin", "list:drag", "list:drag", "list:end"}));

    // One object taking both the press and the drag keeps the press until the release, but gets no click.
    log.clear();
    RectTransform& pad = Box("pad", {0, 1200, 1080, 600});
    Add<PressRecorder>(pad, &log);
    Add<DragRecorder>(pad, &log);
    Swipe({500, 1500}, {500, 1600});
    EXPECT_EQ(log, (Log{"pad:down", "pad:begin", "pad:drag", "pad:up", "pad:end"}));
}

TEST_F(PointerRoutingTest, ClickNeedsTheReleaseOverTheSameHandler) {
    Button& parent = ClickableBox("parent", {100, 100, 400, 400});
    Box("icon", {50, 50, 100, 100}, parent.GetGameObject().GetComponent<RectTransform>());
    ClickableBox("other", {600, 100, 300, 300});

    Tap({200, 200});  // on the icon, which has no handler: the press bubbles up to its parent
    EXPECT_EQ(log, (Log{"parent:click"}));

    log.clear();
    Swipe({200, 200}, {700, 200});    // no drag handler anywhere: released over another button
    Swipe({200, 200}, {1000, 1800});  // released over nothing
    EXPECT_EQ(log, Log{});
}

// The window losing a press the player still holds lets it go: nothing stays pressed or dragged, the
// button under it is not clicked and the drag is dropped on nothing. The next press works as ever.
TEST_F(PointerRoutingTest, APressTheWindowLosesIsLetGoWithoutAClick) {
    Button& button = ClickableBox("button", {100, 100, 300, 300});
    RectTransform& source = Box("source", {600, 100, 200, 200});
    Add<DragRecorder>(source, &log);
    Add<DropRecorder>(Box("target", {600, 600, 200, 200}), &log);
    const auto loseWindow = [this] {
        Input::HandleWindowEvent({.type = WindowEvent::Type::FocusLost});
        Step();
    };

    ScriptedInput::Press({200, 200});
    Step();
    ASSERT_TRUE(button.IsPressed());
    loseWindow();
    EXPECT_TRUE(Input::PointerCancelled());
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_FALSE(button.IsPressed());

    ScriptedInput::Press({650, 150});
    Step();
    ScriptedInput::MoveTo({700, 700});
    Step();
    loseWindow();
    EXPECT_EQ(log, (Log{"source:begin", "source:drag", "source:end"}));

    log.clear();
    Step();
    EXPECT_FALSE(Input::PointerCancelled()) << "for the frame of the loss only";
    Tap({200, 200});
    EXPECT_EQ(log, (Log{"button:click"}));
}

TEST_F(PointerRoutingTest, EnterAndExitFollowTheHoveredChain) {
    RectTransform& panel = Box("panel", {0, 0, 1000, 1000});
    RectTransform& a = Box("a", {100, 100, 200, 200}, &panel);
    RectTransform& b = Box("b", {500, 100, 200, 200}, &panel);
    for (RectTransform* r : {&panel, &a, &b}) Add<HoverRecorder>(*r, &log);

    MouseTo({150, 150});
    EXPECT_EQ(log, (Log{"a:enter", "panel:enter"}));
    log.clear();
    MouseTo({550, 150});
    EXPECT_EQ(log, (Log{"a:exit", "b:enter"})) << "moving between children keeps the parent entered";
    log.clear();
    MouseTo({1050, 1500});
    EXPECT_EQ(log, (Log{"b:exit", "panel:exit"}));

    // A finger only points while it is down.
    log.clear();
    Add<PressRecorder>(a, &log);
    Tap({150, 150});
    EXPECT_EQ(log, (Log{"a:enter", "panel:enter", "a:down", "a:up", "a:click", "a:exit", "panel:exit"}));
}

TEST_F(PointerRoutingTest, ADragReleasedOverADropTargetIsDroppedThere) {
    RectTransform& source = Box("source", {100, 100, 200, 200});
    DragRecorder& drag = Add<DragRecorder>(source, &log);
    DropRecorder& target = Add<DropRecorder>(Box("target", {600, 600, 200, 200}), &log);

    ScriptedInput::Press({150, 150});
    Step();
    ScriptedInput::MoveTo({400, 400});
    Step();
    EXPECT_EQ(drag.lastDelta, (Vec2{250, 250}));
    ScriptedInput::MoveTo({700, 700});
    Step();
    ScriptedInput::Release();
    Step();
    EXPECT_EQ(log, (Log{"source:begin", "source:drag", "source:drag", "target:drop", "source:end"}));
    EXPECT_EQ(target.dropped, &source.GetGameObject());

    log.clear();
    Swipe({150, 150}, {1000, 1800});
    EXPECT_EQ(log, (Log{"source:begin", "source:drag", "source:end"})) << "nothing to drop on";
}

TEST_F(PointerRoutingTest, WorldTouchAreasGetWhatNoUiElementBlocks) {
    GameObject& cameraObject = engine->ActiveScene().CreateObject("Camera");
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    cameraObject.AddComponent<Camera>().SetOrthographicSize(5);  // 10 units tall: 192 px per unit
    GameObject& field = engine->ActiveScene().CreateObject("field");
    field.GetTransform().SetPosition({1, 0, 0});
    TouchArea& area = field.AddComponent<TouchArea>();
    area.SetSize({1, 1});
    field.AddComponent<PressRecorder>(&log);

    const Vec2 onField{540 + 192, 960};
    Tap(onField);
    Tap({540, 960});  // beside the area
    EXPECT_EQ(log, (Log{"field:down", "field:up", "field:click"}));
    EXPECT_EQ(EventSystem::RaycastWorld(onField), &area);

    log.clear();
    RectTransform& cover = Box("cover", {0, 0, 1080, 1920});
    Tap(onField);
    EXPECT_EQ(log, Log{}) << "a UI element on top blocks the world";
    cover.GetGameObject().GetComponent<Image>()->SetRaycastTarget(false);
    Tap(onField);
    EXPECT_EQ(log, (Log{"field:down", "field:up", "field:click"}));
}

}  // namespace
}  // namespace bf::test
