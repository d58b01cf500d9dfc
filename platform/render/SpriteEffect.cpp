/*
 * Recolours pixels on the CPU and builds the key under which the result can be cached. Hue and
 * brightness are first rounded to whole steps, and IsIdentity, Key and both forms of Apply start
 * from those same steps. They have to agree, because one stored copy serves every effect with its
 * key.
 */
#include "platform/render/SpriteEffect.h"

#include <algorithm>
#include <cmath>

namespace bf {

namespace {
// The remainder keeps the sign of its input, so negatives are lifted by a full turn: -30 becomes
// 330, and 725 becomes 5.
int QuantisedHue(float degrees) {
    const long h = std::lround(degrees) % 360;
    return static_cast<int>(h < 0 ? h + 360 : h);
}
int QuantisedBrightness(float b) {
    return static_cast<int>(std::clamp(std::lround(b * 100), 0L, 10000L));
}
std::uint8_t Channel(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Hue rotation about the grey axis with luminance weights, as the usual colour-matrix filter does it.
struct HueMatrix {
    // Stored row by row, one row per output channel. Each row sums to 1, so greys come through
    // unchanged.
    float m[9];
    explicit HueMatrix(int degrees) {
        const float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
        const float v[9] = {0.213f + c * 0.787f - s * 0.213f, 0.715f - c * 0.715f - s * 0.715f,
                            0.072f - c * 0.072f + s * 0.928f, 0.213f - c * 0.213f + s * 0.143f,
                            0.715f + c * 0.285f + s * 0.140f, 0.072f - c * 0.072f - s * 0.283f,
                            0.213f - c * 0.213f - s * 0.787f, 0.715f - c * 0.715f + s * 0.715f,
                            0.072f + c * 0.928f + s * 0.072f};
        std::copy(v, v + 9, m);
    }
};

Rgba8 ApplyQuantised(Rgba8 p, int brightness, bool greyscale, const HueMatrix* matrix) {
    float r = p.r, g = p.g, b = p.b;
    if (matrix) {
        const float* m = matrix->m;
        const float nr = m[0] * r + m[1] * g + m[2] * b;
        const float ng = m[3] * r + m[4] * g + m[5] * b;
        const float nb = m[6] * r + m[7] * g + m[8] * b;
        // Turning pure red by 180 degrees gives about -146, 109 and 109; the clamp takes the first
        // to 0 before brightness scales it.
        r = std::clamp(nr, 0.0f, 255.0f);
        g = std::clamp(ng, 0.0f, 255.0f);
        b = std::clamp(nb, 0.0f, 255.0f);
    }
    if (brightness != 100) {
        const float k = brightness / 100.0f;
        r *= k;
        g *= k;
        b *= k;
    }
    if (greyscale) {
        // Brightness can push channels past 255, so they are capped before weighing; otherwise the
        // grey would be brighter than the colour it stands for.
        const float y =
            0.299f * std::min(r, 255.0f) + 0.587f * std::min(g, 255.0f) + 0.114f * std::min(b, 255.0f);
        r = g = b = y;
    }
    return {Channel(r), Channel(g), Channel(b), p.a};
}
}  // namespace

bool SpriteEffect::IsIdentity() const {
    return QuantisedHue(hueShift) == 0 && QuantisedBrightness(brightness) == 100 && !greyscale;
}

// Hue sits in the low 16 bits, brightness (at most 10000) in the next 16 and greyscale in bit 32,
// so the fields cannot overlap.
std::uint64_t SpriteEffect::Key() const {
    return static_cast<std::uint64_t>(QuantisedHue(hueShift)) |
           (static_cast<std::uint64_t>(QuantisedBrightness(brightness)) << 16) |
           (static_cast<std::uint64_t>(greyscale ? 1 : 0) << 32);
}

Rgba8 SpriteEffect::Apply(Rgba8 pixel) const {
    const int hue = QuantisedHue(hueShift);
    const HueMatrix matrix(hue);
    return ApplyQuantised(pixel, QuantisedBrightness(brightness), greyscale, hue ? &matrix : nullptr);
}

void SpriteEffect::Apply(Bitmap& bitmap) const {
    const int hue = QuantisedHue(hueShift);
    const int bright = QuantisedBrightness(brightness);
    // One matrix serves the whole bitmap; at hue 0 a null pointer skips it.
    const HueMatrix matrix(hue);
    auto& d = bitmap.Data();
    for (std::size_t i = 0; i + 3 < d.size(); i += 4) {
        if (d[i + 3] == 0) continue;  // invisible either way; keeps big transparent margins cheap
        const Rgba8 out =
            ApplyQuantised({d[i], d[i + 1], d[i + 2], d[i + 3]}, bright, greyscale, hue ? &matrix : nullptr);
        d[i] = out.r;
        d[i + 1] = out.g;
        d[i + 2] = out.b;
    }
}

}  // namespace bf
