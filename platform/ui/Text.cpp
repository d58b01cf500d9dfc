#include "platform/ui/Text.h"

#include "platform/render/Graphics.h"

#include <algorithm>
#include <cmath>

namespace bf {

TextStyle Text::Style(float pixelsPerUnit, float groupAlpha) const {
    TextStyle style;
    style.weight = m_bold ? FontWeight::Bold : FontWeight::Regular;
    style.size = m_fontSize * pixelsPerUnit;
    style.color = DrawColor(groupAlpha);
    style.align = m_align;
    style.valign = m_valign;
    style.wrap = m_wrap;
    return style;
}

void Text::Draw(Graphics& graphics, float groupAlpha) {
    if (m_text.empty()) return;
    Placement at;
    if (!ComputePlacement(at)) return;
    TextStyle style = Style(at.scaleY, groupAlpha);
    if (style.color.a <= 0 || style.size < 1) return;
    if (m_shrinkToFit && !m_wrap) style.size = FittedSize(style, at.dest.w);
    graphics.DrawText(m_text, at.dest, style);
}

float Text::FittedSize(const TextStyle& style, float width) {
    if (m_fitted && style.size == m_fittedFor && width == m_fittedWidth) return m_fittedSize;
    m_fitted = true;
    m_fittedFor = style.size;
    m_fittedWidth = width;
    m_fittedSize = style.size;
    // Glyph widths do not scale exactly with the size, so step down until the line fits.
    for (int i = 0; i < 8 && width > 0; ++i) {
        const float w = Font::Measure(m_text, style.weight, m_fittedSize).x;
        if (w <= width || m_fittedSize <= 1) break;
        m_fittedSize = std::max(1.0f, std::floor(m_fittedSize * width / w));
    }
    return m_fittedSize;
}

}  // namespace bf
