// Sprite: a region of a texture with a pivot and a scale, the unit that renderers and UI images draw.
// A value type: copying a sprite shares its texture.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace bf {

struct Sprite {
    std::shared_ptr<const Texture> texture;
    // Pixels of the texture, origin at its bottom-left; an empty region means the whole texture.
    Rect region;
    // Point of the region that sits on the object's position, 0..1 from the region's bottom-left.
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    // Nine-slice borders in pixels (left, bottom, right, top) for UI images drawn sliced; 0 for none.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    std::string name;

    static Sprite FromTexture(std::shared_ptr<const Texture> texture, std::string name = {},
                              float pixelsPerUnit = 100, Vec2 pivot = {0.5f, 0.5f});

    explicit operator bool() const { return texture != nullptr; }
    // The region actually drawn (the whole texture when none is set).
    Rect PixelRect() const;
    // Size in world units: region pixels / pixels per unit.
    Vec2 WorldSize() const;
    bool HasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
};

}  // namespace bf
