/*
 * Paints a white rounded square the first time it is asked for and hands that same sprite to every
 * later caller.
 */
#include "platform/services/AdsArt.h"

#include <memory>

#include "platform/render/Bitmap.h"
#include "platform/render/Texture.h"

namespace bf {

const Sprite& AdsArt::RoundedSprite() {
    static const Sprite sprite = [] {
        constexpr int kSide = 64;
        constexpr float kRadius = 20;
        Bitmap bitmap(kSide, kSide);
        bitmap.FillRoundedRect({0, 0, kSide, kSide}, kRadius, Color::White());
        Sprite s = Sprite::FromTexture(Texture::FromBitmap(std::move(bitmap)), "AdsRounded");
        // Borders two pixels past the radius keep the curves unstretched: 22 + 22 leaves 20 of the
        // 64 pixels to stretch.
        s.borderLeft = s.borderBottom = s.borderRight = s.borderTop = kRadius + 2;
        return s;
    }();
    return sprite;
}

}  // namespace bf
