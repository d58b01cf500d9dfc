// GameHud: the menu HUD over the song list. This version only carries what the match controller touches: the
// gun picture and showing or hiding the HUD.
#pragma once

#include "foundation/UIBase.h"
#include "platform/render/Sprite.h"

namespace bf {

class GameObject;
struct ShopGunItem;

class GameHud : public UIBase {
  public:
    GameObject* m_content = nullptr;  // scene

    void SetSprite(const ShopGunItem* gun);
    const Sprite& GunSprite() const { return m_gunSprite; }

    void Show() override;
    void Hide() override;
    void Back() override {}

  private:
    Sprite m_gunSprite;
};

}  // namespace bf
