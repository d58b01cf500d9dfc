// OnScreenResize: watches the screen's pixel size and calls OnResize when it changes. The check runs on
// every interface pass (once a frame, after the frame's updates, so a camera or layout change made this
// frame is seen before drawing). Derived watchers override the three steps; a fresh watcher (or one after
// Reset) resizes on its first pass.
#pragma once

#include "platform/core/Component.h"

namespace bf {

class OnScreenResize : public Component {
  public:
    // The check made on every interface pass: OnResize when the screen size differs from the stored one.
    virtual void OnInterfacePass();
    // Stores the current screen size.
    virtual void OnResize();
    // Forgets the stored size, so the next pass resizes.
    virtual void Reset();

  protected:
    void OnLateUpdate() final;

    int m_nLastScreenWith = -1;
    int m_nLastScreenHeight = -1;
};

}  // namespace bf
