#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsBackend.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Texture.h"

namespace bf {
namespace {

class GraphicsTest : public ::testing::Test {
  protected:
    // A null result stops the test here through ASSERT, before anything draws through the pointer.
    void SetUp() override {
        graphics = Graphics::CreateOffscreen(64, 32);
        ASSERT_NE(graphics, nullptr);
        graphics->BeginFrame(Color::Black());
    }
    // Reads the whole frame back for a single pixel, which is fine for a few checks. The tests
    // that scan the picture call ReadPixels() once and loop over that bitmap.
    Rgba8 Pixel(int x, int y) { return graphics->ReadPixels().At(x, y); }

    std::unique_ptr<Graphics> graphics;
};

Sprite SolidSprite(int w, int h, Rgba8 colour) {
    return Sprite::FromTexture(Texture::FromBitmap(Bitmap(w, h, colour)));
}

TEST_F(GraphicsTest, OriginIsBottomLeftWithYUp) {
    // Covers x 0 to 7 and y 0 to 3. The far edges are not included, hence the checks at 8 and 4.
    graphics->FillRect({0, 0, 8, 4}, Color(1, 0, 0));
    EXPECT_EQ(Pixel(0, 0), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(7, 3), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(8, 0).r, 0);
    EXPECT_EQ(Pixel(0, 4).r, 0);
    EXPECT_EQ(Pixel(0, 31).r, 0);  // the top row stays black

    // Texture pixels keep their orientation: a sprite whose top half is green shows green on top.
    Bitmap b(4, 4, {0, 0, 255, 255});
    b.FillRect({0, 2, 4, 2}, Color(0, 1, 0));
    graphics->DrawSprite(Sprite::FromTexture(Texture::FromBitmap(b)), {20, 10, 4, 4});
    EXPECT_EQ(Pixel(21, 13), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(21, 10), (Rgba8{0, 0, 255, 255}));
}

TEST_F(GraphicsTest, TintAdditiveAndRotation) {
    const Sprite white = SolidSprite(2, 2, {255, 255, 255, 255});
    // White times the tint, at half opacity over black: red is 255 * 0.5, about 128, and green is
    // 255 * 0.5 * 0.5, about 64.
    graphics->DrawSprite(white, {0, 0, 10, 10}, {.tint = Color(1, 0.5f, 0, 0.5f)});
    const Rgba8 tinted = Pixel(5, 5);
    EXPECT_NEAR(tinted.r, 128, 2);
    EXPECT_NEAR(tinted.g, 64, 2);
    EXPECT_EQ(tinted.b, 0);

    graphics->FillRect({20, 0, 10, 10}, Color(0.5f, 0, 0));
    // The sprite is opaque, so normal drawing would replace the red below. Added together, the
    // result has about 128 red and 200 blue.
    graphics->DrawSprite(SolidSprite(2, 2, {0, 0, 200, 255}), {20, 0, 10, 10}, {.additive = true});
    const Rgba8 added = Pixel(25, 5);
    EXPECT_NEAR(added.r, 128, 2);  // additive keeps what was below
    EXPECT_NEAR(added.b, 200, 2);

    // A 20x4 bar turned 90 degrees counter-clockwise about its centre stands upright.
    graphics->DrawSprite(white, {34, 14, 20, 4}, {.rotation = 90});
    // The centre is (44, 16), so the turned bar spans x 42 to 46 and y 6 to 26. Pixel (44, 22) is
    // lit only by the turned bar, while (36, 16) would be lit only by the unturned one.
    EXPECT_EQ(Pixel(44, 22).r, 255);
    EXPECT_EQ(Pixel(36, 16).r, 0);
}

// Drawing runs when the frame's pixels are needed: a sprite whose texture is gone by then still shows, 1:1
// and stretched, tinted, from the backend's own copy of its pixels.
TEST_F(GraphicsTest, ASpriteGoneBeforeTheFrameRunsStillShows) {
    for (const float side : {8.0f, 13.0f}) {
        graphics->BeginFrame(Color::Black());
        graphics->DrawSprite(SolidSprite(8, 8, {40, 200, 120, 255}), {4, 4, side, side},
                             {.tint = Color(1, 1, 1, 0.5f)});
        graphics->DrawSprite(SolidSprite(8, 8, {0, 0, 200, 255}), {30, 4, side, side}, {.additive = true});
        for (int i = 0; i < 64; ++i) SolidSprite(8, 8, {255, 0, 255, 255});  // over what the two held
        EXPECT_EQ(Pixel(7, 7), (Rgba8{20, 100, 60, 255})) << side;
        EXPECT_EQ(Pixel(33, 7), (Rgba8{0, 0, 200, 255})) << side;
    }
}

TEST_F(GraphicsTest, FillPortionKeepsTheOriginSide) {
    Bitmap b(4, 1, {255, 0, 0, 255});
    // Only the last of the four texture columns is green, which shows which part of the texture a
    // partial fill takes.
    b.Set(3, 0, {0, 255, 0, 255});
    const Sprite sprite = Sprite::FromTexture(Texture::FromBitmap(b));
    graphics->DrawSpriteFilled(sprite, {0, 0, 40, 4}, 0.5f);
    EXPECT_EQ(Pixel(5, 1).r, 255);
    EXPECT_EQ(Pixel(25, 1), (Rgba8{0, 0, 0, 255}));  // beyond the fill: untouched

    graphics->BeginFrame(Color::Black());
    // A quarter of 40 pixels from the right is x 30 to 40, which is just the green column.
    // Squeezing the whole texture into that strip would put red there as well.
    graphics->DrawSpriteFilled(sprite, {0, 0, 40, 4}, 0.25f, FillOrigin::Right);
    EXPECT_EQ(Pixel(35, 1), (Rgba8{0, 255, 0, 255}));  // the right quarter of the texture, not squeezed
    EXPECT_EQ(Pixel(25, 1), (Rgba8{0, 0, 0, 255}));

    graphics->DrawSpriteFilled(sprite, {0, 10, 40, 4}, 0);  // nothing
    EXPECT_EQ(Pixel(5, 11), (Rgba8{0, 0, 0, 255}));

    // A plain-colour bar is a stretched 1x1 texture: a fill under half a texel must still show.
    graphics->DrawSpriteFilled(SolidSprite(1, 1, {0, 0, 255, 255}), {0, 20, 40, 4}, 0.3f);
    EXPECT_EQ(Pixel(5, 21), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(20, 21), (Rgba8{0, 0, 0, 255}));
}

TEST_F(GraphicsTest, ClipsNestAndAnEmptyIntersectionDrawsNothing) {
    graphics->PushClip({0, 0, 32, 32});
    graphics->PushClip({16, 0, 32, 32});  // cut to x 16..32
    // The second clip reaches from x 16 to 48 and is cut by the first at 32, which leaves a width
    // of 16.
    EXPECT_EQ(graphics->CurrentClip(), (Rect{16, 0, 16, 32}));
    graphics->FillRect({0, 0, 64, 32}, Color(1, 0, 0));
    EXPECT_EQ(Pixel(10, 5).r, 0);
    EXPECT_EQ(Pixel(20, 5).r, 255);
    EXPECT_EQ(Pixel(40, 5).r, 0);

    graphics->PushClip({40, 0, 8, 8});  // disjoint from the clip below
    graphics->FillRect({0, 0, 64, 32}, Color(0, 1, 0));
    graphics->DrawSprite(SolidSprite(1, 1, {0, 255, 0, 255}), {0, 0, 64, 32});
    graphics->DrawText("Hi", {0, 0, 64, 32}, {.size = 20});
    EXPECT_EQ(Pixel(20, 5), (Rgba8{255, 0, 0, 255}));  // nothing green drawn anywhere
    // This pixel lies inside the rectangle of the third clip. It would be green if that clip had
    // replaced the ones below it instead of being cut by them.
    EXPECT_EQ(Pixel(44, 4), (Rgba8{0, 0, 0, 255}));

    graphics->PopClip();
    graphics->PopClip();
    graphics->PopClip();
    // Three clips were pushed and this is the fourth pop. After it the blue fill must reach the
    // far corner again.
    graphics->PopClip();  // popping an empty stack is harmless
    EXPECT_FALSE(graphics->HasClip());
    graphics->FillRect({0, 0, 64, 32}, Color(0, 0, 1));
    EXPECT_EQ(Pixel(60, 30).b, 255);
}

TEST_F(GraphicsTest, TextIsCachedAcrossFramesColoursAndFades) {
    const TextStyle style{.weight = FontWeight::Bold, .size = 20, .color = Color::White()};
    const Vec2 size = Font::Measure("Go", style);
    // Without the font nothing would be rendered and the counts below would fail for the wrong
    // reason, so the test stops here and names the path.
    ASSERT_GT(size.x, 0) << "font missing: " << Font::Path(FontWeight::Bold);
    graphics->DrawText("Go", {0, 0, 64, 32}, style);
    EXPECT_EQ(graphics->Stats().textRenders, 1u);
    for (int frame = 0; frame < 3; ++frame) {
        graphics->EndFrame();
        graphics->BeginFrame();
        // Neither the new frames nor the half-transparent red cause another render: the colour is
        // applied when the text is drawn and is no part of what the cache compares.
        graphics->DrawText("Go", {0, 0, 64, 32}, style);
        graphics->DrawText("Go", {0, 0, 64, 32},
                           {.weight = FontWeight::Bold, .size = 20, .color = Color(1, 0, 0, 0.5f)});
    }
    EXPECT_EQ(graphics->Stats().textRenders, 1u);
    // Another weight and another text each need their own render, which takes the count from 1 to
    // 3.
    graphics->DrawText("Go", {0, 0, 64, 32}, {.weight = FontWeight::Regular, .size = 20});
    graphics->DrawText("Go!", {0, 0, 64, 32}, style);
    EXPECT_EQ(graphics->Stats().textRenders, 3u);

    // Something lit near the centre of the box, nothing in the far corner.
    const Bitmap frame = graphics->ReadPixels();
    int lit = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) lit += frame.At(x, y).r > 128;
    }
    EXPECT_GT(lit, 10);
    EXPECT_EQ(frame.At(0, 31).r, 0);

