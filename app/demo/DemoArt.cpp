/*
 * Paints each sprite into a bitmap on first use and hands out the same one afterwards. Every
 * getter holds its sprite in a function-level static filled by a lambda, so the references stay
 * valid until the program exits. Coordinates have y growing upward, and the last argument to Make
 * sets the world size: pixels divided by pixels per unit.
 */
#include "app/demo/DemoArt.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Bitmap.h"
#include "platform/render/Texture.h"

namespace bf {

namespace {
Sprite Make(Bitmap bitmap, const char* name, float pixelsPerUnit) {
    return Sprite::FromTexture(Texture::FromBitmap(std::move(bitmap)), name, pixelsPerUnit);
}
}  // namespace

const Sprite& DemoArt::Background() {
    static const Sprite sprite = [] {
        const int w = 270, h = 480;
        Bitmap b(w, h);
        const Color bottom = Color::Hex(0x06071a), top = Color::Hex(0x150a2e);
        for (int y = 0; y < h; ++y) {
            // Dividing by h - 1 makes the ends exact: row 0 is the bottom colour and row 479 the
            // top one.
            const Color row = Lerp(bottom, top, static_cast<float>(y) / (h - 1));
            b.FillRect({0, static_cast<float>(y), static_cast<float>(w), 1}, row);
        }
        // A receding floor grid under the gun line, faint enough to stay behind the lanes.
        for (int i = 0; i < 9; ++i) {
            // Each line sits at 72% of the height of the one before: 192, about 138, about 100,
            // and so on down to about 14.
            const float y = 192 * std::pow(0.72f, static_cast<float>(i));
            b.FillRect({0, y, static_cast<float>(w), 1}, Color::Hex(0x3a2a8a, 0.35f));
        }
        for (int i = -6; i <= 6; ++i) {
            // The lines fan out from 18 pixels apart at height 192 to 60 apart at the bottom. For
            // i = 6 the line runs from x = 243 to x = 495, beyond the 270-pixel width, so drawing
            // has to clip.
            b.DrawLine({w / 2.0f + i * 18.0f, 192}, {w / 2.0f + i * 60.0f, 0}, 1, Color::Hex(0x3a2a8a, 0.3f));
        }
        // DemoScene places the sprite by this height, as 192 of 480. Changing either number here
        // means changing it there.
        b.FillGlow({w / 2.0f, 192}, 0, 200, Color::Hex(0x5a2ccf, 0.25f));
        // 270 pixels at 27 per unit give the width of 10 units.
        return Make(std::move(b), "Background", 27);
    }();
    return sprite;
}

const Sprite& DemoArt::Lane() {
    static const Sprite sprite = [] {
        const int w = 48, h = 64;
        Bitmap b(w, h);
        for (int x = 0; x < w; ++x) {
            // Measured from the pixel's centre: near 0 in the middle and near 1 at the sides. The
            // half pixel keeps both halves equal, so columns 23 and 24 both give about 0.02.
            const float d = std::abs(x + 0.5f - w / 2.0f) / (w / 2.0f);
            // A soft bell curve plus a hard core. Only columns 23 and 24 fall under 0.06, and they
            // reach almost full opacity.
            const float glow = std::exp(-d * d * 9) * 0.45f + (d < 0.06f ? 0.55f : 0.0f);
            b.FillRect({static_cast<float>(x), 0, 1, static_cast<float>(h)}, Color::White().WithAlpha(glow));
        }
        return Make(std::move(b), "Lane", 64);
    }();
    return sprite;
}

const Sprite& DemoArt::Beat() {
    static const Sprite sprite = [] {
        Bitmap b(128, 128);
        const Vec2 c{64, 64};
        // Painted from the largest shape to the smallest, each covering the middle of the one
        // before. The dark disc of radius 24 over the one of 30 leaves a ring 6 pixels wide.
        b.FillGlow(c, 24, 64, Color::Hex(0xff2fd0, 0.9f));
        b.FillCircle(c, 30, Color::Hex(0xff3fd6));
        b.FillCircle(c, 24, Color::Hex(0x2a0830));
        b.FillCircle(c, 16, Color::Hex(0xff8ae8));
        b.FillCircle(c, 8, Color::Hex(0xffffff));
        return Make(std::move(b), "Beat", 128);
    }();
    return sprite;
}

const Sprite& DemoArt::Gun() {
    static const Sprite sprite = [] {
        Bitmap b(160, 128);
        b.FillGlow({80, 52}, 10, 70, Color::Hex(0x18e0ff, 0.35f));
        const Color neon = Color::Hex(0x30f0ff);
        b.DrawLine({22, 28}, {80, 104}, 12, neon);
        b.DrawLine({80, 104}, {138, 28}, 12, neon);
        b.DrawLine({48, 28}, {80, 70}, 8, Color::Hex(0xb8fbff));
        b.DrawLine({80, 70}, {112, 28}, 8, Color::Hex(0xb8fbff));
        b.FillCircle({80, 104}, 9, Color::White());
        return Make(std::move(b), "Gun", 100);
    }();
    return sprite;
}

const Sprite& DemoArt::GunLine() {
    static const Sprite sprite = [] {
        const int w = 64, h = 32;
        Bitmap b(w, h);
        for (int y = 0; y < h; ++y) {
            const float d = std::abs(y + 0.5f - h / 2.0f) / (h / 2.0f);
            // Same profile as the lane, turned on its side: the core is the two rows 15 and 16.
            const float glow = std::exp(-d * d * 10) * 0.6f + (d < 0.08f ? 0.4f : 0.0f);
            b.FillRect({0, static_cast<float>(y), static_cast<float>(w), 1}, Color::White().WithAlpha(glow));
        }
        return Make(std::move(b), "GunLine", 64);
    }();
    return sprite;
}

const Sprite& DemoArt::Panel() {
    static const Sprite sprite = [] {
        // Rim and body from two coverage masks, so the body stays see-through and the rim stays bright.
        Bitmap outer(96, 96), inner(96, 96), b(96, 96);
        outer.FillRoundedRect({0, 0, 96, 96}, 32, Color::White());
        inner.FillRoundedRect({4, 4, 88, 88}, 28, Color::White());
        for (int y = 0; y < 96; ++y) {
            for (int x = 0; x < 96; ++x) {
                const float body = inner.At(x, y).a / 255.0f;
                // What the outer shape covers and the inner does not: 1 in the 4-pixel border, 0
                // in the body. The lower bound keeps edge pixels from going negative.
                const float rim = std::max(0.0f, outer.At(x, y).a / 255.0f - body);
                // Set replaces the pixel, so it must come before the rim is blended over it.
                b.Set(x, y, Rgba8::From(Color(0.08f, 0.08f, 0.16f, body * 0.85f)));
                b.Blend(x, y, Color::White().WithAlpha(rim));
            }
        }
        Sprite s = Make(std::move(b), "Panel", 100);
        // The fixed border of 36 exceeds the corner radius of 32, so corners keep their shape when
        // the panel is stretched; only the middle 24 pixels give way.
        s.borderLeft = s.borderRight = s.borderTop = s.borderBottom = 36;
        return s;
    }();
    return sprite;
}

}  // namespace bf
