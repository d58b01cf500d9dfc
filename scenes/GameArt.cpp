/*
 * Paints the game's pictures from simple shapes and computed gradients and hands each out as a
 * shared sprite. A GameArt method keeps its result in a function-local static: the first call
 * draws a Bitmap and passes it to Make with a name and the pixels per world unit, and later calls
 * return the same object, so the reference stays good until the program ends. The statics are
 * const, so a pivot or border has to be set before the lambda returns. Rows count upwards from y =
 * 0 at the bottom, and later shapes cover earlier ones, so the order of drawing matters.
 */
#include "scenes/GameArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/render/Bitmap.h"
#include "platform/render/Texture.h"
#include "scenes/ArtDraw.h"

namespace bf {

namespace {
using art::FillPolygon;
using art::Make;
using art::Ring;

// Inside GameArt's methods a plain Star means the member that returns the sprite, so the point
// generator in art is reached under this other name.
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner) {
    return art::Star(c, outer, inner);
}

// Both backgrounds come from here and differ only in their three colours. The size and the horizon
// are therefore the same in each, and one can replace the other on a renderer without moving the
// floor line.
Bitmap Field(Color bottom, Color top, Color grid) {
    const int w = 180, h = 320;
    Bitmap b(w, h);
    // Dividing by h - 1 instead of h lets the last row reach the top colour in full: row 0 blends
    // at 0 / 319 and row 319 at 319 / 319.
    for (int y = 0; y < h; ++y) {
        b.FillRect({0, static_cast<float>(y), static_cast<float>(w), 1},
                   Lerp(bottom, top, static_cast<float>(y) / (h - 1)));
    }
    // A floor grid under the gun line (two fifths up) and a faint horizon glow.
    const float horizon = h * 0.4f;
    // Each row lies at 0.7 of the height of the one before: from the horizon at 128 they fall to
    // 89.6, 62.7, 43.9 and so on, down to about 10.5.
    for (int i = 0; i < 8; ++i) {
        const float y = horizon * std::pow(0.7f, static_cast<float>(i));
        b.FillRect({0, y, static_cast<float>(w), 1}, grid);
    }
    // Eleven spokes fan out from the horizon, 14 pixels apart there and 48 apart at the bottom.
    // From i = 2 outwards they end beyond the side edges: 90 + 2 * 48 = 186 on a bitmap 180 wide.
    for (int i = -5; i <= 5; ++i)
        b.DrawLine({w / 2.0f + i * 14.0f, horizon}, {w / 2.0f + i * 48.0f, 0}, 1, grid);
    b.FillGlow({w / 2.0f, horizon}, 0, 150, Color::Hex(0x6a2cff, 0.22f));
    for (int i = 0; i < 40; ++i) {
        // A fixed scatter of small stars above the horizon.
        const float x = std::fmod(i * 73.1f, static_cast<float>(w));
        // The remainders wrap the steps into the sky, so the scatter looks random but is the same
        // on each run. For i = 3, x is 219.3 - 180 = 39.3 and y is 128 + 125.1 = 253.1, with the
        // larger radius because 3 divides by 3.
        const float y = horizon + std::fmod(i * 41.7f, h - horizon);
        b.FillCircle({x, y}, (i % 3 == 0) ? 1.2f : 0.7f, Color::Hex(0xd0d8ff, 0.5f));
    }
    return b;
}
}  // namespace

const Sprite& GameArt::BackgroundMenu() {
    // At 30 pixels per unit the 180 by 320 bitmap is 6 units wide and about 10.7 tall.
    static const Sprite s = Make(
        Field(Color::Hex(0x08061a), Color::Hex(0x1a0b33), Color::Hex(0x3a2a8a, 0.3f)), "BackgroundMenu", 30);
    return s;
}

