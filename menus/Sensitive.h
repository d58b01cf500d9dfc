// Sensitive: the drag-sensitivity screen. A slider sets the factor that turns the finger's sideways movement
// into the gun's (the match uses the same stored factor), and a test area lets the player drag a target with
// that factor at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/UIBase.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/tween/Sequence.h"

namespace bf {

class Button;
class Canvas;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;

class Sensitive : public UIBase {
  public:
    // ---- scene
    Canvas* m_mainCanvas = nullptr;  // found among the parents when the screen starts
    Image* m_bg = nullptr;
    GameObject* m_content = nullptr;
    CanvasGroup* m_canvasGroup = nullptr;
    Slider* m_slider = nullptr;
    Text* m_sliderValueTMP = nullptr;
    RectTransform* m_target = nullptr;
    RectTransform* m_area = nullptr;
    Button* m_buttonClose = nullptr;

    // Invoked when the screen starts hiding.
    std::function<void()> onClosed;

    void Show() override;
    void Hide() override;
    void Back() override {}
    void OpenSensitiveSetting() { Show(); }
    bool IsShown() const;

    void SliderOnValueChange();
    void OnAreaPointerDown();
    void OnAreaPointerDrag();
    void OnAreaPointerUp();

    // Always two decimals ("1.60", "1.61", "3.82"), so the label does not change width as the slider moves.
    static std::string FormatValue(float value);
    // The target's horizontal limits, in its parent's units.
    float MinX() const { return m_minX; }
    float MaxX() const { return m_maxX; }

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    void SetAcceptsInput(bool accepts);
    void ComputeLimits();
    static Vec2 PointerWorld();

    Vec2 m_mousePos;
    float m_minX = 0;
    float m_maxX = 0;
    bool m_drag = false;
    Sequence m_sequence;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace bf