    // Unused text goes after a while.
    for (int i = 0; i < 200; ++i) {
        // Age is counted by EndFrame(), so 200 calls without a draw are enough to drop the text.
        // The next draw has to render it a fourth time.
        graphics->EndFrame();
    }
    graphics->DrawText("Go", {0, 0, 64, 32}, style);
    EXPECT_EQ(graphics->Stats().textRenders, 4u);
}

TEST_F(GraphicsTest, ACountingNumberKeepsOnlyABoundedTextCacheAndTheTextsInUse) {
    // A big number counting up: a new text every frame, each a few hundred KB. The label drawn every frame
    // stays however many numbers go by; the oldest numbers go well before their two seconds.
    const TextStyle big{.weight = FontWeight::Bold, .size = 160};
    const TextStyle label{.size = 20};
    ASSERT_GT(Font::Measure("0", big).x, 0) << "font missing: " << Font::Path(FontWeight::Bold);
    // 100 different numbers and one label make 101 renders. A label dropped along the way would be
    // rendered again and push the count higher.
    for (int n = 0; n < 100; ++n) {
        graphics->BeginFrame();
        graphics->DrawText("Score", {0, 0, 64, 32}, label);
        graphics->DrawText(std::to_string(100000 + n), {0, 0, 64, 32}, big);
        graphics->EndFrame();
    }
    const auto renders = graphics->Stats().textRenders;
    EXPECT_EQ(renders, 101u);
    graphics->DrawText("Score", {0, 0, 64, 32}, label);
    // The newest number and the label are both still cached, so the count does not move.
    graphics->DrawText("100099", {0, 0, 64, 32}, big);
    EXPECT_EQ(graphics->Stats().textRenders, renders);
    // The oldest number has been dropped and costs one new render. This check comes last because
    // the draw itself changes the counter and the cache.
    graphics->DrawText("100000", {0, 0, 64, 32}, big);
    EXPECT_EQ(graphics->Stats().textRenders, renders + 1);
}

