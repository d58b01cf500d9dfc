#include "scenes/ShopArt.h"

#include <cmath>
#include <numbers>
#include <string>

#include "foundation/Profile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Bitmap.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Texture.h"
#include "scenes/ArtDraw.h"
#include "scenes/GameArt.h"
#include "scenes/GameTemplates.h"

namespace bf {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
using art::FillPolygon;
using art::Make;
using art::Polygon;
using art::Star;
using art::StrokePolygon;

// The same picture at another size: cells show the gun bigger than the match does.
Sprite Scaled(Sprite sprite, float pixelsPerUnit) {
    // The sprite comes in by value, so the caller's one keeps its scale. Fewer pixels to the unit
    // make a larger picture: 128 pixels span 1 unit at 128 but 1.6 units at 80.
    sprite.pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

// ---- guns

struct GunLook {
    // Becomes part of the sprite names, as in "GunPrism" and "MarkerPrism".
    const char* name;
    Color color;
    Color light;
    int sides;    // 0: a round ring
    int notches;  // spokes round the ring, so turning styles show
    // Selects the case in MarkerPicture; a value outside 0 to 6 gives the six-pointed burst.
    int marker;   // which aiming marker
    TypeMoving moving;
};

// The ring: a glow, the outline of the shape and its notches.
Sprite GunPicture(const GunLook& look) {
    // The y axis points up in these drawings, so an angle of kPi / 2 puts the first corner at the
    // top.
    Bitmap b(128, 128);
    const Vec2 c{64, 64};
    b.FillGlow(c, 40, 64, look.color.WithAlpha(0.3f));
    // A round ring is a 48-sided polygon of radius 44. Real polygons get corners at 48 because
    // their flat sides lie closer in: those of a hexagon are 41.6 from the centre.
    if (look.sides == 0) {
        StrokePolygon(b, Polygon(c, 44, 48, 0), 8, look.color);
    } else {
        StrokePolygon(b, Polygon(c, 48, look.sides, kPi / 2), 8, look.color);
    }
    // The spokes start at the top like the polygon's corners, so with equal counts they sit on the
    // corners: three of them stand at 90, 210 and 330 degrees. With zero notches the loop, and its
    // division, never runs.
    for (int i = 0; i < look.notches; ++i) {
        const float a = kPi / 2 + 2 * kPi * static_cast<float>(i) / static_cast<float>(look.notches);
        b.DrawLine({c.x + std::cos(a) * 50, c.y + std::sin(a) * 50},
                   {c.x + std::cos(a) * 61, c.y + std::sin(a) * 61}, 6, look.light);
    }
    return Make(std::move(b), std::string("Gun") + look.name, 128);
}

// The main shapes are white so the aim stays readable in any skin; the skin's own colours appear
// in the glow and the details.
Sprite MarkerPicture(const GunLook& look) {
    Bitmap b(64, 64);
    const Vec2 c{32, 32};
    b.FillGlow(c, 6, 28, look.light.WithAlpha(0.6f));
    switch (look.marker) {
        case 0:  // dot and four ticks
            b.FillCircle(c, 9, Color::White());
            for (int i = 0; i < 4; ++i) {
                // Ticks at 0, 90, 180 and 270 degrees, running from 14 to 24, which leaves a gap
                // of 5 pixels round the dot of radius 9.
                const float a = kPi / 2 * static_cast<float>(i);
                b.DrawLine({c.x + std::cos(a) * 14, c.y + std::sin(a) * 14},
                           {c.x + std::cos(a) * 24, c.y + std::sin(a) * 24}, 3, look.light);
            }
            break;
        case 1:  // a diamond
            FillPolygon(b, Polygon(c, 16, 4, kPi / 2), Color::White());
            // Painted over the white diamond, so the white remains as a rim.
            FillPolygon(b, Polygon(c, 8, 4, kPi / 2), look.color);
            break;
        case 2:  // a star
            FillPolygon(b, Star(c, 20, 8, 5, kPi / 2), Color::White());
            break;
        case 3:  // a ring round a dot
            StrokePolygon(b, Polygon(c, 16, 32, 0), 4, Color::White());
            b.FillCircle(c, 5, look.light);
            break;
        case 4:  // an upward triangle
            FillPolygon(b, Polygon(c, 18, 3, kPi / 2), Color::White());
            break;
        case 5:  // a plus
            b.DrawLine({c.x - 16, c.y}, {c.x + 16, c.y}, 7, Color::White());
            b.DrawLine({c.x, c.y - 16}, {c.x, c.y + 16}, 7, Color::White());
            break;
        case 6:  // a square with a hole
            // Starting at 45 degrees turns the four-sided polygon into an upright square, where
            // kPi / 2 gives a diamond. A corner radius of 17 makes sides of about 24 pixels. The
            // hole is paint in the skin's colour, not transparency.
            FillPolygon(b, Polygon(c, 17, 4, kPi / 4), Color::White());
            FillPolygon(b, Polygon(c, 8, 4, kPi / 4), look.color);
            break;
        default:  // a six-pointed burst
            FillPolygon(b, Star(c, 20, 10, 6, kPi / 2), Color::White());
            b.FillCircle(c, 5, look.color);
            break;
    }
    return Make(std::move(b), std::string("Marker") + look.name, 128);
}

// The row order is the order of the shop's items. Row 0 gives only its moving value, since Guns()
// takes that gun's pictures from GameArt.
constexpr GunLook kGuns[] = {
    {"Pulse", Color::Hex(0x30f0ff), Color::Hex(0xb8fbff), 0, 4, 0, TypeMoving::Normal},
    {"Prism", Color::Hex(0xff4fd8), Color::Hex(0xffc2f2), 3, 3, 1, TypeMoving::MovingRotate},
    {"Nova", Color::Hex(0xffc84a), Color::Hex(0xfff0b8), 5, 5, 2, TypeMoving::AutoRotate},
    {"Orbit", Color::Hex(0x5dffb0), Color::Hex(0xc8ffe4), 0, 8, 3, TypeMoving::PunchScale},
    {"Delta", Color::Hex(0xff6a3f), Color::Hex(0xffd0b8), 4, 4, 4, TypeMoving::Normal},
    {"Hexa", Color::Hex(0x8a7bff), Color::Hex(0xdcd6ff), 6, 6, 5, TypeMoving::MovingRotate},
    {"Cube", Color::Hex(0x3fa8ff), Color::Hex(0xc0e4ff), 4, 0, 6, TypeMoving::AutoRotate},
    {"Flare", Color::Hex(0xff3f6a), Color::Hex(0xffc0cf), 8, 8, 7, TypeMoving::PunchScale},
};

// ---- tiles

struct TileLook {
    const char* name;
    Color color;
    Color dark;
    Color light;
    // Selects the case in TilePicture; 0 falls to the default, the rounded square.
    int shape;
    // The hit burst.
    int count;
    // The top speed; TileEffect lets particles start at anything from 40% of it upwards.
    float speed;
    float size;
    // The longest life of a particle; the shortest is 60% of it.
    float lifetime;
    float gravity;
    // The limit in both directions, so particles turn either way.
    float spin;
    bool shards;
};

Sprite TilePicture(const TileLook& look) {
    Bitmap b(96, 96);
    const Vec2 c{48, 48};
    b.FillGlow(c, 18, 48, look.color.WithAlpha(0.75f));
    switch (look.shape) {
        case 1:  // a disc with a ring
            b.FillCircle(c, 28, look.color);
            b.FillCircle(c, 21, look.dark);
            b.FillCircle(c, 13, look.light);
            break;
        case 2:  // a diamond
            FillPolygon(b, Polygon(c, 32, 4, kPi / 2), look.color);
            FillPolygon(b, Polygon(c, 22, 4, kPi / 2), look.dark);
            FillPolygon(b, Polygon(c, 12, 4, kPi / 2), look.light);
            break;
        case 3:  // a hexagon
            FillPolygon(b, Polygon(c, 30, 6, 0), look.color);
            FillPolygon(b, Polygon(c, 21, 6, 0), look.dark);
            FillPolygon(b, Polygon(c, 11, 6, 0), look.light);
            break;
        case 4:  // a star
            FillPolygon(b, Star(c, 34, 15, 5, kPi / 2), look.color);
            FillPolygon(b, Star(c, 20, 9, 5, kPi / 2), look.light);
            break;
        case 5:  // a heart-like pair of lobes over a point
            b.FillCircle({36, 54}, 14, look.color);
            b.FillCircle({60, 54}, 14, look.color);
            FillPolygon(b, {{23, 50}, {73, 50}, {48, 18}}, look.color);
            b.FillCircle({48, 46}, 8, look.light);
            break;
        case 6:  // a ringed planet
            b.FillCircle(c, 20, look.color);
            b.DrawLine({14, 38}, {82, 58}, 6, look.light);
            b.FillCircle({40, 54}, 6, look.light.WithAlpha(0.8f));
            break;
        case 7:  // a cross of four squares
            for (const Vec2 d : {Vec2{-13, -13}, Vec2{13, -13}, Vec2{-13, 13}, Vec2{13, 13}})
                b.FillRoundedRect({c.x + d.x - 10, c.y + d.y - 10, 20, 20}, 5, look.color);
            b.FillRoundedRect({c.x - 6, c.y - 6, 12, 12}, 3, look.light);
            break;
        case 8:  // the colour-safe plain beat: a solid disc with a white core
            b.FillCircle(c, 30, Color::White());
            b.FillCircle(c, 25, look.color);
            b.FillCircle(c, 9, Color::White());
            break;
        default:  // the rounded square
            b.FillRoundedRect({20, 20, 56, 56}, 14, look.color);
            b.FillRoundedRect({26, 26, 44, 44}, 10, look.dark);
            b.FillRoundedRect({33, 33, 30, 30}, 7, look.light);
            b.FillCircle(c, 6, Color::White());
            break;
    }
    return Make(std::move(b), std::string("Tile") + look.name, 128);
}

// The lambda keeps its own copy of the look, because it runs later, when the template is used, and
// must not depend on the reference passed in. The index makes the template's name distinct, as in
// "TileHit3".
Template TileEffect(const TileLook& look, int index) {
    return {"TileHit" + std::to_string(index), [look](GameObject& go) {
                auto& burst = go.AddComponent<ParticleEmitter>();
                burst.SetSortingOrder(GameTemplates::kEffectOrder);
                burst.SetSprite(look.shards ? GameArt::Shard() : GameArt::Spark());
                auto& s = burst.GetSettings();
                s.burst = look.count;
                // With no continuous rate, the particles come from the single burst.
                s.rate = 0;
                // For the "Orb" row this gives speeds from 2.4 to 6 and, below, lifetimes from 0.3
                // to 0.5.
                s.speedMin = look.speed * 0.4f;
                s.speedMax = look.speed;
                s.sizeStart = look.size;
                s.sizeEnd = 0;
                s.lifetimeMin = look.lifetime * 0.6f;
                s.lifetimeMax = look.lifetime;
                s.drag = 2.5f;
                s.gravity = {0, look.gravity};
                s.spinMin = -look.spin;
                s.spinMax = look.spin;
                s.colorStart = look.light;
                s.colorEnd = look.color.WithAlpha(0);
                // Leaves room for the largest count in the table, 30; a row with more than 64
                // would need a higher limit.
                s.maxParticles = 64;
                // A flash of the tile's own colour under the sparks.
                GameObject& ring = go.GetScene().CreateObject("Ring", &go.GetTransform());
                // A second emitter on a child object, so it has its own settings and still moves
                // with the hit effect.
                auto& flash = ring.AddComponent<ParticleEmitter>();
                flash.SetSortingOrder(GameTemplates::kEffectOrder);
                flash.SetSprite(GameArt::Spark());
                auto& f = flash.GetSettings();
                // Four large, slow particles stay piled on one spot and read as a single flash.
                // They last at most 0.3, less than the longest-lived sparks of any row, so the
                // flash goes first.
                f.burst = 4;
                f.rate = 0;
                f.speedMin = 0.1f;
                f.speedMax = 0.4f;
                f.sizeStart = 0.75f;
                f.sizeEnd = 0.2f;
                f.lifetimeMin = 0.2f;
                f.lifetimeMax = 0.3f;
                f.colorStart = Color::White().WithAlpha(0.9f);
                f.colorEnd = look.color.WithAlpha(0);
                f.maxParticles = 8;
            }};
}

constexpr TileLook kTiles[] = {
    {"Neon", Color::Hex(0xff3fa8), Color::Hex(0x2a0820), Color::Hex(0xff8ccc), 0, 18, 5, 0.22f, 0.45f, 0, 0,
     false},
    {"Orb", Color::Hex(0x30f0ff), Color::Hex(0x06222a), Color::Hex(0xb8fbff), 1, 24, 6, 0.18f, 0.5f, 0, 0,
     false},
    {"Gem", Color::Hex(0x8a7bff), Color::Hex(0x140c38), Color::Hex(0xdcd6ff), 2, 14, 5.5f, 0.3f, 0.55f, -6,
     500, true},
    {"Comb", Color::Hex(0xffc84a), Color::Hex(0x2e2000), Color::Hex(0xfff0b8), 3, 20, 4, 0.26f, 0.6f, -9, 0,
     false},
    {"Star", Color::Hex(0xfff06a), Color::Hex(0x2e2a00), Color::Hex(0xffffff), 4, 30, 7, 0.16f, 0.4f, 0, 300,
     false},
    {"Heart", Color::Hex(0xff4f7a), Color::Hex(0x300010), Color::Hex(0xffc0cf), 5, 16, 3.5f, 0.3f, 0.7f, 4, 0,
     false},
    {"Planet", Color::Hex(0x5dffb0), Color::Hex(0x062a18), Color::Hex(0xc8ffe4), 6, 22, 5, 0.2f, 0.5f, 0, 200,
     true},
    {"Quad", Color::Hex(0xff8a3f), Color::Hex(0x301400), Color::Hex(0xffd0b8), 7, 12, 6, 0.34f, 0.45f, -4,
     600, true},
    // Blue, orange and white stay apart for the common colour-vision deficiencies; shapes carry the kinds.
    {"Clear", Color::Hex(0x2f7dff), Color::Hex(0x061a3a), Color::Hex(0xcfe2ff), 8, 18, 5, 0.22f, 0.45f, 0, 0,
     false},
};

// The profile owns this index from the start; it must stay the last tile so no stored index moves.
static_assert(std::size(kTiles) == Profile::m_tileColourSafe + 1);

constexpr Color kSafeOrange = Color::Hex(0xff9a1f);

// Held: a wide rounded bar with a stem up into its trail, in orange.
Sprite SafeHeldPicture() {
    Bitmap b(96, 96);
    b.FillGlow({48, 48}, 18, 48, kSafeOrange.WithAlpha(0.6f));
    b.FillRoundedRect({44, 48, 8, 46}, 4, Color::White());
    b.FillRoundedRect({10, 34, 76, 28}, 14, Color::White());
    b.FillRoundedRect({14, 38, 68, 20}, 10, kSafeOrange);
    return Make(std::move(b), "TileClearHeld", 128);
}

// Ringed: a white diamond with a dark notch cut into its top, so it differs from the disc even in grey.
Sprite SafeRingedPicture() {
    Bitmap b(96, 96);
    const Vec2 c{48, 48};
    b.FillGlow(c, 18, 48, Color::White().WithAlpha(0.5f));
    FillPolygon(b, Polygon(c, 36, 4, kPi / 2), Color::White());
    FillPolygon(b, Polygon(c, 22, 4, kPi / 2), Color::Hex(0x061a3a));
    FillPolygon(b, Polygon(c, 12, 4, kPi / 2), Color::White());
    b.FillRect({44, 60, 8, 26}, Color::Hex(0x061a3a));
    return Make(std::move(b), "TileClearRinged", 128);
}
}  // namespace

std::vector<ShopGunItem> ShopArt::Guns() {
    // Draws the pictures again on each call; callers that need them repeatedly should keep the
    // list, as SceneAssets::Guns() does.
    std::vector<ShopGunItem> guns;
    for (const GunLook& look : kGuns) {
        // The first gun is the match's own default picture.
        const bool first = guns.empty();
        const Sprite player = first ? GameArt::GunBorder() : GunPicture(look);
        const Sprite marker = first ? GameArt::GunCenter() : MarkerPicture(look);
        // The fields are filled by position and the first four are all sprites, so swapping two
        // would still compile. The enlarged copies come first, then the same pictures at the
        // match's scale.
        guns.push_back({Scaled(player, 80), Scaled(marker, 80), player, marker, look.moving});
    }
    return guns;
}

std::vector<ShopTileItem> ShopArt::Tiles() {
    std::vector<ShopTileItem> tiles;
    int index = 0;
    for (const TileLook& look : kTiles) {
        const Sprite icon = index == 0 ? GameArt::Tile() : TilePicture(look);
        tiles.push_back({icon, index == 0 ? GameTemplates::TileEffect() : TileEffect(look, index)});
        if (index == Profile::m_tileColourSafe) {
            tiles.back().held = SafeHeldPicture();
            tiles.back().ringed = SafeRingedPicture();
            tiles.back().fixedColours = true;
        }
        ++index;
    }
    return tiles;
}

// ---- cells

const Sprite& ShopArt::CellUnlocked() {
    static const Sprite s = [] {
        Bitmap b(64, 64);
        b.FillRoundedRect({2, 2, 60, 60}, 16, Color::White());
        b.FillRoundedRect({6, 6, 52, 52}, 13, Color::Hex(0xd8dcff));
        Sprite sprite = Make(std::move(b), "CellUnlocked", 100);
        // The corners' curves end 18 pixels from the edge, an inset of 2 plus a radius of 16. A
        // border of 20 keeps them whole in the unstretched corners when the cell is sliced to
        // another size.
        sprite.borderLeft = sprite.borderRight = sprite.borderTop = sprite.borderBottom = 20;
        return sprite;
    }();
    return s;
}

const Sprite& ShopArt::CellLocked() {
    static const Sprite s = [] {
        Bitmap b(64, 64);
        b.FillRoundedRect({2, 2, 60, 60}, 16, Color::Hex(0x7a80b0));
        b.FillRoundedRect({6, 6, 52, 52}, 13, Color::Hex(0x3a3e66));
        // Each stripe runs 64 across and 64 up. Starting at -64 lets the stripes cover the upper
        // left half too; from 0 they would fill only the lower right.
        for (int i = -64; i < 64; i += 10)
            b.DrawLine({static_cast<float>(i), 0}, {static_cast<float>(i) + 64, 64}, 2, Color::Hex(0x50568a));
        Sprite sprite = Make(std::move(b), "CellLocked", 100);
        sprite.borderLeft = sprite.borderRight = sprite.borderTop = sprite.borderBottom = 20;
        return sprite;
    }();
    return s;
}

const Sprite& ShopArt::Outline() {
    static const Sprite s = [] {
        Bitmap b(80, 80);
        b.FillRoundedRect({0, 0, 80, 80}, 22, Color::White().WithAlpha(0.35f));
        b.FillRoundedRect({4, 4, 72, 72}, 19, Color::White());
        b.FillRoundedRect({10, 10, 60, 60}, 15, Color::White().WithAlpha(0));
        // Cut the middle out: the rim alone stays.
        for (int y = 10; y < 70; ++y)
            for (int x = 10; x < 70; ++x) {
                // Distance from the pixel's centre to a core square reaching 15 each way from (40,
                // 40); anything within 15 of it lies in a rounded 60-pixel square. Pixel (10, 40)
                // gives 14.5 and 0, so 210.25 is below 225 and it is cleared. Pixel (10, 10) gives
                // 14.5 twice, 420.5, and stays as part of the rim.
                const float dx = std::max(0.0f, std::abs(x + 0.5f - 40) - 15),
                            dy = std::max(0.0f, std::abs(y + 0.5f - 40) - 15);
                if (dx * dx + dy * dy < 15 * 15) b.Set(x, y, {0, 0, 0, 0});
            }
        Sprite sprite = Make(std::move(b), "Outline", 100);
        // Wider than the outer corner radius of 22, so slicing does not stretch the curves.
        sprite.borderLeft = sprite.borderRight = sprite.borderTop = sprite.borderBottom = 26;
        return sprite;
    }();
    return s;
}

const Sprite& ShopArt::Tick() {
    static const Sprite s = [] {
        Bitmap b(48, 48);
        b.FillCircle({24, 24}, 22, Color::Hex(0x5dffb0));
        // Both strokes share the low point (21, 16), which joins them into one mark.
        b.DrawLine({13, 25}, {21, 16}, 6, Color::Hex(0x06281a));
        b.DrawLine({21, 16}, {36, 33}, 6, Color::Hex(0x06281a));
        return Make(std::move(b), "Tick", 100);
    }();
    return s;
}

const Sprite& ShopArt::Lock() {
    static const Sprite s = [] {
        Bitmap b(48, 56);
        // The shackle is a full ring spanning 23 to 45 in height. The body drawn next reaches up
        // to 32 and hides its lower part, so an arch remains.
        StrokePolygon(b, Polygon({24, 34}, 11, 24, 0), 5, Color::Hex(0xe0e4ff));
        b.FillRoundedRect({6, 4, 36, 28}, 6, Color::Hex(0xe0e4ff));
        b.FillCircle({24, 19}, 4, Color::Hex(0x3a3e66));
        return Make(std::move(b), "Lock", 100);
    }();
    return s;
}

const Sprite& ShopArt::Dice() {
    static const Sprite s = [] {
        Bitmap b(64, 64);
        b.FillRoundedRect({6, 6, 52, 52}, 12, Color::White());
        for (const Vec2 p : {Vec2{20, 44}, Vec2{32, 32}, Vec2{44, 20}, Vec2{44, 44}, Vec2{20, 20}})
            b.FillCircle(p, 5, Color::Hex(0x2a1450));
        return Make(std::move(b), "Dice", 100);
    }();
    return s;
}

const Sprite& ShopArt::Video() {
    static const Sprite s = [] {
        Bitmap b(64, 64);
        b.FillRoundedRect({4, 12, 56, 40}, 10, Color::White());
        // Points to the right. The mean of its corners is (31.3, 32), close to the body's centre
        // at (32, 32), so it looks centred.
        FillPolygon(b, {{26, 22}, {26, 42}, {42, 32}}, Color::Hex(0x2a1450));
        return Make(std::move(b), "Video", 100);
    }();
    return s;
}

}  // namespace bf
