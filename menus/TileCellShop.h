// TileCellShop: one tile of the shop's grid: its picture, greyed while locked, outlined, ticked and shining
// while chosen. A press hands the cell's index to the grid's handler and plays the selected or the
// not-unlocked sound.
#pragma once

#include "foundation/ShopTileItem.h"
#include "menus/Context.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Event.h"
#include "platform/render/Sprite.h"
#include "platform/ui/GridView.h"

namespace bf {

class Button;
class Image;
class UIEffect;
class UIShiny;

class TileCellShop : public GridCell<ShopTileItem, Context> {
  public:
    static constexpr float kChosenAlpha = 1.0f;
    static constexpr float kOtherAlpha = 0.3f;

    // ---- scene
    Image* image = nullptr;
    Button* button = nullptr;
    Image* m_icon = nullptr;
    GameObject* m_outline = nullptr;
    Sprite m_sprUnlocked;
    Sprite m_sprLock;
    GameObject* iconSelected = nullptr;
    UIEffect* m_uiEffect = nullptr;
    UIShiny* m_uiShiny = nullptr;
    ClipPtr m_soundSelectedUnlocked;
    ClipPtr m_soundNotUnlock;

    void Initialize() override;
    void UpdateContent(const ShopTileItem& item) override;
    void UpdatePosition(float normalizedPosition, Vec2 localPosition) override;
    void OnClicked();

  private:
    Subscription m_click;
};

}  // namespace bf
