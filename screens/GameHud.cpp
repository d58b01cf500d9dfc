/*
 * Holds the gun picture, which a null gun leaves unchanged, and switches the HUD content if it is
 * set.
 */
#include "screens/GameHud.h"

#include "menus/ShopGunItem.h"
#include "platform/core/GameObject.h"

namespace bf {

void GameHud::SetSprite(const ShopGunItem* gun) {
    if (gun) m_gunSprite = gun->player;
}

void GameHud::Show() {
    if (m_content) m_content->SetActive(true);
}

void GameHud::Hide() {
    if (m_content) m_content->SetActive(false);
}

}  // namespace bf