TEST_F(GraphicsTest, TextAlignsInItsBox) {
    const TextStyle left{.size = 16, .align = TextAlign::Left, .valign = TextVAlign::Bottom};
    // The same text is first drawn at the bottom left and then cleared, so the later draw at the
    // top right follows one with a different alignment.
    graphics->DrawText("I", {0, 0, 64, 32}, left);
    TextStyle right = left;
    right.align = TextAlign::Right;
    right.valign = TextVAlign::Top;
    graphics->BeginFrame();
    graphics->DrawText("I", {0, 0, 64, 32}, right);
    const Bitmap frame = graphics->ReadPixels();
    // The start values make an empty picture fail: with nothing lit, minX stays 64 and passes, but
    // maxY stays 0 and does not.
    int minX = 64, maxY = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (frame.At(x, y).r > 100) {
                minX = std::min(minX, x);
                maxY = std::max(maxY, y);
            }
        }
    }
    EXPECT_GT(minX, 50);
    EXPECT_GT(maxY, 24);
}

TEST(Font, WrapsAtSpacesAndBreaksAtNewlines) {
    // No width is given here, so only the newline breaks the text.
    EXPECT_EQ(Font::BreakLines("a\nb", FontWeight::Regular, 20).size(), 2u);
    const float one = Font::LineWidth("word", FontWeight::Regular, 20);
    ASSERT_GT(one, 0);
    // 2.2 word widths hold two words and the space between them but not a third word. The space at
    // the break belongs to neither line.
    const auto lines = Font::BreakLines("word word word", FontWeight::Regular, 20, one * 2.2f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "word word");
    EXPECT_EQ(lines[1], "word");
    // A word wider than the box keeps its own line.
    EXPECT_EQ(Font::BreakLines("longword x", FontWeight::Regular, 20, 1).size(), 2u);
    const Vec2 twoLines = Font::Measure("a\nb", FontWeight::Regular, 20);
    EXPECT_GT(twoLines.y, Font::Measure("a", FontWeight::Regular, 20).y * 1.5f);
    EXPECT_EQ(Font::Measure("", FontWeight::Regular, 20), Vec2());
}

TEST_F(GraphicsTest, LayersDrawInOrderAndLeaveWithTheirSubscription) {
    // Declared before the subscriptions, so it is destroyed after them and the layers never write
    // to a vector that is gone.
    std::vector<int> calls;
    auto late = Graphics::AddLayer(200, [&](Graphics&) { calls.push_back(200); });
    auto early = Graphics::AddLayer(-5, [&](Graphics&) { calls.push_back(-5); });
    // Declared empty first, so that the callback can refer to the variable that will hold its own
    // subscription.
    Subscription self;
    self = Graphics::AddLayer(100, [&](Graphics&) {
        calls.push_back(100);
        self.Reset();  // a layer may remove itself while drawing
    });
    graphics->DrawLayers();
    // The layers were added as 200, -5, 100, so the result shows that the number decides the
    // order. Layer 200 is still called although layer 100 removed itself just before it.
    EXPECT_EQ(calls, (std::vector<int>{-5, 100, 200}));
    calls.clear();
    early.Reset();
    graphics->DrawLayers();
    EXPECT_EQ(calls, (std::vector<int>{200}));
}

