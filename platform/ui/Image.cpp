/*
 * Turns an image's settings into sprite draw calls. Draw leaves early when nothing would show,
 * takes its rectangle from ComputePlacement, shrinks it if proportions are kept, then makes one
 * filled, sliced or plain call, with a shine pass over the same rectangle when enabled.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <memory>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace bf {

namespace {

// Images without a sprite draw this, so rotation and fill work the same for plain rectangles.
const Sprite& WhiteSprite() {
    // Built on first use and then shared by every image without a sprite.
    static const Sprite sprite =
        Sprite::FromTexture(Texture::FromBitmap(Bitmap(1, 1, {255, 255, 255, 255})), "White");
    return sprite;
}

}  // namespace

void Image::SetNativeSize() {
    RectTransform* rect = GetRectTransform();
    if (!rect || !m_sprite) return;
    const Rect pixels = m_sprite.PixelRect();
    const float unitsPerPixel = m_sprite.pixelsPerUnit > 0 ? 100.0f / m_sprite.pixelsPerUnit : 1.0f;
    // Anchors must coincide for sizeDelta to be the size itself; otherwise the stretched span
    // would be added to it.
    rect->SetAnchorMax(rect->AnchorMin());
    rect->SetSizeDelta({pixels.w * unitsPerPixel, pixels.h * unitsPerPixel});
}

float Image::SliceBorderScale() const {
    const RectTransform* rect = GetRectTransform();
    const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    // A canvas scale of 1 gives 1 / 0.5 = 2 screen pixels per border pixel.
    return canvas ? canvas->ScaleFactor() / kSliceArtScale : 1.0f;
}

void Image::Draw(Graphics& graphics, float groupAlpha) {
    const Color color = DrawColor(groupAlpha);
    if (color.a <= 0 || m_fillAmount <= 0) return;
    Placement at;
    if (!ComputePlacement(at)) return;
    const Sprite& sprite = m_sprite ? m_sprite : WhiteSprite();

    Rect dest = at.dest;
    if (m_preserveAspect && m_sprite) {
        const Rect px = sprite.PixelRect();
        if (px.w > 0 && px.h > 0) {
            const float aspect = px.w / px.h;
            // Aspect 2 in a 100 x 100 box gives w 100, h 50; the spare 50 is shared out by the
            // pivot, so y moves 25 at pivot 0.5.
            const float w = std::min(dest.w, dest.h * aspect);
            const float h = w / aspect;
            dest = {dest.x + (dest.w - w) * at.pivot.x, dest.y + (dest.h - h) * at.pivot.y, w, h};
        }
    }

    SpriteDraw how;
    how.tint = color;
    how.rotation = at.rotation;
    how.pivot = at.pivot;
    how.flipX = at.flipX;
    how.flipY = at.flipY;
    how.effect = m_effect;
    // A partial fill takes precedence over slicing.
    if (m_fillAmount < 1) {
        graphics.DrawSpriteFilled(sprite, dest, m_fillAmount, m_fillOrigin, how);
    } else if (m_sliced && sprite.HasBorder()) {
        graphics.DrawSpriteSliced(sprite, dest, how, SliceBorderScale());
    } else {
        graphics.DrawSprite(sprite, dest, how);
    }
    if (m_shineColor.a > 0 && m_sprite && m_fillAmount >= 1) {
        SpriteDraw shine = how;
        shine.effect = {};
        graphics.DrawShine(sprite, dest, m_shinePosition, m_shineWidth, m_shineColor, shine);
    }
}

}  // namespace bf
