// ShopTileItem: one tile skin of the shop: the beat picture and the hit effect that becomes the "Effect" pool
// entry of a match.
#pragma once

#include "platform/core/Template.h"
#include "platform/render/Sprite.h"

namespace bf {

struct ShopTileItem {
    Sprite icon;
    Template effect;
};

}  // namespace bf