TEST_F(GraphicsTest, UploadsOncePerVersion) {
    auto texture = Texture::FromBitmap(Bitmap(4, 4, {255, 0, 0, 255}));
    const Sprite sprite = Sprite::FromTexture(texture);
    const auto before = graphics->Stats().textureUploads;
    graphics->DrawSprite(sprite, {0, 0, 4, 4});
    graphics->DrawSprite(sprite, {8, 0, 4, 4});
    // Two draws of the same texture cost one upload. Update() below makes a new version, and that
    // costs exactly one more.
    EXPECT_EQ(graphics->Stats().textureUploads, before + 1);
    texture->Update(Bitmap(4, 4, {0, 255, 0, 255}));
    graphics->DrawSprite(sprite, {16, 0, 4, 4});
    EXPECT_EQ(graphics->Stats().textureUploads, before + 2);
    EXPECT_EQ(Pixel(17, 1), (Rgba8{0, 255, 0, 255}));
    // The pixels drawn before the update stay red: a new texture version only affects later draws.
    EXPECT_EQ(Pixel(1, 1), (Rgba8{255, 0, 0, 255}));

    // The greyscale variant is what reaches the screen.
    graphics->DrawSprite(sprite, {24, 0, 4, 4}, {.effect = {.greyscale = true}});
    EXPECT_EQ(Pixel(25, 1), (Rgba8{150, 150, 150, 255}));
}

TEST_F(GraphicsTest, SlicedKeepsBordersAndShineAddsLight) {
    // 3x3 texture: red frame, blue centre; borders of 1 pixel shown 2 pixels wide.
    Bitmap b(3, 3, {255, 0, 0, 255});
    b.Set(1, 1, {0, 0, 255, 255});
    Sprite sprite = Sprite::FromTexture(Texture::FromBitmap(b));
    sprite.borderLeft = sprite.borderRight = sprite.borderTop = sprite.borderBottom = 1;
    // The last argument scales the 1-pixel borders to 2. On a 20-pixel side, pixels 0 and 1 are
    // border, 2 to 17 are centre, and 18 and 19 are border again.
    graphics->DrawSpriteSliced(sprite, {0, 0, 20, 20}, {}, 2);
    EXPECT_EQ(Pixel(0, 10), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(1, 10), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(3, 10), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(17, 10), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(19, 10), (Rgba8{255, 0, 0, 255}));

    const Sprite grey = SolidSprite(16, 16, {100, 100, 100, 255});
    graphics->DrawSprite(grey, {30, 0, 16, 16});
    // The sprite covers x 30 to 45, so pixel (38, 8) is its middle, where the band lies. Outside
    // the band the grey has to stay exactly 100.
    graphics->DrawShine(grey, {30, 0, 16, 16}, 0.5f, 0.3f, Color::White());
    EXPECT_GT(Pixel(38, 8).r, 180);  // band centre brightened
    EXPECT_EQ(Pixel(31, 1).r, 100);  // far corner untouched
}

TEST(GraphicsPrescale, LargeStretchedSpritesAreCopiedPerLookAndAPreparedLookCostsTheDrawNothing) {
    // The 200x200 sprite does not fit the fixture's 64x32 frame, so this test makes its own,
    // larger target.
    auto graphics = Graphics::CreateOffscreen(256, 256);
    ASSERT_NE(graphics, nullptr);
    const auto texture = Texture::FromBitmap(Bitmap(4, 4, {255, 0, 0, 255}));
    const Sprite sprite = Sprite::FromTexture(texture);
    const Rect dest{0, 0, 200, 200};
    const SpriteDraw shifted{.effect = {.hueShift = 120}};
    const auto at = [&] { return graphics->ReadPixels().At(100, 100); };
    graphics->BeginFrame(Color::Black());

    EXPECT_TRUE(graphics->Prepare(sprite, dest, shifted));
    // Read after Prepare(), so whatever that call uploaded is already counted. The draw that
    // follows must not add to it.
    const auto uploads = graphics->Stats().textureUploads;
    graphics->DrawSprite(sprite, dest, shifted);
    EXPECT_EQ(graphics->Stats().textureUploads, uploads);
    // The expected colour comes from applying the same effect to a single pixel, so the scaled
    // copy has to match that calculation exactly.
    EXPECT_EQ(at(), SpriteEffect{.hueShift = 120}.Apply(Rgba8{255, 0, 0, 255}));

    // Another look of the same sprite is another copy, not the prepared one.
    graphics->DrawSprite(sprite, dest);
    EXPECT_EQ(graphics->Stats().textureUploads, uploads + 1);
    EXPECT_EQ(at(), (Rgba8{255, 0, 0, 255}));
    // New pixels are never drawn from the copy of the old ones.
    texture->Update(Bitmap(4, 4, {0, 0, 255, 255}));
    graphics->DrawSprite(sprite, dest);
    EXPECT_EQ(at(), (Rgba8{0, 0, 255, 255}));
}

TEST(GraphicsPrescale, ASpriteWhoseSizeAnimatesIsStretchedNotCopiedEveryFrame) {
    auto graphics = Graphics::CreateOffscreen(256, 256);
    ASSERT_NE(graphics, nullptr);
    const Sprite sprite = SolidSprite(4, 4, {0, 200, 0, 255});
    // Draws one full frame at the given size and returns the running upload total, so two results
    // can be compared directly.
    const auto frame = [&](float side) {
        graphics->BeginFrame(Color::Black());
        graphics->DrawSprite(sprite, {0, 0, side, side});
        graphics->EndFrame();
        return graphics->Stats().textureUploads;
    };
    const auto first = frame(150);  // the sprite itself, stretched
    // The sizes run from 151 to 170, each seen for one frame only. A copy per size would cost 20
    // uploads, but the total stays at its first value.
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(frame(150.0f + static_cast<float>(i)), first) << i;
    EXPECT_EQ(graphics->ReadPixels().At(100, 100), (Rgba8{0, 200, 0, 255}));
    // Settled: the second frame at one size makes its copy, and later frames reuse it.
    EXPECT_EQ(frame(170), first + 1);
    EXPECT_EQ(frame(170), first + 1);
    EXPECT_EQ(graphics->ReadPixels().At(100, 100), (Rgba8{0, 200, 0, 255}));
}

