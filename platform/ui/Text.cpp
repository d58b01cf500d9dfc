#include "platform/ui/Text.h"

#include "platform/render/Graphics.h"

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
    const TextStyle style = Style(at.scaleY, groupAlpha);
    if (style.color.a <= 0 || style.size < 1) return;
    graphics.DrawText(m_text, at.dest, style);
}

}  // namespace bf
