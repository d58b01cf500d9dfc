/*
 * Checks which screens a UIHandler registers and how GetUI finds them by type, using a small
 * hierarchy of screens whose methods do nothing.
 */
#include "foundation/UIHandler.h"

#include <gtest/gtest.h>

#include "tests/platform/core/EngineFixture.h"

namespace bf {
namespace {

class Screen : public UIBase {
  public:
    void Show() override {}
    void Hide() override {}
    void Back() override {}
};
class ListScreen : public Screen {};
class ShopScreen : public Screen {};
class SpecialShop : public ShopScreen {};
class HiddenScreen : public Screen {};

using UIHandlerTest = test::EngineFixture;

TEST_F(UIHandlerTest, RegistersTheScreensActiveAtCreationInHierarchyOrder) {
    GameObject& root = Main().CreateObject("Canvas");
    // The root stays inactive while the tree is built, so the handler collects its screens only
    // when the root is switched on, after they all exist.
    root.SetActive(false);
    auto& handler = root.AddComponent<UIHandler>();
    GameObject& menus = Main().CreateObject("menus", &root.GetTransform());
    auto& special = Main().CreateObject("special", &menus.GetTransform()).AddComponent<SpecialShop>();
    auto& list = Main().CreateObject("list", &root.GetTransform()).AddComponent<ListScreen>();
    GameObject& hidden = Main().CreateObject("hidden", &root.GetTransform());
    hidden.SetActive(false);
    hidden.AddComponent<HiddenScreen>();
    root.SetActive(true);

    ASSERT_EQ(handler.Interfaces().size(), 2u);
    EXPECT_EQ(handler.GetUI<ShopScreen>(), &special);  // found through a derived class
    EXPECT_EQ(handler.GetUI<ListScreen>(), &list);
    // Both screens match UIBase; "menus" was created before "list", so the screen nested under it
    // comes first.
    EXPECT_EQ(handler.GetUI<UIBase>(), &special);  // first in hierarchy order
    hidden.SetActive(true);
    EXPECT_EQ(handler.GetUI<HiddenScreen>(), nullptr);  // switched off at creation: never registered

    Destroy(special.GetGameObject());
    // One step lets the destruction take effect; the lookup must then give null, not a stale
    // pointer.
    Step();
    EXPECT_EQ(handler.GetUI<ShopScreen>(), nullptr);
    EXPECT_EQ(UIHandler::GetInstance(), &handler);
}

}  // namespace
}  // namespace bf