// Tinted and additive 1:1 copies (of textures, of stretched copies, of texts) are blended by the backend's
// own loops on an off-screen target: over a noisy picture, with every alpha, partly off the screen and
// inside a clip, they must give exactly SDL's pixels. Every frame is drawn whole, and from the second frame
// drawing the same copy on, its source comes premultiplied.
TEST(GraphicsOwnBlits, GiveExactlySdlsPixels) {
    const auto noise = [](int w, int h, unsigned seed, bool opaque) {
        Bitmap b(w, h);
        for (auto& byte : b.Data()) {
            seed = seed * 1103515245u + 12345u;
            byte = static_cast<std::uint8_t>(seed >> 16);
        }
        for (std::size_t i = 3; i < b.Data().size(); i += 4) {
            if (opaque) {
                b.Data()[i] = 255;
            } else if (i % 20 == 3) {
                b.Data()[i] = 255;  // some of each extreme among the rest
            } else if (i % 20 == 7) {
                b.Data()[i] = 0;
            }
        }
        return Sprite::FromTexture(Texture::FromBitmap(std::move(b)));
    };
    const Sprite ground = noise(64, 48, 7, true), sprite = noise(40, 28, 99, false);
    struct Case {
        Rect dest;
        SpriteDraw how;
        bool clip;
        bool opaque = false;  // the opaque ground is the sprite drawn
    };
    const Case cases[] = {
        {{5, 6, 40, 28}, {.tint = Color(1, 1, 1, 1), .additive = true}, false},
        {{5, 6, 40, 28}, {.tint = Color(0.3f, 0.8f, 1, 0.6f), .additive = true}, false},
        {{5.7f, 6.2f, 40, 28}, {.tint = Color(0.5f, 0.25f, 0.9f, 0.7f)}, false},
        {{5, 6, 40, 28}, {.tint = Color(1, 1, 1, 0.4f)}, false},
        {{-11, 38, 40, 28}, {.tint = Color(0.2f, 1, 0.6f, 0.9f), .additive = true}, false},  // off two edges
        {{50, -9, 40, 28}, {.tint = Color(1, 0.5f, 0.5f, 0.5f)}, false},
        {{10, 10, 40, 28}, {.tint = Color(0.9f, 0.9f, 0.2f, 0.8f), .additive = true}, true},
        {{10, 10, 40, 28}, {.tint = Color(0.6f, 0.9f, 0.2f, 0.3f)}, true},
        // Stretched past the copy threshold: from the second frame on, the backend's copy at that size.
        {{-20, -30, 150, 120}, {.tint = Color(0.7f, 0.4f, 1, 0.8f), .additive = true}, false},
        {{-20, -30, 150, 120}, {.tint = Color(0.7f, 1, 0.4f, 0.5f)}, false},
        // Stretched below it, up and down, from the second frame on from the backend's stretched source:
        // plain, tinted, additive, opaque, off the edges, inside the clip and across it.
        {{5.3f, 6.6f, 47, 33}, {}, false},
        {{3.8f, 2.2f, 17, 11}, {.tint = Color(0.5f, 0.9f, 1, 0.7f)}, false},
        {{3.8f, 2.2f, 30, 20}, {.tint = Color(0.5f, 0.9f, 1, 0.7f)}, false},
        {{-9.5f, 30.4f, 45, 31}, {.tint = Color(0.2f, 1, 0.6f, 0.9f), .additive = true}, false},
        {{40.6f, -7.3f, 33, 23}, {}, false},
        {{4.5f, 3.5f, 40, 30}, {}, false, true},
        {{4.5f, 3.5f, 40, 30}, {.tint = Color(0.3f, 0.6f, 0.9f, 1)}, false, true},
        {{-6.5f, 20.5f, 80, 52}, {.tint = Color(0.3f, 0.6f, 0.9f, 1)}, false, true},
        {{16.2f, 13.7f, 20, 12}, {.tint = Color(1, 0.5f, 0.5f, 0.8f)}, true},
        {{16.2f, 13.7f, 20, 12}, {}, true},
        {{9.5f, 8.5f, 47, 33}, {.tint = Color(0.9f, 0.9f, 0.2f, 0.8f), .additive = true}, true},
        {{9.5f, 8.5f, 47, 33}, {}, true, true},
    };
    // Two frames in one tint, then two in a fainter one (and a stretched copy a little wider): the second of
    // each finds or makes its premultiplied or stretched source, and the first of the new look must not find
    // the old one's. A stretched copy's corner of the source, 1:1 at the stretched size, is not it either.
    constexpr int kFrames = 4;
    for (const Case& c : cases) {
        Bitmap pictures[2][kFrames];
        for (int own = 0; own < 2; ++own) {
            auto g = Graphics::CreateOffscreen(64, 48);
            ASSERT_NE(g, nullptr);
            GraphicsBackend::SetOwnBlits(*g, own == 1);
            GraphicsBackend::SetReuseFrames(*g, false);
            for (int frame = 0; frame < kFrames; ++frame) {
                SpriteDraw how = c.how;
                if (frame >= 2) how.tint.a *= 0.7f;
                g->BeginFrame(Color::Black());
                g->DrawSprite(ground, {0, 0, 64, 48});
                if (c.clip) g->PushClip({14, 12, 24, 14});
                const Sprite& drawn = c.opaque ? ground : sprite;
                Rect dest = c.dest;
                const Rect region = drawn.PixelRect();
                const bool stretched = dest.w != region.w || dest.h != region.h;
                if (frame >= 2 && stretched) dest.w += 3;
                g->DrawSprite(drawn, dest, how);
                g->DrawSprite(drawn, dest, how);  // twice: over its own first copy too
                if (stretched && dest.w < region.w && dest.h < region.h) {
                    Sprite corner = drawn;
                    corner.region = {0, region.h - std::floor(dest.h), std::floor(dest.w),
                                     std::floor(dest.h)};
                    g->DrawSprite(corner, {30, 20, corner.region.w, corner.region.h}, how);
                }
                g->DrawText("Ag", {2, 2, 60, 40}, {.size = 30, .color = how.tint});
                if (c.clip) g->PopClip();
                g->EndFrame();
                pictures[own][frame] = g->ReadPixels();
            }
        }
        for (int frame = 0; frame < kFrames; ++frame) {
            EXPECT_TRUE(pictures[0][frame].Data() == pictures[1][frame].Data())
                << "at " << c.dest.x << "," << c.dest.y << (c.how.additive ? " additive" : " blended")
                << (c.clip ? " clipped" : "") << ", frame " << frame;
        }
    }
}