const Sprite& GameArt::BackgroundInGame() {
    // The width of this sprite also sets the scale of the play field's frame in
    // BuildCameraAndField, so its proportions affect the camera fit as well as the picture.
    static const Sprite s =
        Make(Field(Color::Hex(0x040714), Color::Hex(0x0c1436), Color::Hex(0x2a4a9a, 0.35f)),
             "BackgroundInGame", 30);
    return s;
}

const Sprite& GameArt::Lane() {
    static const Sprite s = [] {
        const int w = 32, h = 64;
        Bitmap b(w, h);
        for (int x = 0; x < w; ++x) {
            // d runs from nearly 0 beside the middle to nearly 1 at the sides; the half pixel
            // measures from the column's centre, which keeps both halves equal. Columns 15 and 16
            // have d = 0.031 and get the extra 0.4 of the bright core, about 0.75 in all; column
            // 14, at 0.094, already misses the 0.07 limit.
            const float d = std::abs(x + 0.5f - w / 2.0f) / (w / 2.0f);
            const float glow = std::exp(-d * d * 10) * 0.35f + (d < 0.07f ? 0.4f : 0.0f);
            // Every row is alike, so the lane can be stretched to any length without a visible
            // change.
            b.FillRect({static_cast<float>(x), 0, 1, static_cast<float>(h)}, Color::White().WithAlpha(glow));
        }
        return Make(std::move(b), "Lane", 64);
    }();
    return s;
}

const Sprite& GameArt::GunLine() {
    static const Sprite s = [] {
        const int w = 64, h = 24;
        Bitmap b(w, h);
        for (int y = 0; y < h; ++y) {
            // The same falloff as in Lane, turned to run across the height: about 0.69 alpha in
            // the two middle rows and almost nothing in the outer ones. All columns match, so
            // BuildLanes can stretch the strip over the whole view.
            const float d = std::abs(y + 0.5f - h / 2.0f) / (h / 2.0f);
            b.FillRect({0, static_cast<float>(y), static_cast<float>(w), 1},
                       Color::White().WithAlpha(std::exp(-d * d * 9) * 0.7f));
        }
        return Make(std::move(b), "GunLine", 64);
    }();
    return s;
}

const Sprite& GameArt::Tile() {
    static const Sprite s = [] {
        Bitmap b(96, 96);
        const Vec2 c{48, 48};
        // The glow's 48 is half the bitmap's side, so the light reaches the edges without needing
        // a larger picture.
        b.FillGlow(c, 18, 48, Color::Hex(0xff2f9a, 0.75f));
        // Each square is centred on 48 and smaller than the last, so what stays visible of the
        // first is a rim of 6 pixels, from 20 to 26, around the dark square.
        b.FillRoundedRect({20, 20, 56, 56}, 14, Color::Hex(0xff3fa8));
        b.FillRoundedRect({26, 26, 44, 44}, 10, Color::Hex(0x2a0820));
        b.FillRoundedRect({33, 33, 30, 30}, 7, Color::Hex(0xff8ccc));
        b.FillCircle(c, 6, Color::White());
        return Make(std::move(b), "Tile", 128);
    }();
    return s;
}

const Sprite& GameArt::TileTriangle() {
    static const Sprite s = [] {
        Bitmap b(96, 96);
        // The glow and the dot sit at y = 44, the triangle's centroid (28 + 76 + 28) / 3, and not
        // at the bitmap's middle of 48.
        b.FillGlow({48, 44}, 16, 48, Color::Hex(0xff2f9a, 0.75f));
        const Color edge = Color::Hex(0xff3fa8);
        // Each side starts where the one before ends, so the thick strokes close the outline at
        // the corners.
        b.DrawLine({20, 28}, {48, 76}, 9, edge);
        b.DrawLine({48, 76}, {76, 28}, 9, edge);
        b.DrawLine({76, 28}, {20, 28}, 9, edge);
        b.FillCircle({48, 44}, 7, Color::White());
        return Make(std::move(b), "TileTriangle", 128);
    }();
    return s;
}

