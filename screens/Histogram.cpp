/*
 * Scales a row of bars to the largest count by changing their heights and leaving their widths
 * alone.
 */
#include "screens/Histogram.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace bf {

void Histogram::SetCounts(const std::vector<int>& counts) {
    int most = 0;
    for (int c : counts) most = std::max(most, c);
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        const int c = i < counts.size() ? counts[i] : 0;
        const float share = most > 0 ? static_cast<float>(c) / static_cast<float>(most) : 0.0f;
        RectTransform* bar = m_bars[i];
        // With counts 10, 5 and 0 and a full height of 100, the heights are 100, 50 and 4.
        bar->SetSizeDelta({bar->SizeDelta().x, std::max(m_fullHeight * 0.04f, m_fullHeight * share)});
    }
}

float Histogram::BarHeight(std::size_t i) const {
    return i < m_bars.size() ? m_bars[i]->SizeDelta().y : 0.0f;
}

}  // namespace bf
