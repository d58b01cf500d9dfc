// SpriteRenderer: draws a sprite at its object's place in the world — the object's position is the sprite's
// pivot, its z rotation and x/y scale turn and size it (a negative scale mirrors). Colour multiplies the
// sprite, its alpha is the opacity. Hue shift, brightness and greyscale are CPU effects served from the
// texture's cached variants; additive sprites add light instead of covering (glows, flashes).
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Renderable.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteEffect.h"

namespace bf {

class SpriteRenderer : public Renderable {
  public:
    const Sprite& GetSprite() const { return m_sprite; }
    void SetSprite(Sprite sprite) { m_sprite = std::move(sprite); }

    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    float Opacity() const { return m_color.a; }
    void SetOpacity(float alpha) { m_color.a = alpha; }

    bool FlipX() const { return m_flipX; }
    void SetFlipX(bool flip) { m_flipX = flip; }
    bool FlipY() const { return m_flipY; }
    void SetFlipY(bool flip) { m_flipY = flip; }

    float HueShift() const { return m_effect.hueShift; }
    void SetHueShift(float degrees) { m_effect.hueShift = degrees; }
    float Brightness() const { return m_effect.brightness; }
    void SetBrightness(float brightness) { m_effect.brightness = brightness; }
    bool Greyscale() const { return m_effect.greyscale; }
    void SetGreyscale(bool greyscale) { m_effect.greyscale = greyscale; }
    const SpriteEffect& Effect() const { return m_effect; }
    void SetEffect(SpriteEffect effect) { m_effect = effect; }

    // Looks this renderer will switch to while it shows `sprite`: one is made ready per frame it draws, so
    // the switch itself costs nothing.
    void PrepareEffects(const Sprite& sprite, std::vector<SpriteEffect> effects) {
        m_prepareFor = sprite;
        m_prepare = std::move(effects);
    }

    bool Additive() const { return m_additive; }
    void SetAdditive(bool additive) { m_additive = additive; }

    // The sprite's size in world units before the transform's scale.
    Vec2 SpriteSize() const { return m_sprite.WorldSize(); }
    // The axis-aligned world rectangle the drawn sprite covers.
    Rect Bounds() const;

    void Draw(Graphics& graphics, const Camera& camera) override;

  private:
    Sprite m_sprite;
    Color m_color = Color::White();
    bool m_flipX = false;
    bool m_flipY = false;
    SpriteEffect m_effect;
    bool m_additive = false;
    Sprite m_prepareFor;
    std::vector<SpriteEffect> m_prepare;
    std::size_t m_prepareNext = 0;
};

}  // namespace bf
