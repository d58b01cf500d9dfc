/*
 * Turns a sprite and its transform into a screen rectangle for Graphics, and into a world
 * rectangle for Bounds. Both size the sprite by the absolute scale and mirror the pivot the same
 * way, so a change to one needs the same change in the other. Draw also prepares one upcoming
 * effect after a sprite that was not culled.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"

namespace bf {

Rect SpriteRenderer::Bounds() const {
    const Transform& t = GetTransform();
    const Vec3 p = t.Position();
    if (!m_sprite) return {p.x, p.y, 0, 0};
    const Vec3 scale = t.LossyScale();
    const Vec2 size = m_sprite.WorldSize();
    const float w = size.x * std::abs(scale.x), h = size.y * std::abs(scale.y);
    // A negative scale and a flip cancel each other, hence the comparison. When mirrored, a pivot
    // at 0.2 acts at 0.8.
    const float px = (scale.x < 0) != m_flipX ? 1 - m_sprite.pivot.x : m_sprite.pivot.x;
    const float py = (scale.y < 0) != m_flipY ? 1 - m_sprite.pivot.y : m_sprite.pivot.y;
    const float a = t.EulerAngles().z * kDegToRad, c = std::cos(a), s = std::sin(a);
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    // Rotates the four corners about the pivot and keeps the extremes: a centred 2 by 1 sprite
    // turned 90 degrees covers 1 by 2.
    for (const Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
        const float lx = (corner.x - px) * w, ly = (corner.y - py) * h;
        const float x = p.x + lx * c - ly * s, y = p.y + lx * s + ly * c;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void SpriteRenderer::Draw(Graphics& graphics, const Camera& camera) {
    if (!m_sprite || m_color.a <= 0) return;
    const Transform& t = GetTransform();
    const Vec3 scale = t.LossyScale();
    const Vec2 size = m_sprite.WorldSize();
    const float ppu = camera.PixelsPerUnit();
    const float w = size.x * std::abs(scale.x) * ppu, h = size.y * std::abs(scale.y) * ppu;
    if (w <= 0 || h <= 0) return;
    SpriteDraw how;
    how.flipX = (scale.x < 0) != m_flipX;
    how.flipY = (scale.y < 0) != m_flipY;
    // The pivot is a point of the sprite, so it mirrors with it.
    how.pivot = {how.flipX ? 1 - m_sprite.pivot.x : m_sprite.pivot.x,
                 how.flipY ? 1 - m_sprite.pivot.y : m_sprite.pivot.y};
    how.rotation = t.EulerAngles().z;
    how.tint = m_color;
    how.additive = m_additive;
    how.effect = m_effect;
    const Vec3 at = camera.WorldToScreen(t.Position());
    const Rect dest{at.x - how.pivot.x * w, at.y - how.pivot.y * h, w, h};
    // Cheap cull: the rotated quad stays within its pivot-centred circle.
    const float reach =
        std::hypot(std::max(how.pivot.x, 1 - how.pivot.x) * w, std::max(how.pivot.y, 1 - how.pivot.y) * h);
    // The reach runs from the pivot to the farthest corner: a centred 30 by 40 quad gives
    // hypot(15, 20) = 25.
    if (at.x + reach < 0 || at.y + reach < 0 || at.x - reach > graphics.Width() ||
        at.y - reach > graphics.Height()) {
        return;
    }
    graphics.DrawSprite(m_sprite, dest, how);
    if (!m_prepare.empty() && m_sprite.texture == m_prepareFor.texture) {
        // One look per frame, round and round: a lookup once all are made, and made again if dropped.
        m_prepareNext = (m_prepareNext + 1) % m_prepare.size();
        how.effect = m_prepare[m_prepareNext];
        graphics.Prepare(m_sprite, dest, how);
    }
}

}  // namespace bf
