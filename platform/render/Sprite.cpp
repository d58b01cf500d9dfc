/*
 * Builds a sprite over a shared texture and derives its pixel and world sizes.
 */
#include "platform/render/Sprite.h"

namespace bf {

Sprite Sprite::FromTexture(std::shared_ptr<const Texture> texture, std::string name, float pixelsPerUnit,
                           Vec2 pivot) {
    Sprite s;
    s.texture = std::move(texture);
    s.name = std::move(name);
    s.pixelsPerUnit = pixelsPerUnit;
    s.pivot = pivot;
    return s;
}

Rect Sprite::PixelRect() const {
    if (region.w > 0 && region.h > 0) return region;
    if (!texture) return {};
    return {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
}

Vec2 Sprite::WorldSize() const {
    const Rect r = PixelRect();
    // A zero or negative scale falls back to 100, which keeps the divisor positive; 200 by 50
    // pixels at 100 give 2 by 0.5 units.
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return {r.w / ppu, r.h / ppu};
}

}  // namespace bf
