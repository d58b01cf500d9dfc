// Font: the two UI faces (regular and bold, loaded from the content folder) at any pixel size, and text
// measurement. Faces open lazily and stay open per size, so measuring works without a window. A face that
// cannot be loaded is reported once; its text then measures as zero and draws nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace bf {

enum class FontWeight { Regular, Bold };
enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
    FontWeight weight = FontWeight::Regular;
    float size = 32;  // font size in screen pixels (rounded to whole pixels, 1..512)
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = false;  // break lines at the box width (explicit "\n" always breaks)
};

class Font {
  public:
    // Size in pixels of the text as it would be drawn; wrapWidth > 0 wraps at that width.
    static Vec2 Measure(std::string_view text, FontWeight weight, float size, float wrapWidth = 0);
    static Vec2 Measure(std::string_view text, const TextStyle& style, float wrapWidth = 0) {
        return Measure(text, style.weight, style.size, wrapWidth);
    }
    // The lines the text is drawn as: split at "\n", and greedily at spaces when wrapWidth > 0 (a word wider
    // than the width keeps a line of its own).
    static std::vector<std::string> BreakLines(std::string_view text, FontWeight weight, float size,
                                               float wrapWidth = 0);
    // The same into a caller's list, reusing its strings' storage.
    static void BreakLines(std::string_view text, FontWeight weight, float size, float wrapWidth,
                           std::vector<std::string>& out);
    // Width in pixels of one line of text, no breaking.
    static float LineWidth(std::string_view line, FontWeight weight, float size);
    // Height of one line (ascent + descent + line gap) in pixels.
    static float LineHeight(FontWeight weight, float size);
    static std::string Path(FontWeight weight);  // BF_CONTENT_DIR/fonts/Roboto-*.ttf
    static int PixelSize(float size);            // the size actually used
    // Closes every open face (end of a run, or a test).
    static void CloseAll();
};

}  // namespace bf
