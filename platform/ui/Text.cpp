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
    // A screen scaling in or out changes the size and the box together. Measuring at every step of the
    // animation costs a frame its time; a fit with room to spare holds at any scale of it, since glyph
    // widths stray from proportional by far less than that room.
    constexpr float kRoomToScale = 0.97f;
    if (m_fitted && m_fittedFor > 0 && m_fittedUse <= kRoomToScale) {
        const float scale = style.size / m_fittedFor;
        if (std::abs(width - m_fittedWidth * scale) <= 0.5f)
            return m_fittedSize == m_fittedFor ? style.size
                                               : std::max(1.0f, std::floor(m_fittedSize * scale));
    }
    m_fitted = true;
    m_fittedFor = style.size;
    m_fittedWidth = width;
    m_fittedSize = style.size;
    m_fittedUse = 1;
    // Glyph widths do not scale exactly with the size, so step down until the line fits.
    for (int i = 0; i < 8 && width > 0; ++i) {
        const float w = Font::Measure(m_text, style.weight, m_fittedSize).x;
        m_fittedUse = w / width;
        if (w <= width || m_fittedSize <= 1) break;
        m_fittedSize = std::max(1.0f, std::floor(m_fittedSize * width / w));
    }
    return m_fittedSize;
}

}  // namespace bf