const Sprite& GameArt::TileHeld() {
    static const Sprite s = [] {
        Bitmap b(96, 96);
        const Vec2 c{48, 48};
        b.FillGlow(c, 20, 48, Color::Hex(0xffb02f, 0.8f));
        // Discs of falling radius make the rings: 28 over 22 leaves a bright band of 6 pixels, and
        // the dark disc shows as a band of 8 between 22 and 14.
        b.FillCircle(c, 28, Color::Hex(0xffc04a));
        b.FillCircle(c, 22, Color::Hex(0x2a1a06));
        b.FillCircle(c, 14, Color::Hex(0xffe0a0));
        b.FillCircle(c, 6, Color::White());
        return Make(std::move(b), "TileHeld", 128);
    }();
    return s;
}

const Sprite& GameArt::Trail() {
    static const Sprite s = [] {
        const int w = 32, h = 32;
        Bitmap b(w, h);
        for (int x = 0; x < w; ++x) {
            const float d = std::abs(x + 0.5f - w / 2.0f) / (w / 2.0f);
            // Alpha falls from about 0.8 in the middle to under 0.01 at the sides, and the rows
            // are all equal, so a long trail is this sprite scaled in height.
            b.FillRect({static_cast<float>(x), 0, 1, static_cast<float>(h)},
                       Color::Hex(0xffd070).WithAlpha(std::exp(-d * d * 5) * 0.8f));
        }
        Sprite sprite = Make(std::move(b), "Trail", 32);
        // With the pivot on the bottom edge a larger height scale moves just the upper end; a
        // centred pivot would push half of the added length below the beat.
        sprite.pivot = {0.5f, 0};  // grows upwards from the beat
        return sprite;
    }();
    return s;
}

const Sprite& GameArt::Marker() {
    static const Sprite s = [] {
        Bitmap b(128, 128);
        // At 128 pixels per unit the picture is exactly one unit across, so an object's scale is
        // the marker's size in world units.
        Ring(b, {64, 64}, 60, 7, Color::Hex(0x7dfcff));
        b.FillGlow({64, 64}, 50, 64, Color::Hex(0x7dfcff, 0.25f));
        return Make(std::move(b), "Marker", 128);
    }();
    return s;
}

const Sprite& GameArt::GunBorder() {
    static const Sprite s = [] {
        Bitmap b(128, 128);
        const Vec2 c{64, 64};
        b.FillGlow(c, 40, 64, Color::Hex(0x18e0ff, 0.3f));
        Ring(b, c, 46, 8, Color::Hex(0x30f0ff));
        // Four notches, so turning and spinning styles can be seen.
        for (int i = 0; i < 4; ++i) {
            // Quarter turns: i = 1 gives 90 degrees and a notch from (64, 112) to (64, 124), which
            // crosses the ring's outer part and sticks out past it.
            const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 2;
            b.DrawLine({c.x + std::cos(a) * 48, c.y + std::sin(a) * 48},
                       {c.x + std::cos(a) * 60, c.y + std::sin(a) * 60}, 6, Color::Hex(0xb8fbff));
        }
        return Make(std::move(b), "GunBorder", 128);
    }();
    return s;
}

const Sprite& GameArt::GunCenter() {
    static const Sprite s = [] {
        Bitmap b(64, 64);
        b.FillGlow({32, 32}, 6, 28, Color::Hex(0x8ff6ff, 0.6f));
        b.FillCircle({32, 32}, 9, Color::White());
        // The ticks mirror each other about 32, ending 12 pixels from it (20 and 44), which leaves
        // a gap around the white dot of radius 9. At 128 pixels per unit this picture is half as
        // wide as GunBorder.
        b.DrawLine({32, 8}, {32, 20}, 3, Color::Hex(0xb8fbff));
        b.DrawLine({32, 44}, {32, 56}, 3, Color::Hex(0xb8fbff));
        b.DrawLine({8, 32}, {20, 32}, 3, Color::Hex(0xb8fbff));
        b.DrawLine({44, 32}, {56, 32}, 3, Color::Hex(0xb8fbff));
        return Make(std::move(b), "GunCenter", 128);
    }();
    return s;
}

