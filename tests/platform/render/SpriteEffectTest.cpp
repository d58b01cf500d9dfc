#include <gtest/gtest.h>

#include "platform/render/SpriteEffect.h"
#include "platform/render/Texture.h"

namespace bf {
namespace {

Bitmap Sample() {
    Bitmap b(2, 2);
    b.Set(0, 0, {255, 0, 0, 255});
    b.Set(1, 0, {0, 255, 0, 128});
    b.Set(0, 1, {0, 0, 255, 255});
    b.Set(1, 1, {10, 20, 30, 0});
    return b;
}

TEST(SpriteEffect, GreyscaleUsesLumaAndKeepsAlpha) {
    Bitmap b = Sample();
    b.Set(1, 1, {10, 20, 30, 255});
    SpriteEffect{.greyscale = true}.Apply(b);
    // Rec. 601: 0.299 R + 0.587 G + 0.114 B.
    EXPECT_EQ(b.At(0, 0), (Rgba8{76, 76, 76, 255}));
    EXPECT_EQ(b.At(1, 0), (Rgba8{150, 150, 150, 128}));
    EXPECT_EQ(b.At(0, 1), (Rgba8{29, 29, 29, 255}));
    EXPECT_EQ(b.At(1, 1), (Rgba8{18, 18, 18, 255}));
}

TEST(SpriteEffect, HueAndBrightness) {
    // A full turn and no shift change nothing; greys stay grey under any hue shift.
    for (float hue : {0.0f, 360.0f, -720.0f}) EXPECT_TRUE((SpriteEffect{.hueShift = hue}.IsIdentity()));
    const Rgba8 grey{100, 100, 100, 255};
    const Rgba8 shiftedGrey = SpriteEffect{.hueShift = 137}.Apply(grey);
    EXPECT_NEAR(shiftedGrey.r, 100, 1);
    EXPECT_NEAR(shiftedGrey.g, 100, 1);
    EXPECT_NEAR(shiftedGrey.b, 100, 1);

    // A third of a turn moves red's energy to green.
    const Rgba8 red = SpriteEffect{.hueShift = 120}.Apply(Rgba8{255, 0, 0, 255});
    EXPECT_GT(red.g, red.r);
    EXPECT_GT(red.g, red.b);

    // Brightness scales and saturates; alpha is untouched.
    EXPECT_EQ((SpriteEffect{.brightness = 1.1f}.Apply(Rgba8{100, 240, 0, 77})), (Rgba8{110, 255, 0, 77}));
    EXPECT_EQ((SpriteEffect{.brightness = 0.5f}.Apply(Rgba8{100, 240, 1, 77})), (Rgba8{50, 120, 1, 77}));
}

TEST(SpriteEffect, KeysAreQuantised) {
    EXPECT_EQ((SpriteEffect{.hueShift = 10.2f}.Key()), (SpriteEffect{.hueShift = 9.8f}.Key()));
    EXPECT_EQ((SpriteEffect{.hueShift = 370}.Key()), (SpriteEffect{.hueShift = 10}.Key()));
    EXPECT_EQ((SpriteEffect{.hueShift = -90}.Key()), (SpriteEffect{.hueShift = 270}.Key()));
    EXPECT_NE((SpriteEffect{.hueShift = 10}.Key()), (SpriteEffect{.hueShift = 11}.Key()));
    EXPECT_NE((SpriteEffect{.brightness = 1.1f}.Key()), (SpriteEffect{.brightness = 1}.Key()));
    EXPECT_NE((SpriteEffect{.greyscale = true}.Key()), SpriteEffect{}.Key());
}

TEST(TextureVariant, CachedPerKeyAndComputedOnce) {
    auto texture = Texture::FromBitmap(Sample());
    EXPECT_EQ(texture->Variant({}).get(), texture.get());  // identity: the texture itself

    auto grey = texture->Variant({.greyscale = true});
    EXPECT_EQ(texture->Variant({.greyscale = true}), grey);
    EXPECT_EQ(grey->Pixels().At(0, 0), (Rgba8{76, 76, 76, 255}));
    EXPECT_EQ(texture->Pixels().At(0, 0), (Rgba8{255, 0, 0, 255}));  // the source is left alone

    auto hue = texture->Variant({.hueShift = 185});
    EXPECT_EQ(texture->Variant({.hueShift = 185.3f}), hue);
    EXPECT_NE(hue, grey);
    EXPECT_EQ(texture->VariantCount(), 2u);

    // New pixels drop the variants made from the old ones.
    const auto version = texture->Version();
    Bitmap white(2, 2, {255, 255, 255, 255});
    texture->Update(white);
    EXPECT_NE(texture->Version(), version);
    EXPECT_EQ(texture->VariantCount(), 0u);
    EXPECT_EQ(texture->Variant({.greyscale = true})->Pixels().At(0, 0), (Rgba8{255, 255, 255, 255}));
}

TEST(TextureVariant, CacheIsBoundedLeastRecentlyUsedFirst) {
    auto texture = Texture::FromBitmap(Sample());
    auto first = texture->Variant({.hueShift = 1});
    for (int hue = 2; hue < 2 + static_cast<int>(Texture::kMaxVariants) + 10; ++hue) {
        texture->Variant({.hueShift = static_cast<float>(hue)});
        texture->Variant({.hueShift = 1});  // keeps the first one recent
    }
    EXPECT_EQ(texture->VariantCount(), Texture::kMaxVariants);
    EXPECT_EQ(texture->Variant({.hueShift = 1}), first);
    // A variant handed out stays valid after eviction.
    auto evicted = texture->Variant({.hueShift = 2});
    EXPECT_EQ(evicted->Width(), 2);
}

TEST(TextureVariant, AllTexturesShareOneBudgetInBytesLeastRecentlyUsedFirst) {
    constexpr int kSide = 1024;  // 4 MiB a copy: seven go over the budget
    constexpr std::size_t kCopy = std::size_t{kSide} * kSide * 4;
    auto a = Texture::FromBitmap(Sample());
    auto b = Texture::FromBitmap(Sample());
    const auto recent = a->Scaled({}, kSide, kSide);
    for (int i = 1; i <= 6; ++i) {
        a->Scaled({}, kSide, kSide + i);
        a->Scaled({}, kSide, kSide);  // keeps the first one recent
    }
    EXPECT_LE(Texture::VariantBytes(), Texture::kVariantBudgetBytes);
    EXPECT_EQ(a->Scaled({}, kSide, kSide), recent);
    const std::size_t held = a->VariantCount();
    b->Scaled({}, kSide, kSide);  // another texture's copy takes the oldest of a's place
    EXPECT_EQ(a->VariantCount(), held - 1);
    EXPECT_EQ(a->Scaled({}, kSide, kSide), recent);
    a.reset();  // a texture that goes hands its bytes back
    EXPECT_EQ(Texture::VariantBytes(), kCopy);
}

TEST(TextureVariant, ShineMaskFollowsAlphaInsideTheBand) {
    Bitmap b(64, 8, {200, 10, 10, 255});
    for (int y = 0; y < 8; ++y) b.Set(40, y, {0, 0, 0, 0});
    auto texture = Texture::FromBitmap(b);
    auto mask = texture->ShineMask({}, 0.625f, 0.25f);  // centred on x = 40
    EXPECT_EQ(mask, texture->ShineMask({}, 0.626f, 0.25f));
    EXPECT_EQ(mask->Pixels().At(40, 4).a, 0);    // transparent source stays dark
    EXPECT_GT(mask->Pixels().At(38, 4).a, 200);  // near the band centre: almost full
    EXPECT_EQ(mask->Pixels().At(38, 4).r, 255);  // white light, tinted at draw time
    EXPECT_EQ(mask->Pixels().At(5, 4).a, 0);     // outside the band
}

}  // namespace
}  // namespace bf

