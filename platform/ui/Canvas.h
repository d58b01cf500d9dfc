// Canvas: the root of a UI tree. Its elements are laid out in canvas units against a reference resolution of
// 1080 x 1920 and scaled to the screen: by default so that the whole reference area is visible (the other
// dimension grows with the screen's aspect), or to match the screen's width or height exactly. Canvases are
// root objects; they are drawn after the world in sorting order, each in hierarchy order.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bf {

class Graphic;
class RectTransform;
class Scene;

// A graphic as the canvas sees it: with the opacity and raycast blocking of the groups above it.
struct CanvasItem {
    Graphic* graphic = nullptr;
    float alpha = 1;
    bool blocksRaycasts = true;
    bool clipped = false;  // under a RectMask: drawn and hit only inside `clip` (screen pixels)
    Rect clip;
};

enum class CanvasScaleMode {
    Fit,          // the whole reference area fits on the screen
    MatchWidth,   // reference width = screen width
    MatchHeight,  // reference height = screen height
};

class Canvas : public Component {
  public:
    static constexpr Vec2 kReferenceResolution{1080, 1920};

    // A new root object with a Canvas (and its RectTransform).
    static Canvas& Create(Scene& scene, std::string name = "Canvas");

    CanvasScaleMode ScaleMode() const { return m_scaleMode; }
    void SetScaleMode(CanvasScaleMode mode) { m_scaleMode = mode; }
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

    // Screen pixels per canvas unit on the current screen.
    float ScaleFactor() const;
    static float ScaleFactorFor(Vec2 screenSize, CanvasScaleMode mode);
    // The canvas in canvas units: the screen divided by the scale factor.
    Vec2 Size() const;
    RectTransform& GetRectTransform();

    // Puts the root on the screen and brings every element's transform up to date.
    void UpdateLayout();
    // The enabled graphics of active elements in draw order: depth first, parents before children, siblings
    // in sibling order.
    void Collect(std::vector<CanvasItem>& out);
    // Active root canvases in draw order: sorting order, then the order in which they were enabled.
    static std::vector<Canvas*> Roots();
    // The same into a caller's buffer (cleared first), so per-frame callers reuse its storage.
    static void Roots(std::vector<Canvas*>& out);

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RectTransform;
    // Root transform at the screen's centre, scaled to screen pixels, so world positions are screen pixels.
    void ApplyScreen();
    static Vec2 ScreenSizeNow();

    CanvasScaleMode m_scaleMode = CanvasScaleMode::Fit;
    int m_sortingOrder = 0;
    RectTransform* m_rect = nullptr;
};

}  // namespace bf
