// Cost of the drawing primitives on the software backend at the default 540 x 960 screen, the case headless
// runs pay for every frame.
#include <benchmark/benchmark.h>

#include "platform/render/Graphics.h"
#include "platform/render/Texture.h"

namespace {

using namespace bf;

struct Fixture {
    std::unique_ptr<Graphics> graphics = Graphics::CreateOffscreen(540, 960);
    Sprite Make(int w, int h, Rgba8 colour) {
        return Sprite::FromTexture(Texture::FromBitmap(Bitmap(w, h, colour)));
    }
};

void BM_FillScreen(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.graphics->FillRect({0, 0, 540, 960}, Color(0.1f, 0.2f, 0.3f, 0.5f));
        f.graphics->EndFrame();  // the drawing runs when the frame ends
    }
}
BENCHMARK(BM_FillScreen);

// range(0): texture side as a fraction of the screen, in percent (100: no scaling).
void BM_SpriteFullScreen(benchmark::State& state) {
    Fixture f;
    const int pct = static_cast<int>(state.range(0));
    const Sprite sprite = f.Make(540 * pct / 100, 960 * pct / 100, {40, 30, 90, 255});
    // A frame apiece: a stretched copy is made once the sprite has kept its size from one frame to the next.
    for (auto _ : state) {
        f.graphics->DrawSprite(sprite, {0, 0, 540, 960});
        f.graphics->EndFrame();
    }
}
BENCHMARK(BM_SpriteFullScreen)->Arg(100)->Arg(50)->Arg(25);

void BM_AdditiveLane(benchmark::State& state) {
    Fixture f;
    const Sprite lane = f.Make(48, 64, {255, 255, 255, 120});
    for (auto _ : state) {
        f.graphics->DrawSprite(lane, {100, 0, 27, 960}, {.tint = Color(0, 1, 1, 0.5f), .additive = true});
        f.graphics->EndFrame();
    }
}
BENCHMARK(BM_AdditiveLane);

// A lane's glow drawn at its own size, tinted: blended by the backend's own rows.
void BM_AdditiveLaneUnscaled(benchmark::State& state) {
    Fixture f;
    const Sprite lane = f.Make(32, 2790, {255, 255, 255, 120});
    for (auto _ : state) {
        f.graphics->DrawSprite(lane, {100, -915, 32, 2790}, {.tint = Color(0, 1, 1, 0.5f), .additive = true});
        f.graphics->EndFrame();
    }
}
BENCHMARK(BM_AdditiveLaneUnscaled);

// The match's field: a clear, a fill and an opaque background over the whole screen, bobbing a pixel so no
// frame is the one before, under six full-height glows. Drawn over a target the background has just pushed
// out of the cache, the glows cost several times what one alone does.
void BM_LanesOverBackground(benchmark::State& state) {
    Fixture f;
    Bitmap field(540, 960, {10, 12, 40, 255});
    for (int y = 0; y < 960; y += 8)
        field.FillRect({0, static_cast<float>(y), 540, 1}, Color(0.2f, 0.1f, 0.5f));
    const Sprite background = Sprite::FromTexture(Texture::FromBitmap(std::move(field)));
    const Sprite lane = f.Make(32, 2790, {255, 255, 255, 120});
    int frame = 0;
    for (auto _ : state) {
        f.graphics->BeginFrame(Color::Black());
        f.graphics->FillRect({0, 0, 540, 960}, Color(0.02f, 0.02f, 0.05f));
        f.graphics->DrawSprite(background, {0, static_cast<float>(-(++frame % 2)), 540, 960});
        for (int i = 0; i < 6; ++i) {
            f.graphics->DrawSprite(lane, {static_cast<float>(40 + i * 84), -915, 32, 2790},
                                   {.tint = Color(0.4f, 0.36f, 1, 0.35f), .additive = true});
        }
        f.graphics->EndFrame();
    }
}
BENCHMARK(BM_LanesOverBackground)->Unit(benchmark::kMicrosecond);

void BM_SmallSprites(benchmark::State& state) {
    Fixture f;
    const Sprite dot = f.Make(32, 32, {255, 255, 255, 200});
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            f.graphics->DrawSprite(dot, {static_cast<float>(i * 5), static_cast<float>(i * 9), 8, 8},
                                   {.additive = true});
        }
        f.graphics->EndFrame();
    }
}
BENCHMARK(BM_SmallSprites);

void BM_CachedText(benchmark::State& state) {
    Fixture f;
    const TextStyle style{.weight = FontWeight::Bold, .size = 48};
    for (auto _ : state) {
        f.graphics->DrawText("BEATFALL", {0, 800, 540, 100}, style);
        f.graphics->EndFrame();
    }
}
BENCHMARK(BM_CachedText);

}  // namespace

BENCHMARK_MAIN();
