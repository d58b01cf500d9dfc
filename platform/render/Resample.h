// Resampling of texture pixels for the software backend's cached copies: a region stretched to a size, or
// nine-sliced. Bilinear and premultiplied, so transparent neighbours do not darken the edges. Samples stay
// inside the region, so neither an atlas neighbour nor the next nine-slice cell bleeds in.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/render/Bitmap.h"

namespace bf {

// RGBA pixels, top row first, that a resampling writes into (a Bitmap's or a reused buffer).
struct PixelTarget {
    std::uint8_t* pixels;
    int width, height;
};

// The region (texture pixels, origin bottom-left) into the rectangle dx, dy, dw, dh of the target (pixels,
// origin bottom-left). Pixels of the target outside the rectangle are left as they are.
void ResampleRegion(const Bitmap& source, Rect region, PixelTarget target, int dx, int dy, int dw, int dh);

// The region nine-sliced to fill the whole target: borders in pixels, scaled by borderScale.
void ResampleSliced(const Bitmap& source, Rect region, float left, float bottom, float right, float top,
                    float borderScale, PixelTarget target);

}  // namespace bf
