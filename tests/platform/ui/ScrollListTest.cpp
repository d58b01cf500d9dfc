// The recycling list: a constant pool however long the list, cells handed items as they come on screen,
// wheel, drag, fling and spring-back at the ends, alignment of jumps, and presses clipped to the viewport.
#include "UiFixture.h"

#include <map>

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollList.h"

namespace bf::test {
namespace {

// A list 1000 units tall at the bottom of the screen (y 200..1200); cells 100 tall, each with a button.
class ScrollListTest : public UiFixture {
  protected:
    ScrollList& MakeList(int count) {
        RectTransform& rect = Box("List", {0, 200, 1080, 1000});
        Add<RectMask>(rect);
        ScrollList& list = Add<ScrollList>(rect);
        list.cellTemplate = {"Cell", [](GameObject& go) {
                                 go.AddComponent<RectTransform>();
                                 go.AddComponent<Image>();
                                 go.AddComponent<Button>();
                             }};
        list.onCellCreated = [this](GameObject& cell) {
            Button* button = cell.GetComponent<Button>();
            subscriptions.push_back(
                button->onClick.Subscribe([this, &cell] { clicks.push_back(shown[&cell]); }));
        };
        list.onCellUpdate = [this](GameObject& cell, int index) {
            shown[&cell] = index;
            ++updates;
        };
        list.SetItemCount(count);
        Step();
        return list;
    }
    // Screen y of the centre of the n-th cell slot counted from the viewport's top, at scroll 0.
    static float RowY(int n) { return 1200 - 50 - 100 * n; }

    std::map<GameObject*, int> shown;
    std::vector<int> clicks;
    std::vector<Subscription> subscriptions;
    int updates = 0;
};

TEST_F(ScrollListTest, TenThousandItemsScrollOnAScreenfulOfCells) {
    ScrollList& list = MakeList(10000);
    const int pool = list.CellCount();
    EXPECT_EQ(pool, 11) << "ten lines fill the viewport, one more for the line scrolling in";
    EXPECT_NE(list.CellFor(0), nullptr);
    EXPECT_EQ(list.CellFor(20), nullptr);

    updates = 0;
    list.SetScrollPosition(100);  // one line on
    EXPECT_EQ(updates, 1) << "only the cell that came on screen gets a new item";
    EXPECT_EQ(shown[list.CellFor(11)], 11);

    list.JumpTo(9999, 1);
    Step();
    EXPECT_EQ(list.CellCount(), pool);
    EXPECT_FLOAT_EQ(list.ScrollPosition(), list.MaxScroll());
    ASSERT_NE(list.CellFor(9999), nullptr);
    EXPECT_EQ(shown[list.CellFor(9999)], 9999);

    list.SetItemCount(3);  // the list shrank under the scroll position
    EXPECT_FLOAT_EQ(list.ScrollPosition(), 0);
    EXPECT_NE(list.CellFor(2), nullptr);
    EXPECT_EQ(list.CellFor(3), nullptr);
    EXPECT_EQ(list.CellCount(), pool);
}

TEST_F(ScrollListTest, JumpsAlignTheItemWithinTheEnds) {
    ScrollList& list = MakeList(100);
    list.SetPaddingHead(20);
    list.SetSpacing(10);
    struct Case {
        int index;
        float alignment;
        float expected;
    } cases[] = {
        {50, 0, 20 + 50 * 110},                    // item's top at the viewport's top
        {50, 0.5f, 20 + 50 * 110 - 450},           // centred
        {50, 1, 20 + 50 * 110 - 900},              // item's bottom at the viewport's bottom
        {0, 1, 0},                                 // never before the start
        {99, 0, 20 + 100 * 100 + 99 * 10 - 1000},  // never past the end
        {-5, 0, 20},                               // an index before the first is the first
    };
    for (const Case& c : cases) {
        list.JumpTo(c.index, c.alignment);
        EXPECT_FLOAT_EQ(list.ScrollPosition(), c.expected) << c.index << " at " << c.alignment;
    }
    list.JumpTo(0, 0);
    list.ScrollTo(50, 0.5f, Ease::OutQuad, 0);
    Step(40);
    EXPECT_FLOAT_EQ(list.ScrollPosition(), 20 + 50 * 110);
}

TEST_F(ScrollListTest, WheelDragAndFling) {
    ScrollList& list = MakeList(1000);
    Input::HandleWindowEvent({.type = WindowEvent::Type::MouseMove, .x = 540, .y = 1920 - 700});
    Step();
    ScriptedInput::Scroll(-3);  // toward the user: down the list
    Step();
    EXPECT_FLOAT_EQ(list.ScrollPosition(), 300);
    ScriptedInput::Scroll(10);
    Step();
    EXPECT_FLOAT_EQ(list.ScrollPosition(), 0) << "the wheel stops at the top";

    // A quick upward flick from a cell's button: the list scrolls, keeps going after release, and the
    // button sees no click.
    ScriptedInput::Press({540, RowY(8)});
    Step();
    for (int i = 1; i <= 4; ++i) {
        ScriptedInput::MoveTo({540, RowY(8) + 60.0f * i});
        Step();
    }
    const float atRelease = list.ScrollPosition();
    EXPECT_NEAR(atRelease, 240, 1);
    ScriptedInput::Release();
    Step();
    EXPECT_GT(list.Velocity(), 1000);
    Step(10);
    EXPECT_GT(list.ScrollPosition(), atRelease + 300) << "the fling carries on";
    Step(600);
    EXPECT_EQ(list.Velocity(), 0) << "and comes to rest";
    const float rest = list.ScrollPosition();
    Step(10);
    EXPECT_EQ(list.ScrollPosition(), rest);
    EXPECT_TRUE(clicks.empty());

    // A press catches a moving list; a tap on a cell clicks it.
    list.JumpTo(0, 0);
    Tap({540, RowY(2)});
    EXPECT_EQ(clicks, std::vector<int>{2});
}

TEST_F(ScrollListTest, PastAnEndTheContentSpringsBack) {
    ScrollList& list = MakeList(30);
    ScriptedInput::Press({540, RowY(2)});
    Step();
    ScriptedInput::MoveTo({540, RowY(2) - 200});  // pulling down at the top
    Step();
    ScriptedInput::MoveTo({540, RowY(2) - 400});
    Step();
    EXPECT_LT(list.ScrollPosition(), -100);
    EXPECT_GT(list.ScrollPosition(), -400) << "past the end the content follows at half speed";
    ScriptedInput::Release();
    Step(120);
    EXPECT_FLOAT_EQ(list.ScrollPosition(), 0);

    list.JumpTo(29, 1);
    list.SetScrollPosition(list.MaxScroll() + 300);
    Step(120);
    EXPECT_FLOAT_EQ(list.ScrollPosition(), list.MaxScroll());
}

TEST_F(ScrollListTest, CellsAreHitOnlyInsideTheViewport) {
    ScrollList& list = MakeList(30);
    list.SetScrollPosition(50);  // the first cell is half above the viewport's top, reaching y 1250
    Step();
    Tap({540, 1230});
    EXPECT_TRUE(clicks.empty()) << "the part above the viewport is clipped";
    Tap({540, 1180});
    EXPECT_EQ(clicks, std::vector<int>{0});
}

}  // namespace
}  // namespace bf::test
