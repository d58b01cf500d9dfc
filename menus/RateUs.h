// RateUs: the rating prompt. This version counts the chances it is given after a finished match.
#pragma once

#include <string_view>

#include "foundation/Singleton.h"

namespace bf {

class RateUs : public Singleton<RateUs> {
  public:
    static constexpr std::string_view kClassName = "RateUs";

    void ShowRateAfterFinish() { ++m_chances; }
    int Chances() const { return m_chances; }

  private:
    int m_chances = 0;
};

}  // namespace bf
