// Fade: an endless blink — the group on the same object fades from its opacity to nothing over m_timeFade,
// again and again, at an even pace.
#pragma once

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

namespace bf {

class CanvasGroup;

class Fade : public Component {
  public:
    CanvasGroup* m_canvas = nullptr;  // the group on the same object when not set
    float m_timeFade = 1;
    Tween m_tween;

  protected:
    void OnStart() override;
    void OnDestroy() override;
};

}  // namespace bf
