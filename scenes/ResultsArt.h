// ResultsArt: the pictures and sounds of the results screen and the coins-for-a-video panel, made by code
// once and shared: stars and their empty slots, the gift box, a rounded bar, the favourite heart, the
// timer ring; the star fanfare and one chime per star. They follow the game's neon look (GameArt).
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/render/Sprite.h"

namespace bf {

class ResultsArt {
  public:
    static const Sprite& Star();
    static const Sprite& StarSlot();  // where a star lands, dim
    static const Sprite& GiftBox();
    static const Sprite& BarFill();  // a long rounded bar, filled from the left
    static const Sprite& Ring();     // a white ring, for the countdown's rim
    static const Sprite& HeartOutline();
    static const Sprite& Gem();  // the icon that flies into the gift box

    static const ClipPtr& WinningSound();
    // The chime of star i (0, 1, 2...), each a step higher.
    static ClipPtr StarSound(int index);
};

}  // namespace bf