const Sprite& GameArt::Coin() {
    static const Sprite s = [] {
        Bitmap b(64, 64);
        b.FillGlow({32, 32}, 14, 32, Color::Hex(0xffd84a, 0.6f));
        b.FillCircle({32, 32}, 18, Color::Hex(0xffc21a));
        b.FillCircle({32, 32}, 13, Color::Hex(0xffe680));
        b.FillRect({29, 22, 6, 20}, Color::Hex(0xc78a00));
        return Make(std::move(b), "Coin", 64);
    }();
    return s;
}

const Sprite& GameArt::PreReward() {
    static const Sprite s = [] {
        Bitmap b(96, 96);
        b.FillGlow({48, 48}, 16, 48, Color::Hex(0x5dffb0, 0.6f));
        const Color c = Color::Hex(0x5dffb0);
        // The corners lie 36 pixels from the centre along the axes, a square standing on its
        // point, and each stroke begins at the end of the previous one.
        b.DrawLine({48, 12}, {84, 48}, 8, c);
        b.DrawLine({84, 48}, {48, 84}, 8, c);
        b.DrawLine({48, 84}, {12, 48}, 8, c);
        b.DrawLine({12, 48}, {48, 12}, 8, c);
        b.FillCircle({48, 48}, 10, Color::White());
        return Make(std::move(b), "PreReward", 96);
    }();
    return s;
}

const Sprite& GameArt::Spark() {
    static const Sprite s = [] {
        Bitmap b(32, 32);
        // White, so that emitters can give it their own colour: bluish under the gun and warm
        // yellow at the muzzle.
        b.FillGlow({16, 16}, 2, 16, Color::White());
        return Make(std::move(b), "Spark", 100);
    }();
    return s;
}

const Sprite& GameArt::Shard() {
    static const Sprite s = [] {
        Bitmap b(24, 48);
        b.DrawLine({6, 4}, {18, 44}, 5, Color::Hex(0xdff6ff, 0.9f));
        return Make(std::move(b), "Shard", 100);
    }();
    return s;
}

const Sprite& GameArt::BrokenGlass() {
    static const Sprite s = [] {
        Bitmap b(256, 256);
        const Vec2 c{128, 128};
        b.FillGlow(c, 0, 90, Color::Hex(0xff3050, 0.35f));
        const Color crack = Color::Hex(0xf0f8ff, 0.85f);
        for (int i = 0; i < 9; ++i) {
            // A step of 0.698 is close to a full turn divided by nine, so the cracks spread evenly
            // around the centre.
            const float a = static_cast<float>(i) * 0.698f + 0.2f;
            // The length cycles through 70, 92 and 114 pixels, which breaks the regularity and
            // still ends short of the edge at 128.
            const float r1 = 70 + static_cast<float>(i % 3) * 22;
            const Vec2 mid{c.x + std::cos(a) * r1 * 0.5f, c.y + std::sin(a) * r1 * 0.5f};
            b.DrawLine(c, mid, 3, crack);
            // The outer half aims 0.15 radians further round than the inner half, which puts a
            // kink at mid, and its thinner stroke tapers the crack. For i = 4 the kink lies 46
            // pixels out and the tip 92.
            b.DrawLine(mid, {c.x + std::cos(a + 0.15f) * r1, c.y + std::sin(a + 0.15f) * r1}, 2, crack);
        }
        Ring(b, c, 40, 2, crack);
        return Make(std::move(b), "BrokenGlass", 100);
    }();
    return s;
}

