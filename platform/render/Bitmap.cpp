/*
 * Draws shapes into a byte buffer by working out, for each pixel near a shape, how much of it the
 * shape covers. The anti-aliased shapes and the glow share one path: Clip picks the pixels to
 * visit, the method turns distance or overlap into a coverage, Coverage scales the colour's alpha
 * by it, and Blend composites the result through At and Set. Fill skips that path and overwrites.
 * Shapes blend onto what is already there, so the order of drawing calls matters.
 */
#include "platform/render/Bitmap.h"

#include <algorithm>
#include <cmath>

namespace bf {

namespace {
std::uint8_t ToByte(float v) {
    // Rounding rather than truncating lets a byte survive ToColor and From unchanged; 0.5 becomes
    // 127.5 and is stored as 128.
    return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

// Distance from p to the segment ab.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    // Clamping t to 0..1 makes points beyond an end measure to that end point. When a equals b, t
    // stays 0 and the result is the distance to a.
    const float t =
        len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    return Distance(p, a + ab * t);
}

struct PixelBox {
    int x0, y0, x1, y1;  // inclusive-exclusive
};
// The box may hold a few pixels too many, which then get zero coverage. For a shape wholly outside
// the bitmap the start is not below the end, so the callers' loops do not run.
PixelBox Clip(float minX, float minY, float maxX, float maxY, int w, int h) {
    return {std::max(0, static_cast<int>(std::floor(minX))), std::max(0, static_cast<int>(std::floor(minY))),
            std::min(w, static_cast<int>(std::ceil(maxX)) + 1),
            std::min(h, static_cast<int>(std::ceil(maxY)) + 1)};
}
}  // namespace

Rgba8 Rgba8::From(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Color Rgba8::ToColor() const {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Bitmap::Bitmap(int width, int height, Rgba8 fill)
    : m_width(std::max(0, width)),
      m_height(std::max(0, height)),
      m_data(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4) {
    for (std::size_t i = 0; i < m_data.size(); i += 4) {
        m_data[i] = fill.r;
        m_data[i + 1] = fill.g;
        m_data[i + 2] = fill.b;
        m_data[i + 3] = fill.a;
    }
}

std::size_t Bitmap::Offset(int x, int y) const {
    // Flips y to the stored row: in a bitmap 3 wide and 4 high, (1, 0) is in row 3, at byte (3 * 3
    // + 1) * 4 = 40. There is no range check here, so callers must check first.
    const auto row = static_cast<std::size_t>(m_height - 1 - y);
    return (row * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4;
}

Rgba8 Bitmap::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {};
    const std::size_t o = Offset(x, y);
    return {m_data[o], m_data[o + 1], m_data[o + 2], m_data[o + 3]};
}

void Bitmap::Set(int x, int y, Rgba8 p) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    const std::size_t o = Offset(x, y);
    m_data[o] = p.r;
    m_data[o + 1] = p.g;
    m_data[o + 2] = p.b;
    m_data[o + 3] = p.a;
}

void Bitmap::Blend(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    const float sa = Clamp01(c.a);
    if (sa <= 0) return;
    const Color d = At(x, y).ToColor();
    const float outA = sa + d.a * (1 - sa);
    // Colours are weighted by alpha, then divided by outA to stay straight. Source and pixel both
    // at alpha 0.5 give outA 0.75, with the source counting for two thirds.
    auto channel = [&](float s, float dc) { return outA > 0 ? (s * sa + dc * d.a * (1 - sa)) / outA : 0.0f; };
    Set(x, y, Rgba8::From({channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), outA}));
}

void Bitmap::Coverage(int x, int y, float coverage, Color color) {
    if (coverage <= 0) return;
    Blend(x, y, color.WithAlpha(color.a * std::min(coverage, 1.0f)));
}

void Bitmap::Fill(Color color) {
    const Rgba8 p = Rgba8::From(color);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) Set(x, y, p);
    }
}

void Bitmap::FillRect(Rect r, Color color) {
    const PixelBox box = Clip(r.x, r.y, r.x + r.w, r.y + r.h, m_width, m_height);
    for (int y = box.y0; y < box.y1; ++y) {
        // Height of the rectangle's overlap with this pixel row: a bottom edge at 1.25 gives row 1
        // a value of 0.75. Multiplied by cx it is the covered area.
        const float cy = std::max(0.0f, std::min<float>(y + 1, r.y + r.h) - std::max<float>(y, r.y));
        for (int x = box.x0; x < box.x1; ++x) {
            const float cx = std::max(0.0f, std::min<float>(x + 1, r.x + r.w) - std::max<float>(x, r.x));
            Coverage(x, y, cx * cy, color);
        }
    }
}

void Bitmap::FillCircle(Vec2 c, float radius, Color color) {
    const PixelBox box =
        Clip(c.x - radius - 1, c.y - radius - 1, c.x + radius + 1, c.y + radius + 1, m_width, m_height);
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const float d = Distance({x + 0.5f, y + 0.5f}, c);
            // A one-pixel ramp across the edge: a pixel centre exactly on the circle gets 0.5, one
            // half a pixel further out gets 0.
            Coverage(x, y, radius - d + 0.5f, color);
        }
    }
}

void Bitmap::FillGlow(Vec2 c, float inner, float outer, Color color) {
    // Keeps outer above inner, since equal radii would make the division below 0 / 0 at the edge.
    outer = std::max(outer, inner + 0.001f);
    const PixelBox box = Clip(c.x - outer, c.y - outer, c.x + outer, c.y + outer, m_width, m_height);
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const float d = Distance({x + 0.5f, y + 0.5f}, c);
            const float t = Clamp01((d - inner) / (outer - inner));
            const float falloff = (1 - t) * (1 - t);  // quadratic: bright core, long soft tail
            Coverage(x, y, falloff, color);
        }
    }
}

void Bitmap::FillRoundedRect(Rect r, float radius, Color color) {
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
    const Vec2 half{r.w / 2, r.h / 2};
    const Vec2 center{r.x + half.x, r.y + half.y};
    const PixelBox box = Clip(r.x, r.y, r.x + r.w, r.y + r.h, m_width, m_height);
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            // Signed distance to a rounded box.
            const float qx = std::abs(x + 0.5f - center.x) - (half.x - radius);
            const float qy = std::abs(y + 0.5f - center.y) - (half.y - radius);
            const float outside = Vec2(std::max(qx, 0.0f), std::max(qy, 0.0f)).Length();
            // For a 10 x 10 rectangle with radius 2, a pixel centre 4.5 right of the middle has qx
            // 1.5 and qy -3, so d is -0.5 and coverage is full.
            const float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
            Coverage(x, y, 0.5f - d, color);
        }
    }
}

void Bitmap::DrawLine(Vec2 a, Vec2 b, float thickness, Color color) {
    const float h = thickness / 2;
    const PixelBox box = Clip(std::min(a.x, b.x) - h - 1, std::min(a.y, b.y) - h - 1,
                              std::max(a.x, b.x) + h + 1, std::max(a.y, b.y) + h + 1, m_width, m_height);
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            // Measuring to the segment, not the endless line, gives the stroke round ends that
            // reach half the thickness past a and b.
            Coverage(x, y, h - SegmentDistance({x + 0.5f, y + 0.5f}, a, b) + 0.5f, color);
        }
    }
}

}  // namespace bf
