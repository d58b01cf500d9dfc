// DestroyAfter: removes its object a set time after it starts (one-shot effects).
#pragma once

#include "platform/core/Component.h"

namespace bf {

class DestroyAfter : public Component {
  public:
    explicit DestroyAfter(float seconds) : m_seconds(seconds) {}

  protected:
    void OnStart() override;

  private:
    Routine Wait(float seconds);
    float m_seconds;
};

}  // namespace bf
