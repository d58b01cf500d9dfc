// ButtonAnimation: the press "pop" of a control — it springs back from 1.1 times its size in half a second.
// A press during a pop is ignored, so hammering a button never stacks pops. A click calls Action, which a
// derived control may give a meaning.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"

namespace bf {

class ButtonAnimation : public Component, public IPointerDownHandler, public IPointerClickHandler {
  public:
    static constexpr float kPopScale = 1.1f;
    static constexpr float kPopSeconds = 0.5f;

    bool m_finishedAnim = true;

    void PlayAnim();
    virtual void Action() {}

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;
};

}  // namespace bf
