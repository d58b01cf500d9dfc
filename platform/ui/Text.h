// Text: a string drawn in the element's rectangle, with a font size in canvas units (so type scales with the
// canvas and with the element's scale), weight, colour and alignment. Not a raycast target by default: labels
// lie on top of buttons and panels and should not catch the pointer meant for them.
#pragma once

#include <string>

#include "platform/render/Font.h"
#include "platform/ui/Graphic.h"

namespace bf {

class Text : public Graphic {
  public:
    Text() : Graphic(false) {}

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) {
        m_text = std::move(text);
        m_fitted = false;
    }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float size) { m_fontSize = size; }
    bool Bold() const { return m_bold; }
    void SetBold(bool bold) {
        m_bold = bold;
        m_fitted = false;
    }
    TextAlign Alignment() const { return m_align; }
    void SetAlignment(TextAlign align) { m_align = align; }
    TextVAlign VerticalAlignment() const { return m_valign; }
    void SetVerticalAlignment(TextVAlign align) { m_valign = align; }
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool wrap) { m_wrap = wrap; }
    // A single line wider than the rectangle is drawn smaller until it fits (for texts that come from
    // outside, such as song titles); it never grows.
    bool ShrinkToFit() const { return m_shrinkToFit; }
    void SetShrinkToFit(bool shrink) { m_shrinkToFit = shrink; }

    // The style the text is drawn with at the given screen scale.
    TextStyle Style(float pixelsPerUnit, float groupAlpha) const;
    void Draw(Graphics& graphics, float groupAlpha) override;

  private:
    std::string m_text;
    float m_fontSize = 40;
    bool m_bold = false;
    TextAlign m_align = TextAlign::Center;
    TextVAlign m_valign = TextVAlign::Middle;
    bool m_wrap = false;
    bool m_shrinkToFit = false;
    // The last fitting, so an unchanged label is measured once, not every frame.
    bool m_fitted = false;
    float m_fittedFor = 0, m_fittedWidth = 0, m_fittedSize = 0;
    float m_fittedUse = 1;  // the fitted line's width over the box's

    float FittedSize(const TextStyle& style, float width);
};

}  // namespace bf
