// RectTransform: the layout of a UI element inside its parent's rectangle, in canvas units. The anchors are
// fractions of the parent's rectangle; when they coincide the element has a fixed size (sizeDelta), when they
// differ it stretches with the parent (sizeDelta is then added to the anchored span). The anchored position
// is the pivot's offset from the anchor reference point.
//
// The object's Transform stays the one source of where things are: the anchored position is written into its
// local position (relative to the parent's pivot), so transform tweens, SetParent and world positions all
// work on UI elements. A change made to the local position directly is read back into the anchored position
// at the next layout read. Under a canvas, world positions are screen pixels.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bf {

class Canvas;
class Scene;

class RectTransform : public Component {
  public:
    // A new active UI object with a RectTransform (the usual way to make UI elements).
    static RectTransform& Create(Scene& scene, std::string name, Transform* parent = nullptr);
    static RectTransform& Create(std::string name, RectTransform& parent);

    Vec2 AnchorMin() const { return m_anchorMin; }
    Vec2 AnchorMax() const { return m_anchorMax; }
    void SetAnchorMin(Vec2 anchor);
    void SetAnchorMax(Vec2 anchor);
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 Pivot() const { return m_pivot; }
    void SetPivot(Vec2 pivot);
    Vec2 SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vec2 sizeDelta);

    Vec2 AnchoredPosition();
    void SetAnchoredPosition(Vec2 position);
    // With the local z.
    Vec3 AnchoredPosition3D();
    void SetAnchoredPosition3D(Vec3 position);

    // Size in canvas units; SetSize keeps the anchors and changes sizeDelta to match.
    Vec2 Size() const;
    void SetSize(Vec2 size);
    // The rectangle in the element's own space, relative to its pivot (unscaled, unrotated).
    Rect LocalRect() const;
    // Corners in screen pixels, with every scale and rotation above applied: bottom-left, top-left,
    // top-right, bottom-right.
    std::array<Vec2, 4> ScreenCorners();
    // The axis-aligned bounds of the corners, in screen pixels and in canvas units (from the canvas's
    // bottom-left corner).
    Rect ScreenRect();
    Rect CanvasRect();
    Vec2 ScreenCenter();
    // A screen point in the element's own space (relative to its pivot); nullopt when the element has no area
    // on screen (a zero scale).
    std::optional<Vec2> ScreenToLocal(Vec2 screenPoint);
    bool ContainsScreenPoint(Vec2 screenPoint);

    // The root canvas this element is drawn by, or nullptr.
    Canvas* GetCanvas() const;
    RectTransform* ParentRect() const;

    // Writes the anchored position into the transform, or reads back a local position changed directly.
    // Layout reads call it; the canvas calls it on every element once per frame.
    void Sync();

  private:
    friend class Canvas;
    Vec2 AnchorOffset() const;
    void SyncChain();

    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_anchoredPosition;
    Vec2 m_sizeDelta{100, 100};
    Vec2 m_pivot{0.5f, 0.5f};
    std::optional<Vec2> m_writtenLocal;  // local x, y as last written or read back
    Canvas* m_rootOf = nullptr;          // set when this is a canvas's own rectangle
};

}  // namespace bf