// Whatever an opaque fill or 1:1 copy of the whole screen covers is not drawn, and under one across the
// screen's width only the rows it leaves open are. The reference runs every command: a read-back just
// before the cover puts what came before it on the target. A cover one pixel short, at a fractional place,
// clipped, blended, stretched or turned hides nothing and must leave the pixels it misses as they were drawn.
TEST(GraphicsCover, WhatIsDrawnOverIsSkippedOnlyWhereItIsFullyHidden) {
    Bitmap noise(64, 48);
    unsigned seed = 3;
    for (auto& byte : noise.Data()) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16 | 1);
    }
    const Sprite ground = Sprite::FromTexture(Texture::FromBitmap(Bitmap(64, 48, {20, 90, 160, 255})));
    const Sprite small = Sprite::FromTexture(Texture::FromBitmap(Bitmap(32, 24, {200, 30, 60, 255})));
    const Sprite under = Sprite::FromTexture(Texture::FromBitmap(std::move(noise)));
    struct Case {
        const char* name;
        std::function<void(Graphics&)> cover;
    };
    const Case cases[] = {
        {"opaque copy",
         [&](Graphics& g) {
             g.DrawSprite(ground, {0, 0, 64, 48});
         }},
        {"opaque fill",
         [&](Graphics& g) {
             g.FillRect({0, 0, 64, 48}, Color(0.3f, 0.6f, 0.1f));
         }},
        {"copy a pixel low",
         [&](Graphics& g) {
             g.DrawSprite(ground, {0, -1, 64, 48});
         }},
        {"copy a pixel right",
         [&](Graphics& g) {
             g.DrawSprite(ground, {1, 0, 64, 48});
         }},
        {"fill along the top",
         [&](Graphics& g) {
             g.FillRect({0, 30, 64, 18}, Color(0.3f, 0.6f, 0.1f));
         }},
        {"fill across the middle",
         [&](Graphics& g) {
             g.FillRect({0, 10, 64, 20}, Color(0.3f, 0.6f, 0.1f));
         }},
        {"copy half a pixel off",
         [&](Graphics& g) {
             g.DrawSprite(ground, {0.5f, -0.5f, 64, 48});
         }},
        {"fill a fraction short",
         [&](Graphics& g) {
             g.FillRect({0, 0, 63.6f, 48}, Color(0.3f, 0.6f, 0.1f));
         }},
        {"clipped copy",
         [&](Graphics& g) {
             g.PushClip({4, 4, 50, 30});
             g.DrawSprite(ground, {0, 0, 64, 48});
             g.PopClip();
         }},
        {"blended copy",
         [&](Graphics& g) {
             g.DrawSprite(ground, {0, 0, 64, 48}, {.tint = Color(1, 1, 1, 0.9f)});
         }},
        {"stretched copy",
         [&](Graphics& g) {
             g.DrawSprite(small, {0, 0, 64, 48});
         }},
        {"turned copy",
         [&](Graphics& g) {
             g.DrawSprite(ground, {0, 0, 64, 48}, {.rotation = 3});
         }},
    };
    for (const Case& c : cases) {
        Bitmap pictures[2];
        for (int reference = 0; reference < 2; ++reference) {
            auto g = Graphics::CreateOffscreen(64, 48);
            ASSERT_NE(g, nullptr);
            GraphicsBackend::SetReuseFrames(*g, false);
            for (int frame = 0; frame < 3; ++frame) {  // stretched copies are made from the second frame on
                g->BeginFrame(Color(0.5f, 0.1f, 0.4f));
                g->FillRect({0, 0, 64, 48}, Color(0.9f, 0.8f, 0.1f));
                g->DrawSprite(under, {0, 0, 64, 48});
                g->DrawSprite(under, {10, 8, 40, 30}, {.tint = Color(1, 0.5f, 1, 0.6f), .additive = true});
                if (reference == 1) g->ReadPixels();
                c.cover(*g);
                g->DrawSprite(small, {20, 10, 32, 24}, {.tint = Color(1, 1, 1, 0.5f)});
                g->EndFrame();
            }
            pictures[reference] = g->ReadPixels();
        }
        EXPECT_TRUE(pictures[0].Data() == pictures[1].Data()) << c.name;
    }
}

