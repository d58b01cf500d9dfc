// Histogram: a row of bars, each as tall as its count against the largest (an empty bin keeps a sliver, so
// the row still reads as one); the scene lays the bars out, bottom-pivoted, at their full height.
#pragma once

#include <array>
#include <vector>

#include "platform/core/Component.h"

namespace bf {

class RectTransform;

class Histogram : public Component {
  public:
    std::vector<RectTransform*> m_bars;
    float m_fullHeight = 100;

    template <std::size_t N>
    void SetCounts(const std::array<int, N>& counts) {
        SetCounts(std::vector<int>(counts.begin(), counts.end()));
    }
    void SetCounts(const std::vector<int>& counts);
    // The height each bar was given, for tests.
    float BarHeight(std::size_t i) const;
};

}  // namespace bf
