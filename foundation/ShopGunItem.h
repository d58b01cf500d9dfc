// ShopGunItem: one gun skin of the shop: the pictures of its cell, the gun as drawn in the match, its aiming
// marker and its movement style.
#pragma once

#include "foundation/TypeMoving.h"
#include "platform/render/Sprite.h"

namespace bf {

struct ShopGunItem {
    Sprite iconBorder;
    Sprite iconCenter;
    Sprite player;
    Sprite target_center;
    TypeMoving typeMoving = TypeMoving::Normal;
};

}  // namespace bf