const Sprite& GameArt::Hand() {
    static const Sprite s = [] {
        Bitmap b(200, 160);
        // The gun: a barrel pointing up-left towards the field, a body and a magazine.
        const Color metal = Color::Hex(0x3a4660), edge = Color::Hex(0x8fa6d8);
        b.DrawLine({40, 140}, {120, 70}, 18, metal);
        // The narrow stroke repeats the barrel's end points, so it runs along its middle as a
        // highlight.
        b.DrawLine({40, 140}, {120, 70}, 4, edge);
        b.FillRoundedRect({100, 40, 70, 50}, 10, metal);
        b.FillRoundedRect({120, 8, 26, 40}, 6, Color::Hex(0x2a3248));
        // The hand around the grip.
        b.FillRoundedRect({130, 20, 62, 46}, 20, Color::Hex(0xc98e6a));
        b.FillRoundedRect({126, 50, 30, 18}, 8, Color::Hex(0xb57a58));
        b.FillGlow({40, 140}, 2, 18, Color::Hex(0x30f0ff, 0.5f));
        Sprite sprite = Make(std::move(b), "Hand", 100);
        // The pivot falls on pixel (160, 32). From there the barrel's tip at (40, 140) is (-1.2,
        // 1.08) units away, which is where BuildHandGun places its muzzle offset; moving the pivot
        // or the barrel means changing that offset too.
        sprite.pivot = {0.8f, 0.2f};  // turns about the wrist
        return sprite;
    }();
    return s;
}

const Sprite& GameArt::Casing() {
    static const Sprite s = [] {
        Bitmap b(16, 32);
        b.FillRoundedRect({3, 2, 10, 28}, 3, Color::Hex(0xd8a030));
        b.FillRect({3, 24, 10, 3}, Color::Hex(0x9a6a10));
        return Make(std::move(b), "Casing", 100);
    }();
    return s;
}

const Sprite& GameArt::Flash() {
    static const Sprite s = [] {
        Bitmap b(96, 96);
        // BuildHandGun uses this picture twice, for the brief muzzle particles and for the larger
        // additive light behind the hand, so a change here shows in both.
        b.FillGlow({48, 48}, 6, 48, Color::Hex(0xfff0a0, 0.9f));
        b.FillCircle({48, 48}, 8, Color::White());
        return Make(std::move(b), "Flash", 100);
    }();
    return s;
}

const Sprite& GameArt::Panel() {
    static const Sprite s = [] {
        // Two masks and a result: only the alpha of outer and inner is read, as the share of each
        // pixel that the shape covers.
        Bitmap outer(96, 96), inner(96, 96), b(96, 96);
        outer.FillRoundedRect({0, 0, 96, 96}, 30, Color::White());
        // Inset by 4 with a radius smaller by 4, so both corner arcs share one centre and the rim
        // keeps its width around the bend.
        inner.FillRoundedRect({4, 4, 88, 88}, 26, Color::White());
        for (int y = 0; y < 96; ++y) {
            for (int x = 0; x < 96; ++x) {
                const float body = inner.At(x, y).a / 255.0f;
                // The rim is what the outer shape covers and the inner does not: 1 at (2, 48), 0
                // in the middle, and a fraction on the smoothed edges, where the two parts join
                // without a gap.
                const float rim = std::max(0.0f, outer.At(x, y).a / 255.0f - body);
                // Set replaces the pixel, so it has to come before Blend, which lays the white rim
                // over the dark body.
                b.Set(x, y, Rgba8::From(Color(0.07f, 0.07f, 0.15f, body * 0.88f)));
                b.Blend(x, y, Color::White().WithAlpha(rim));
            }
        }
        Sprite sprite = Make(std::move(b), "Panel", 100);
        // The fixed border of 34 pixels encloses the whole corner radius of 30, so stretching
        // touches just the straight parts, the 28 pixels left in the middle.
        sprite.borderLeft = sprite.borderRight = sprite.borderTop = sprite.borderBottom = 34;
        return sprite;
    }();
    return s;
}

