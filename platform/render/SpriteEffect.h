// SpriteEffect: the per-pixel effects the drawing backend cannot do itself — a hue shift with brightness, and
// greyscale. They are applied on the CPU to a copy of the texture; Texture::Variant caches the copies per
// key. Keys are quantised (whole degrees, hundredths of brightness) so a tween of the hue makes a bounded
// number of variants instead of one per frame.
#pragma once

#include <cstdint>

#include "platform/render/Bitmap.h"

namespace bf {

struct SpriteEffect {
    float hueShift = 0;    // degrees, any value (taken modulo 360)
    float brightness = 1;  // multiplier of the colour channels; 1 leaves them
    bool greyscale = false;

    bool IsIdentity() const;
    // The quantised values the cache is keyed by; two effects with the same key look the same.
    std::uint64_t Key() const;
    bool operator==(const SpriteEffect&) const = default;

    // Hue rotation (about the grey axis, keeping luminance), then brightness, then greyscale (Rec. 601
    // luma), each pixel clamped to 0..255; alpha is kept.
    void Apply(Bitmap& bitmap) const;
    Rgba8 Apply(Rgba8 pixel) const;
};

}  // namespace bf
