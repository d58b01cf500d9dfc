// Image: a sprite (or a plain colour rectangle when it has none) stretched over the element's rectangle. A
// fill amount below 1 shows only that part of the width, from the fill origin; with preserve-aspect the
// sprite keeps its proportions, centred in the rectangle.
#pragma once

#include "platform/render/Graphics.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace bf {

class Image : public Graphic {
  public:
    Image() : Graphic(true) {}

    const Sprite& GetSprite() const { return m_sprite; }
    void SetSprite(Sprite sprite) { m_sprite = std::move(sprite); }

    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount) { m_fillAmount = Clamp01(amount); }
    FillOrigin GetFillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(FillOrigin origin) { m_fillOrigin = origin; }

    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool preserve) { m_preserveAspect = preserve; }
    // Nine-slice drawing for sprites with borders. Borders and corners follow the canvas scale relative to
    // the one the art was drawn for (540 x 960), so they keep their proportions on larger screens; boxes
    // smaller than their borders shrink the borders rather than overlap them.
    static constexpr float kSliceArtScale = 0.5f;
    bool Sliced() const { return m_sliced; }
    void SetSliced(bool sliced) { m_sliced = sliced; }
    // Screen pixels per sprite border pixel on the current screen: 1 at the art's own scale.
    float SliceBorderScale() const;

    // A per-pixel effect (greyscale, hue) applied to the sprite; identity by default. UIEffect drives it.
    const SpriteEffect& Effect() const { return m_effect; }
    void SetEffect(const SpriteEffect& effect) { m_effect = effect; }
    // An additive shine band over the sprite (UIShiny moves it); strength 0 draws none.
    void SetShine(float position, float width, Color color) {
        m_shinePosition = position;
        m_shineWidth = width;
        m_shineColor = color;
    }
    float ShinePosition() const { return m_shinePosition; }
    float ShineStrength() const { return m_shineColor.a; }

    // The rectangle takes the sprite's own size (fixed anchors, size in canvas units at 100 pixels per unit).
    void SetNativeSize();

    void Draw(Graphics& graphics, float groupAlpha) override;

  private:
    Sprite m_sprite;
    float m_fillAmount = 1;
    FillOrigin m_fillOrigin = FillOrigin::Left;
    bool m_preserveAspect = false;
    bool m_sliced = false;
    SpriteEffect m_effect;
    float m_shinePosition = 0;
    float m_shineWidth = 0.25f;
    Color m_shineColor = Color::White().WithAlpha(0);
};

}  // namespace bf