namespace bf {
namespace {

TEST(TextureVariant, ScaledCopiesStayInTheirRegionAndKeepEdgeColour) {
    // Left half: an opaque red pixel beside a transparent one; right half: a green "atlas neighbour".
    Bitmap b(4, 1);
    b.Set(0, 0, {255, 0, 0, 255});
    b.Set(1, 0, {0, 0, 0, 0});
    b.Set(2, 0, {0, 255, 0, 255});
    b.Set(3, 0, {0, 255, 0, 255});
    auto texture = Texture::FromBitmap(b);
    EXPECT_FALSE(texture->Opaque());
    auto scaled = texture->Scaled({0, 0, 2, 1}, 8, 2);
    EXPECT_EQ(scaled, texture->Scaled({0, 0, 2, 1}, 8, 2));
    ASSERT_EQ(scaled->Width(), 8);
    for (int x = 0; x < 8; ++x) {
        const Rgba8 p = scaled->Pixels().At(x, 1);
        EXPECT_EQ(p.g, 0) << x;  // nothing from the neighbour region
        if (p.a > 0) {
            EXPECT_EQ(p.r, 255) << x;  // the fade to transparent stays red, not darker
        }
    }
    EXPECT_EQ(scaled->Pixels().At(0, 0).a, 255);
    EXPECT_EQ(scaled->Pixels().At(7, 0).a, 0);
    EXPECT_TRUE(Texture::FromBitmap(Bitmap(2, 2, {1, 2, 3, 255}))->Opaque());
}

}  // namespace
}  // namespace bf
