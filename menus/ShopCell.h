// ShopCell<Item>: one item of a shop grid: its pictures, greyed while locked, outlined, ticked and shining
// while chosen. A press hands the cell's index to the grid's handler and plays the selected or the
// not-unlocked sound. The gun and the tile cells are this cell over their item type; they add only their
// pictures and greyscale effects and say how opaque a chosen cell is.
#pragma once

#include "foundation/ShopGunItem.h"
#include "foundation/ShopTileItem.h"
#include "menus/Context.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Event.h"
#include "platform/render/Sprite.h"
#include "platform/ui/GridView.h"

namespace bf {

class Button;
class GameObject;
class Image;
class UIShiny;

template <class Item>
class ShopCell : public GridCell<Item, Context> {
  public:
    static constexpr float kOtherAlpha = 0.3f;

    // ---- scene
    Image* image = nullptr;
    Button* button = nullptr;
    GameObject* m_outline = nullptr;
    Sprite m_sprUnlocked;
    Sprite m_sprLock;
    GameObject* iconSelected = nullptr;
    UIShiny* m_uiShiny = nullptr;
    ClipPtr m_soundSelectedUnlocked;
    ClipPtr m_soundNotUnlock;

    void Initialize() override;
    void UpdateContent(const Item& item) override;
    void UpdatePosition(float normalizedPosition, Vec2 localPosition) override;
    void OnClicked();
    // The item's own flag, the first item (always free), or the developer switch that lets locked items be
    // selected: a cell the press will select looks and sounds like an unlocked one.
    bool IsUnlocked() const;

  protected:
    // The item's pictures, greyed exactly when not unlocked.
    virtual void ShowPictures(const Item& item, bool unlocked) = 0;
    virtual float ChosenAlpha() const = 0;

  private:
    Subscription m_click;
};

extern template class ShopCell<ShopGunItem>;
extern template class ShopCell<ShopTileItem>;

}  // namespace bf
