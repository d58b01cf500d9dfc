// GunCellShop: one gun of the shop's grid: its border and centre pictures, greyed while locked, outlined,
// ticked and shining while chosen. A press hands the cell's index to the grid's handler and plays the
// selected or the not-unlocked sound.
#pragma once

#include "foundation/ShopGunItem.h"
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

class GunCellShop : public GridCell<ShopGunItem, Context> {
  public:
    static constexpr float kChosenAlpha = 0.8f;
    static constexpr float kOtherAlpha = 0.3f;

    // ---- scene
    Image* image = nullptr;
    Button* button = nullptr;
    Image* m_iconCenter = nullptr;
    Image* m_iconBorder = nullptr;
    GameObject* m_outline = nullptr;
    Sprite m_sprUnlocked;
    Sprite m_sprLock;
    GameObject* iconSelected = nullptr;
    UIEffect* m_uiEffectBorder = nullptr;
    UIEffect* m_uiEffectCenter = nullptr;
    UIShiny* m_uiShiny = nullptr;
    ClipPtr m_soundSelectedUnlocked;
    ClipPtr m_soundNotUnlock;

    void Initialize() override;
    void UpdateContent(const ShopGunItem& item) override;
    void UpdatePosition(float normalizedPosition, Vec2 localPosition) override;
    void OnClicked();

  private:
    Subscription m_click;
};

}  // namespace bf
