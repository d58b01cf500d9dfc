// ShopTileItem: one tile skin of the shop: the beat picture and the hit effect that becomes the "Effect" pool
// entry of a match.
#pragma once

#include "platform/core/Template.h"
#include "platform/render/Sprite.h"

namespace bf {

struct ShopTileItem {
    Sprite icon;
    Template effect;
    // Own pictures for held and ringed beats (empty: the match's shared ones) so a skin can tell the kinds
    // apart by shape, not colour alone.
    Sprite held;
    Sprite ringed;
    // Keeps its colours through the background's hue changes, which would turn chosen safe colours unsafe.
    bool fixedColours = false;
};

}  // namespace bf
