// Graphic: the base of what a canvas draws (Image, Text). It has a colour, takes part in pointer raycasts
// when it is a raycast target, and is drawn with the opacity of the canvas groups above it. A selectable
// control tints its target graphic through a separate multiplier, so tweens of the colour and press tints
// combine.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bf {

class Graphics;
class RectTransform;

class Graphic : public Component {
  public:
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    float Alpha() const { return m_color.a; }
    void SetAlpha(float alpha) { m_color.a = alpha; }

    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool target) { m_raycastTarget = target; }

    Color Tint() const { return m_tint; }
    void SetTint(Color tint) { m_tint = tint; }
    // Colour as drawn: colour x tint, opacity also x the inherited group opacity.
    Color DrawColor(float groupAlpha) const;

    // The element's rectangle; nullptr when the object has none (then nothing is drawn or hit).
    RectTransform* GetRectTransform() const;

    // Whether a screen point hits this graphic (its rectangle, by default).
    virtual bool HitTest(Vec2 screenPoint) const;
    virtual void Draw(Graphics& graphics, float groupAlpha) = 0;

  protected:
    explicit Graphic(bool raycastTarget) : m_raycastTarget(raycastTarget) {}

    // Where the element lands on screen: its unrotated rectangle in pixels, with the rotation to apply about
    // the pivot (a fraction of that rectangle) and mirroring from negative scales.
    struct Placement {
        Rect dest;
        float rotation = 0;
        Vec2 pivot{0.5f, 0.5f};
        bool flipX = false, flipY = false;
        float scaleY = 1;  // screen pixels per canvas unit, vertically (font sizes scale with it)
    };
    bool ComputePlacement(Placement& out) const;

  private:
    Color m_color = Color::White();
    Color m_tint = Color::White();
    bool m_raycastTarget;
};

}  // namespace bf
