/*
 * Polygon and Star compute corner lists, which FillPolygon and StrokePolygon draw into the
 * caller's bitmap; Ring draws there directly. Make comes last, as it takes over the finished
 * bitmap and wraps it in a sprite. Positions and sizes are in pixels, and partly covered pixels
 * are blended with the colour's alpha scaled down.
 */
#include "scenes/ArtDraw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/Texture.h"

namespace bf::art {

Sprite Make(Bitmap bitmap, std::string name, float pixelsPerUnit) {
    return Sprite::FromTexture(Texture::FromBitmap(std::move(bitmap)), std::move(name), pixelsPerUnit);
}

void Ring(Bitmap& b, Vec2 c, float radius, float thickness, Color color) {
    Bitmap outer(b.Width(), b.Height()), inner(b.Width(), b.Height());
    outer.FillCircle(c, radius, Color::White());
    inner.FillCircle(c, radius - thickness, Color::White());
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            // Outer alpha 255 and inner alpha 102 leave a cover of 0.6, so a colour with alpha 0.5
            // is blended at 0.3.
            const float cover = std::max(0.0f, (outer.At(x, y).a - inner.At(x, y).a) / 255.0f);
            if (cover > 0) b.Blend(x, y, color.WithAlpha(color.a * cover));
        }
    }
}

void FillPolygon(Bitmap& b, const std::vector<Vec2>& points, Color color) {
    const auto inside = [&points](float x, float y) {
        bool in = false;
        // Starting j at the last corner closes the shape. With no corners the index wraps around,
        // but the loop body does not run.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Vec2 a = points[i], c = points[j];
            // Counts the edges crossed to the right of the sample; an odd count means inside. The
            // first test also rules out horizontal edges, which would divide by zero. For an edge
            // from (4, 0) to (0, 8), the crossing at y = 2 is x = 3.
            if ((a.y > y) != (c.y > y) && x < (c.x - a.x) * (y - a.y) / (c.y - a.y) + a.x) in = !in;
        }
        return in;
    };
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4,
                                   static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4);
            if (hits > 0) b.Blend(x, y, color.WithAlpha(color.a * static_cast<float>(hits) / 16));
        }
    }
}

void StrokePolygon(Bitmap& b, const std::vector<Vec2>& points, float thickness, Color color) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 a = points[i], c = points[(i + 1) % points.size()];
        b.DrawLine(a, c, thickness, color);
        // A disc as wide as the line fills the notch between two edges.
        b.FillCircle(a, thickness / 2, color);
    }
}

std::vector<Vec2> Polygon(Vec2 c, float radius, int sides, float turn) {
    constexpr float kPi = std::numbers::pi_v<float>;
    std::vector<Vec2> points;
    for (int i = 0; i < sides; ++i) {
        const float a = turn + 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        points.push_back({c.x + std::cos(a) * radius, c.y + std::sin(a) * radius});
    }
    return points;
}

std::vector<Vec2> Star(Vec2 c, float outer, float inner, int points, float turn) {
    constexpr float kPi = std::numbers::pi_v<float>;
    std::vector<Vec2> out;
    for (int i = 0; i < points * 2; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        // Corners are half a point's spacing apart: five points give ten corners, 36 degrees from
        // one to the next.
        const float a = turn + static_cast<float>(i) * kPi / static_cast<float>(points);
        out.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return out;
}

}  // namespace bf::art
