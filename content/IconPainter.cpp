/*
 * Draws a neon-style song icon by computing every pixel on its own. The chosen shape becomes a set
 * of polylines, and each pixel's distance to the nearest segment sets the brightness of a white
 * core and a coloured glow. These are added to a dark gradient, a central haze and faint lanes,
 * then tone-mapped and cut to a rounded tile. Shape coordinates are in pixels around the tile
 * centre, so they do not scale with kSize.
 */
#include "content/IconPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace bf {

namespace {

using Polyline = std::vector<Vec2>;

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    // Projects p onto the line as a fraction of the segment; the clamp makes the ends count as
    // round caps. A zero-length segment uses t = 0 and so measures to point a, avoiding a division
    // by zero.
    float t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float x = a.x + t * dx - p.x, y = a.y + t * dy - p.y;
    return std::sqrt(x * x + y * y);
}

float Distance(Vec2 p, const std::vector<Polyline>& lines) {
    // With no segments this huge value is returned, and the glow and core fade to nothing.
    float d = 1e9f;
    for (const Polyline& line : lines) {
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
            d = std::min(d, SegmentDistance(p, line[i], line[i + 1]));
    }
    return d;
}

// A closed regular polygon (or a circle with many sides) around the tile centre.
Polyline Regular(int sides, float radius, float rotation) {
    Polyline line;
    const float c = IconPainter::kSize / 2.0f;
    // The extra step repeats the first corner, since Distance does not join a line's last point to
    // its first.
    for (int i = 0; i <= sides; ++i) {
        const float a =
            rotation + 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
        line.push_back({c + radius * std::cos(a), c + radius * std::sin(a)});
    }
    return line;
}

std::vector<Polyline> ShapeLines(IconShape shape) {
    constexpr float kUp = std::numbers::pi_v<float> / 2.0f;
    const float c = IconPainter::kSize / 2.0f;
    switch (shape) {
        case IconShape::Ring:
            return {Regular(96, 74.0f, 0.0f), Regular(96, 44.0f, 0.0f)};
        case IconShape::Triangle:
            return {Regular(3, 82.0f, kUp), Regular(3, 34.0f, -kUp)};
        case IconShape::Diamond:
            return {Regular(4, 84.0f, kUp), Regular(4, 40.0f, kUp)};
        case IconShape::Hexagon:
            return {Regular(6, 80.0f, 0.0f), Regular(6, 36.0f, kUp / 3.0f)};
        case IconShape::Star: {
            Polyline star;
            // Eleven points for ten corners: even ones lie at radius 86, odd ones at 36, and the
            // last closes the outline.
            for (int i = 0; i <= 10; ++i) {
                const float r = i % 2 == 0 ? 86.0f : 36.0f;
                const float a = kUp + std::numbers::pi_v<float> * static_cast<float>(i) / 5.0f;
                star.push_back({c + r * std::cos(a), c + r * std::sin(a)});
            }
            return {star};
        }
        case IconShape::Wave: {
            Polyline wave;
            for (int i = 0; i <= 64; ++i) {
                const float x = 40.0f + 176.0f * static_cast<float>(i) / 64.0f;
                // The envelope is zero at both ends, so the wave tapers into the centre line.
                const float env = std::sin(std::numbers::pi_v<float> * static_cast<float>(i) / 64.0f);
                wave.push_back({x, c + 58.0f * env * std::sin(static_cast<float>(i) * 0.49f)});
            }
            return {wave, Regular(96, 96.0f, 0.0f)};
        }
    }
    return {};
}

float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

Bitmap IconPainter::Paint(IconShape shape, Color colour) {
    Bitmap bitmap(kSize, kSize);
    const std::vector<Polyline> lines = ShapeLines(shape);
    const float c = kSize / 2.0f;
    constexpr float kCorner = 40.0f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Vec2 p{x + 0.5f, y + 0.5f};
            // Rounded tile: signed distance to the tile edge gives an anti-aliased alpha.
            const float qx = std::abs(p.x - c) - (c - kCorner), qy = std::abs(p.y - c) - (c - kCorner);
            const float outside =
                std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
            // Negative inside, zero on the edge. Halfway along a side qx is 40, giving 40 - 40 = 0
            // and alpha 0.5; half a pixel further in, alpha reaches 1.
            const float edge = outside + std::min(std::max(qx, qy), 0.0f) - kCorner;
            const float alpha = std::clamp(0.5f - edge, 0.0f, 1.0f);
            // Skipped pixels keep whatever the Bitmap constructor gave them.
            if (alpha <= 0.0f) continue;

            const float v = p.y / kSize;
            float r = 0.025f + 0.04f * v, g = 0.02f + 0.02f * v, b = 0.07f + 0.07f * v;
            const float dx = (p.x - c) / 120.0f, dy = (p.y - c) / 120.0f;
            const float haze = 0.22f * std::exp(-(dx * dx + dy * dy));
            // Three faint lanes, as on the play field.
            float lane = 0.0f;
            for (float lx : {c - 64.0f, c, c + 64.0f})
                lane = std::max(lane, 0.05f * (1.0f - Smooth(0.0f, 2.0f, std::abs(p.x - lx))));
            const float d = Distance(p, lines);
            // The narrow term makes a bright rim and the wide one a halo: together 1.25 on the
            // line, about 0.16 at 16 pixels.
            const float glow = 0.85f * std::exp(-d / 3.5f) + 0.4f * std::exp(-d / 16.0f);
            const float core = 1.0f - Smooth(1.2f, 3.2f, d);
            const float light = haze + lane + glow;
            r += colour.r * light + core * 0.85f;
            g += colour.g * light + core * 0.85f;
            b += colour.b * light + core * 0.85f;
            // A soft shoulder instead of a hard clip keeps the glow's colour where it is brightest.
            auto tone = [](float value) { return 1.0f - std::exp(-1.6f * value); };
            // Tone mapping takes 1.0 to about 0.8 and never exceeds 1; alpha bypasses it because
            // it is coverage, not light.
            bitmap.Set(x, y, Rgba8::From({tone(r), tone(g), tone(b), alpha}));
        }
    }
    return bitmap;
}

}  // namespace bf
