// ButtonShake and Shake: a wobble-and-grow that draws the eye — the target tilts to one side, swings between
// the two tilts five times while growing by the scale factor and back, and settles upright: seven time units,
// 0.7 s with the defaults. The sequence is built once, kept paused and replayed from its start.
// ButtonShake plays it when its button is pressed (and only while the button is interactable); Shake plays it
// when it starts and every two seconds after.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/PointerHandlers.h"

namespace bf {

class Button;
class Transform;

class ShakeBase : public Component {
  public:
    Button* m_button = nullptr;  // taken from the same object at start when not set
    float m_duration = 0.1f;
    float m_angle = 15;
    float m_scaleFactor = 1.1f;
    Transform* targetTransform = nullptr;  // own transform when not set

    // Plays the shake if the object is in the scene and the button (if any) is interactable.
    void PointerDown();
    float m_shakeProgress = 0;

  protected:
    void OnStart() override;
    void PlayShake();
    bool CanShake() const;

    Sequence m_shakeSequence;
    Vec3 _minRotate, _maxRotate, _originalScale;
};

class ButtonShake : public ShakeBase, public IPointerDownHandler {
  public:
    void OnPointerDown(const PointerEventData& data) override;
};

class Shake : public ShakeBase {
  public:
    static constexpr float kEverySeconds = 2;
    void ShakeAnim();

  protected:
    void OnStart() override;
    void OnDestroy() override;

  private:
    Routine Repeat();
};

}  // namespace bf