const Sprite& GameArt::Heart() {
    static const Sprite s = [] {
        Bitmap b(64, 64);
        const Color red = Color::Hex(0xff3f6a);
        b.FillCircle({22, 40}, 14, red);
        b.FillCircle({42, 40}, 14, red);
        b.DrawLine({10, 34}, {32, 10}, 12, red);
        b.DrawLine({54, 34}, {32, 10}, 12, red);
        // Fills the middle between the two lobes and the strokes that meet at the lower tip. All
        // parts are the same opaque red, so their overlaps do not show.
        b.FillRect({20, 26, 24, 14}, red);
        return Make(std::move(b), "Heart", 64);
    }();
    return s;
}

const Sprite& GameArt::HudLine() {
    static const Sprite s = [] {
        const int w = 64, h = 16;
        Bitmap b(w, h);
        for (int y = 0; y < h; ++y) {
            const float d = std::abs(y + 0.5f - h / 2.0f) / (h / 2.0f);
            // The core covers rows 6 to 9, where d is at most 0.1875. The two terms peak at 0.6
            // and 0.4, so their sum cannot pass 1.
            const float a = std::exp(-d * d * 6) * 0.6f + (d < 0.2f ? 0.4f : 0.0f);
            b.FillRect({0, static_cast<float>(y), static_cast<float>(w), 1}, Color::White().WithAlpha(a));
        }
        return Make(std::move(b), "HudLine", 64);
    }();
    return s;
}

const Sprite& GameArt::MissVignette() {
    static const Sprite s = [] {
        const int w = 90, h = 160;
        Bitmap b(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Distance to the nearest edge, as a fraction of the shorter half-size.
                const float dx = std::min(x + 0.5f, w - x - 0.5f) / (w / 2.0f);
                // Divided by half the width as well, not by half the height, so the band is
                // equally thick in pixels on all four sides.
                const float dy = std::min(y + 0.5f, h - y - 0.5f) / (w / 2.0f);
                const float edge = std::min(dx, dy);
                // The red ends where edge reaches 0.55, about 25 pixels in. The clamp has to come
                // before the square: in the middle 1 - 0.989 / 0.55 is -0.8, which squared would
                // give an alpha of about 0.54 instead of a clear centre.
                const float a = std::pow(std::max(0.0f, 1 - edge / 0.55f), 2.0f) * 0.85f;
                b.Set(x, y, Rgba8::From(Color::Hex(0xff1f4a, a)));
            }
        }
        return Make(std::move(b), "MissVignette", 100);
    }();
    return s;
}

const Sprite& GameArt::Star() {
    static const Sprite s = [] {
        Bitmap b(96, 96);
        const Vec2 c{48, 46};
        b.FillGlow(c, 10, 48, Color::White().WithAlpha(0.45f));
        FillPolygon(b, StarPoints(c, 38, 16), Color::White());
        FillPolygon(b, StarPoints({c.x, c.y + 2}, 24, 10), Color::White().WithAlpha(0.5f));
        return Make(std::move(b), "Star", 100);
    }();
    return s;
}

const Sprite& GameArt::SpeedUpBanner() {
    static const Sprite s = [] {
        const int w = 320, h = 64;
        Bitmap b(w, h);
        const float slant = 20;
        for (int i = 0; i < 3; ++i) {
            // A soft halo under the stripe, widening outward.
            const float g = 6.0f - static_cast<float>(i) * 2;
            // With g at 6, 4 and 2 the layers add up towards the stripe. They overreach the bitmap
            // above and below, so the widening is seen at the slanted ends.
            FillPolygon(b, {{slant - g, -g}, {w + g, -g}, {w - slant + g, h + g}, {-g, h + g}},
                        Color::White().WithAlpha(0.12f));
        }
        FillPolygon(b, {{slant + 6, 6}, {w - 6.0f, 6}, {w - slant - 6, h - 6.0f}, {6, h - 6.0f}},
                    Color::White().WithAlpha(0.85f));
        // Inset by 12 against the 6 of the light plate before it, which leaves that plate visible
        // as a frame.
        FillPolygon(b, {{slant + 12, 12}, {w - 12.0f, 12}, {w - slant - 12, h - 12.0f}, {12, h - 12.0f}},
                    Color(0.2f, 0.2f, 0.3f, 0.9f));
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < 3; ++i) {
                // The left chevrons start at x = 34, 48 and 62 and the right ones at 250, 264 and
                // 278. Both groups point right and leave the stretch from 72 to 250 free.
                const float x = side == 0 ? 34.0f + 14.0f * static_cast<float>(i)
                                          : w - 70.0f + 14.0f * static_cast<float>(i);
                b.DrawLine({x, 20}, {x + 10, h / 2.0f}, 4, Color::White());
                b.DrawLine({x + 10, h / 2.0f}, {x, h - 20.0f}, 4, Color::White());
            }
        }
        return Make(std::move(b), "SpeedUpBanner", 100);
    }();
    return s;
}

