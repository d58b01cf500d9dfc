// Drawing on an off-screen surface: canvases are drawn in hierarchy order, scaled to the screen, with group
// opacity and fill amount applied.
#include "UiFixture.h"

#include "platform/render/Graphics.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace bf::test {
namespace {

class CanvasDrawTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        graphics = Graphics::CreateOffscreen(108, 192);
        ASSERT_NE(graphics, nullptr);
        SetScreen(108, 192);  // canvas scale 0.1: ten canvas units per pixel
    }
    void TearDown() override {
        graphics.reset();
        UiFixture::TearDown();
    }
    Bitmap Draw() {
        graphics->BeginFrame(Color::Black());
        graphics->DrawLayers();
        return graphics->ReadPixels();
    }
    Image& Fill(const std::string& name, Rect r, Color c, RectTransform* parent = nullptr) {
        Image& image = *Box(name, r, parent).GetGameObject().GetComponent<Image>();
        image.SetColor(c);
        return image;
    }

    std::unique_ptr<Graphics> graphics;
};

TEST_F(CanvasDrawTest, LaterSiblingsDrawOverEarlierOnesWithGroupOpacity) {
    Fill("red", {0, 0, 1080, 960}, Color{1, 0, 0});
    Image& green = Fill("green", {0, 0, 540, 1920}, Color{0, 1, 0});
    RectTransform& faded = Element("faded", {540, 960, 540, 960});
    Add<CanvasGroup>(faded).SetAlpha(0.5f);
    Fill("white", {0, 0, 540, 960}, Color::White(), &faded);
    Image& bar = Fill("bar", {540, 0, 540, 480}, Color{0, 0, 1});
    bar.SetFillAmount(0.5f);

    Bitmap px = Draw();
    EXPECT_EQ(px.At(20, 20), (Rgba8{0, 255, 0, 255})) << "green over red";
    EXPECT_EQ(px.At(70, 20), (Rgba8{0, 0, 255, 255})) << "left half of the filled bar";
    EXPECT_EQ(px.At(100, 20), (Rgba8{255, 0, 0, 255})) << "the bar's unfilled part shows the red below";
    EXPECT_EQ(px.At(100, 70), (Rgba8{255, 0, 0, 255}));
    const Rgba8 grey = px.At(80, 150);
    EXPECT_NEAR(grey.r, 128, 2) << "white at half opacity over black";
    EXPECT_EQ(px.At(20, 150), (Rgba8{0, 255, 0, 255}));

    green.GetTransform().SetAsFirstSibling();
    px = Draw();
    EXPECT_EQ(px.At(20, 20), (Rgba8{255, 0, 0, 255})) << "red now over green";
}

// A title longer than its box: left alone it spills over both sides; shrunk, it stays inside and still shows.
TEST_F(CanvasDrawTest, AShrinkingLabelKeepsALongLineInsideItsBox) {
    // A surface large enough for readable type: the box is 300 px wide, columns 120 to 420.
    graphics = Graphics::CreateOffscreen(540, 960);
    SetScreen(540, 960);  // canvas scale 0.5
    RectTransform& box = Element("box", {240, 860, 600, 200});
    Text& label = Add<Text>(box);
    label.SetText("A VERY LONG SONG TITLE FROM THE CATALOGUE");
    label.SetFontSize(80);
    label.SetBold(true);
    const auto litPixels = [&](bool inside) {
        const Bitmap px = Draw();
        int lit = 0;
        for (int y = 0; y < px.Height(); ++y)
            for (int x = 0; x < px.Width(); ++x) {
                const bool within = x >= 118 && x <= 422;
                if (within == inside && px.At(x, y).r > 96) ++lit;
            }
        return lit;
    };
    EXPECT_GT(litPixels(false), 0) << "the unshrunk line is wider than the box";
    label.SetShrinkToFit(true);
    EXPECT_EQ(litPixels(false), 0);
    EXPECT_GT(litPixels(true), 0);

    // Scaled as a screen popping in and out, it stays inside the box at every step (the box grows from its
    // left edge, column 120); so does a line that fits with room to spare.
    for (const char* text : {"A VERY LONG SONG TITLE FROM THE CATALOGUE", "A SHORT TITLE"}) {
        label.SetText(text);
        for (const float scale : {0.5f, 0.63f, 0.81f, 0.97f, 1.0f, 1.17f, 1.3f, 1.0f}) {
            box.GetTransform().SetLocalScale({scale, scale, 1});
            const Bitmap px = Draw();
            const int right = 120 + static_cast<int>(300 * scale) + 2;
            int outside = 0, inside = 0;
            for (int y = 0; y < px.Height(); ++y)
                for (int x = 0; x < px.Width(); ++x)
                    if (px.At(x, y).r > 96) ++(x >= 118 && x <= right ? inside : outside);
            EXPECT_EQ(outside, 0) << text << " at scale " << scale;
            EXPECT_GT(inside, 0) << text << " at scale " << scale;
        }
    }
}

// A sliced frame with 4-pixel borders: 1:1 on the 540 x 960 screen the art was made for, twice as wide on a
// screen twice as large, so the border stays the same share of the box.
TEST_F(CanvasDrawTest, SlicedBordersGrowWithTheCanvasScale) {
    Bitmap frame(9, 9, {255, 0, 0, 255});
    frame.Set(4, 4, {0, 0, 255, 255});
    Sprite sprite = Sprite::FromTexture(Texture::FromBitmap(frame));
    sprite.borderLeft = sprite.borderRight = sprite.borderTop = sprite.borderBottom = 4;
    Image& image = *Box("frame", {0, 0, 200, 200}).GetGameObject().GetComponent<Image>();
    image.SetSprite(sprite);
    image.SetSliced(true);

    struct Case {
        int w, h, border;
    };
    for (const Case c : {Case{540, 960, 4}, Case{1080, 1920, 8}}) {
        SCOPED_TRACE(c.w);
        graphics = Graphics::CreateOffscreen(c.w, c.h);
        SetScreen(c.w, c.h);
        const Bitmap px = Draw();
        const int box = c.w * 200 / 1080;
        EXPECT_EQ(px.At(c.border - 1, box / 2), (Rgba8{255, 0, 0, 255})) << "last border column";
        EXPECT_EQ(px.At(c.border, box / 2), (Rgba8{0, 0, 255, 255})) << "first centre column";
        EXPECT_EQ(px.At(box - c.border, box / 2), (Rgba8{255, 0, 0, 255})) << "right border";
        EXPECT_EQ(px.At(box - c.border - 1, box / 2), (Rgba8{0, 0, 255, 255}));
    }
}

}  // namespace
}  // namespace bf::test
