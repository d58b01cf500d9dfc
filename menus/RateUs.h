// RateUs: the rating prompt. This version counts the chances it is given after a finished match.
#pragma once

#include "platform/core/Component.h"

namespace bf {

class RateUs : public Component {
  public:
    void ShowRateAfterFinish() { ++m_chances; }
    int Chances() const { return m_chances; }

  private:
    int m_chances = 0;
};

}  // namespace bf