const Sprite& GameArt::HandPointer() {
    static const Sprite s = [] {
        Bitmap b(96, 128);
        b.FillGlow({48, 100}, 4, 26, Color::White().WithAlpha(0.5f));  // the fingertip's touch
        const Color skin = Color::White();
        // The parts share one white and overlap, so they merge into a single silhouette; the nail
        // alone stands out by its colour.
        b.FillRoundedRect({38, 48, 20, 62}, 10, skin);  // the pointing finger
        b.FillRoundedRect({22, 10, 56, 52}, 16, skin);  // the palm
        b.FillRoundedRect({56, 36, 16, 24}, 8, skin);   // folded fingers
        b.FillRoundedRect({66, 30, 14, 22}, 7, skin);
        b.DrawLine({24, 44}, {12, 62}, 13, skin);                              // the thumb
        b.FillRoundedRect({42, 92, 12, 12}, 5, Color(0.75f, 0.8f, 0.95f, 1));  // the nail
        return Make(std::move(b), "HandPointer", 100);
    }();
    return s;
}

const Sprite& GameArt::GiftBox() {
    static const Sprite s = [] {
        Bitmap b(128, 128);
        const Vec2 c{64, 58};
        b.FillGlow(c, 20, 64, Color::Hex(0xff4fd8, 0.45f));
        b.FillRoundedRect({22, 14, 84, 62}, 8, Color::Hex(0xff4fd8));  // the box
        // The lid starts at y = 72 while the box ends at 76, an overlap that leaves no seam
        // between them.
        b.FillRoundedRect({16, 72, 96, 22}, 6, Color::Hex(0xff7fe4));  // the lid
        b.FillRect({56, 14, 16, 80}, Color::Hex(0xffc84a));            // the ribbon
        b.FillRect({16, 78, 96, 8}, Color::Hex(0xffc84a, 0.6f));
        Ring(b, {48, 104}, 14, 6, Color::Hex(0xffc84a));  // the bow
        Ring(b, {80, 104}, 14, 6, Color::Hex(0xffc84a));
        // The knot comes after both rings and covers the place between them, at x = 64, where they
        // meet above the ribbon.
        b.FillCircle({64, 96}, 8, Color::Hex(0xffe08a));
        return Make(std::move(b), "GiftBox", 100);
    }();
    return s;
}

const Sprite& GameArt::Gear() {
    static const Sprite s = [] {
        Bitmap b(96, 96);
        const Vec2 c{48, 48};
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
            b.DrawLine({c.x + std::cos(a) * 22, c.y + std::sin(a) * 22},
                       {c.x + std::cos(a) * 40, c.y + std::sin(a) * 40}, 13, Color::White());
        }
        // Drawn over the inner ends of the eight teeth, which stand 45 degrees apart, the ring
        // joins them into one body. Nothing fills the centre, so the hole stays transparent.
        Ring(b, c, 32, 14, Color::White());
        return Make(std::move(b), "Gear", 100);
    }();
    return s;
}

}  // namespace bf
