// Bitmap: an RGBA pixel buffer on the CPU, for art drawn by code (glows, lanes, icons) and for effect
// variants. Pixel (x, y) counts from the bottom-left like every other coordinate; rows are stored top row
// first, the layout of image files and of the drawing backend, so Data() can be handed over as it is.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace bf {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
    static Rgba8 From(Color c);  // clamped to 0..1, rounded
    Color ToColor() const;
};

class Bitmap {
  public:
    Bitmap() = default;
    Bitmap(int width, int height, Rgba8 fill = {});

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }

    // Out-of-range reads give a transparent pixel; out-of-range writes are ignored.
    Rgba8 At(int x, int y) const;
    void Set(int x, int y, Rgba8 pixel);
    // "Over" compositing of a straight-alpha colour onto the pixel.
    void Blend(int x, int y, Color color);

    // Drawing helpers for code-made art. Coordinates in pixels, origin bottom-left; edges are anti-aliased.
    void Fill(Color color);
    void FillRect(Rect rect, Color color);
    void FillCircle(Vec2 center, float radius, Color color);
    // A soft radial glow: full colour inside innerRadius, fading to nothing at outerRadius.
    void FillGlow(Vec2 center, float innerRadius, float outerRadius, Color color);
    void FillRoundedRect(Rect rect, float radius, Color color);
    void DrawLine(Vec2 a, Vec2 b, float thickness, Color color);

    // RGBA bytes, top row first, Width() * Height() * 4 of them.
    const std::vector<std::uint8_t>& Data() const { return m_data; }
    std::vector<std::uint8_t>& Data() { return m_data; }

  private:
    std::size_t Offset(int x, int y) const;
    void Coverage(int x, int y, float coverage, Color color);

    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_data;
};

}  // namespace bf
