// AdsArt: the few shapes the simulated ads are drawn with, made by code once and shared.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace bf {

class AdsArt {
  public:
    // A white rounded rectangle with nine-slice borders: tinted, it makes cards, strips and buttons.
    static const Sprite& RoundedSprite();

    static constexpr Color kBackdrop = Color::Hex(0x05060d, 0.96f);
    static constexpr Color kCard = Color::Hex(0x141833);
    static constexpr Color kStrip = Color::Hex(0x1b1f3f, 0.95f);
    static constexpr Color kAccent = Color::Hex(0x7dfcff);
    static constexpr Color kControl = Color::Hex(0xff3fa8);
    static constexpr Color kTrack = Color::Hex(0x2a3060);
    static constexpr Color kMuted = Color::Hex(0x9aa3d6);
};

}  // namespace bf