// A PNG of the given size: written by the game's own writer, so a real file of each kind.
std::vector<std::uint8_t> PngOf(int width, int height, Rgba8 colour) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bf_budget_" + std::to_string(::getpid()) + ".png"))
            .string();
    EXPECT_TRUE(PngWriter::Save(Bitmap(width, height, colour), path));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    return bytes;
}

TEST(TextureLoading, AnImageIsDecodedWithinItsPixelBudgetScaledDownOrRefused) {
    // Only the header of an 8192 x 8192 PNG (a real one is some 260 KB and decodes to 256 MiB): refused
    // before any decoding, which would otherwise fail on the missing data instead.
    std::vector<std::uint8_t> header{
        0x89, 'P',  'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,  // signature
        0,    0,    0,   13,  'I',  'H',  'D',  'R',  0, 0, 0x20, 0, 0,
        0,    0x20, 0,   8,   6,    0,    0,    0,    0, 0, 0,    0,  // depth, colour, methods, CRC
        0,    0,    0,   0,   'I',  'E',  'N',  'D',  0, 0, 0,    0};
    for (const std::size_t budget : {Texture::kMaxPixels, std::size_t{1} << 20}) {
        std::string error;
        EXPECT_EQ(Texture::FromImageWithin(header, budget, 256, &error), nullptr);
        EXPECT_NE(error.find("8192x8192 is over the budget"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(Texture::FromImage(header, &error), nullptr) << "every image has the general budget";

    struct Case {
        int width, height;
        int wantWidth, wantHeight;  // 0: refused
    };
    const Case cases[] = {
        {64, 64, 64, 64},       // small enough as it is
        {1024, 512, 256, 128},  // whole steps down, aspect kept
        {300, 40, 256, 34},     // less than a whole step
        {1, 1000, 1, 256},      // a side never goes below one pixel
        {2048, 2048, 0, 0},     // over the budget of a million pixels
    };
    const Rgba8 colour{200, 40, 90, 255};
    for (const Case& c : cases) {
        const auto texture = Texture::FromImageWithin(PngOf(c.width, c.height, colour), 1 << 20, 256, &error);
        if (c.wantWidth == 0) {
            EXPECT_EQ(texture, nullptr) << c.width << "x" << c.height;
            continue;
        }
        ASSERT_NE(texture, nullptr) << c.width << "x" << c.height << ": " << error;
        EXPECT_EQ(texture->Width(), c.wantWidth) << c.width << "x" << c.height;
        EXPECT_EQ(texture->Height(), c.wantHeight) << c.width << "x" << c.height;
        const auto& px = texture->Pixels().Data();
        EXPECT_EQ((Rgba8{px[0], px[1], px[2], px[3]}), colour) << "a flat picture stays flat";
    }
}

// A software frame that draws what the last one drew is left on the target, and one that differs in a few
// places is redrawn only there: every frame must still be exactly what drawing it whole gives. Moving 1:1,
// stretched, rotated and clipped sprites, a text and a line, with still frames between.
TEST(GraphicsReuse, FramesDrawnOnlyWhereTheyChangedAreThoseDrawnWhole) {
    Bitmap noise(64, 48);
    unsigned seed = 5;
    for (auto& byte : noise.Data()) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
    const Sprite ground = Sprite::FromTexture(Texture::FromBitmap(std::move(noise)));
    const Sprite dot = SolidSprite(6, 6, {250, 120, 30, 160});
    auto texture = Texture::FromBitmap(Bitmap(8, 8, {40, 200, 255, 255}));
    const Sprite changing = Sprite::FromTexture(texture);
    const Sprite block = SolidSprite(10, 10, {90, 250, 40, 255});
    const auto draw = [&](Graphics& g, int f) {
        g.BeginFrame(Color(0.1f, 0.1f, 0.2f));
        g.DrawSprite(ground, {0, 0, 64, 48}, {.tint = Color(1, 1, 1, 0.5f)});
        // Still, under the moving dot: a stretched and a turned copy.
        g.DrawSprite(ground, {0.3f, 25.6f, 31, 15}, {.tint = Color(1, 1, 1, 0.7f)});
        g.DrawSprite(ground, {4, 27, 12, 12}, {.tint = Color(1, 1, 1, 0.8f), .rotation = 20});
        g.DrawSprite(dot, {static_cast<float>(3 + f / 2), 30, 6, 6}, {.additive = true});
        g.DrawSprite(dot, {20, 5 + static_cast<float>(f / 3) * 0.5f, 17, 11});  // stretched
        g.DrawSprite(dot, {40, 20, 8, 8}, {.rotation = f < 6 ? 0.0f : 30.0f});
        g.DrawSprite(changing, {50, 36, 8, 8});
        // An opaque block hides what is under it, not what the moving dot changed beside it.
        g.DrawSprite(block, {44, 2, 10, 10});
        g.DrawSprite(dot, {static_cast<float>(36 + f / 2 * 2), 4, 6, 6}, {.additive = true});
        g.PushClip({30, 28, 14, 10});
        g.DrawSprite(dot, {static_cast<float>(26 + f / 2 * 2), 30, 6, 6});
        g.PopClip();
        g.DrawText(f < 8 ? "12" : "13", {0, 0, 30, 16}, {.size = 12});
        g.DrawLine({0, 47}, {static_cast<float>(f < 4 ? 20 : 25), 40}, Color(1, 1, 0));
    };
    auto reused = Graphics::CreateOffscreen(64, 48);
    auto whole = Graphics::CreateOffscreen(64, 48);
    ASSERT_NE(reused, nullptr);
    ASSERT_NE(whole, nullptr);
    GraphicsBackend::SetReuseFrames(*whole, false);
    for (int f = 0; f < 14; ++f) {
        if (f == 10) texture->Update(Bitmap(8, 8, {255, 0, 90, 255}));  // same texture, new pixels
        for (Graphics* g : {reused.get(), whole.get()}) {
            draw(*g, f);
            g->EndFrame();
        }
        EXPECT_TRUE(reused->ReadPixels().Data() == whole->ReadPixels().Data()) << "frame " << f;
    }
    EXPECT_GT(reused->Stats().framesUnchanged, 0u);
    EXPECT_GT(reused->Stats().framesPartlyDrawn, 0u);
    EXPECT_EQ(whole->Stats().framesUnchanged + whole->Stats().framesPartlyDrawn, 0u);
}

TEST(TextureLoading, RefusesWhatIsNotASaneImage) {
    std::string error;
    const std::vector<std::uint8_t> junk{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(Texture::FromImage(junk, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Texture::FromImage({}, &error), nullptr);

    // A PNG header that claims 100000 x 100000 pixels is refused before any decoding.
    std::vector<std::uint8_t> huge{0x89, 'P',  'N',  'G',  0x0D, 0x0A, 0x1A, 0x0A, 0,    0,
                                   0,    13,   'I',  'H',  'D',  'R',  0x00, 0x01, 0x86, 0xA0,
                                   0x00, 0x01, 0x86, 0xA0, 8,    6,    0,    0,    0};
    // Cleared so that the text checked below can only come from this call and not from the earlier
    // junk input.
    error.clear();
    EXPECT_EQ(Texture::FromImage(huge, &error), nullptr);
    EXPECT_NE(error.find("100000x100000"), std::string::npos);

    // A truncated PNG is an error, not a crash.
    std::vector<std::uint8_t> cut(huge.begin(), huge.begin() + 20);
    EXPECT_EQ(Texture::FromImage(cut, &error), nullptr);

    // An 8 x 8 PNG whose one data chunk claims 128 MiB it does not have is refused without decoding (the
    // decoder spent seconds on it).
    std::vector<std::uint8_t> overlong(huge.begin(), huge.begin() + 8);
    const std::uint8_t header[] = {0, 0, 0,    13,  'I', 'H', 'D', 'R',  0,    0,    0, 8, 0,
                                   0, 0, 8,    8,   6,   0,   0,   0,    0,    0,    0, 0, 0x08,
                                   0, 0, 0x5E, 'I', 'D', 'A', 'T', 0x78, 0x9C, 0x62, 0};
    overlong.insert(overlong.end(), std::begin(header), std::end(header));
    error.clear();
    EXPECT_EQ(Texture::FromImage(overlong, &error), nullptr);
    EXPECT_NE(error.find("PNG chunks"), std::string::npos);

    // 2 x 2 pixels at four bytes each need exactly 16 bytes, and a buffer one byte short is
    // refused.
    EXPECT_EQ(Texture::FromPixels(2, 2, std::vector<std::uint8_t>(15)), nullptr);
    EXPECT_NE(Texture::FromPixels(2, 2, std::vector<std::uint8_t>(16)), nullptr);
}

TEST_F(GraphicsTest, PngRoundTrip) {
    graphics->FillRect({0, 0, 32, 32}, Color(1, 0, 0));
    graphics->FillRect({32, 0, 32, 32}, Color(0, 0, 1));
    // The process id keeps test runs that go on at the same time from overwriting each other's
    // file.
    const auto path = (std::filesystem::temp_directory_path() /
                       ("bf_render_roundtrip_" + std::to_string(::getpid()) + ".png"))
                          .string();
    ASSERT_TRUE(graphics->SavePng(path));
    std::string error;
    auto texture = Texture::FromFile(path, &error);
    // Removed before the check below, so the file does not stay behind when loading fails and
    // ASSERT leaves the test.
    std::filesystem::remove(path);
    ASSERT_NE(texture, nullptr) << error;
    EXPECT_EQ(texture->Width(), 64);
    EXPECT_EQ(texture->Pixels().At(1, 1), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(texture->Pixels().At(40, 30), (Rgba8{0, 0, 255, 255}));

    // Quiet mode is switched on only around a save that must fail. EXPECT does not leave the
    // function, so the line that switches it off is reached either way.
    Log::SetQuiet(true);
    EXPECT_FALSE(graphics->SavePng("/nonexistent-dir/x.png"));
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace bf
