// UIBase: the base of every screen. Each screen says how it shows and hides itself; Back exists for every
// screen and does nothing in any of them.
#pragma once

#include "platform/core/Component.h"

namespace bf {

class UIBase : public Component {
  public:
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Back() = 0;
};

}  // namespace bf
