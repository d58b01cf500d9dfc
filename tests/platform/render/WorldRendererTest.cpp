/*
 * Checks the order in which world sprites and particle emitters are drawn, where they land on the
 * picture, and how emitters spawn and retire particles. Ordering is tested on the list from
 * WorldRenderer::DrawOrder, while the drawing tests render into an offscreen target and compare
 * single pixels. The tests add objects to the active scene of their own Engine, so that engine
 * must exist first. Screen size and random seed are static state, which the tests that rely on
 * them set beforehand.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldRenderer.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace bf {
namespace {

// The side in world units is pixels / ppu: the defaults give 10 / 10 = 1 unit, and 20 pixels at 10
// per unit give 2.
Sprite Solid(Rgba8 colour, int pixels = 10, float ppu = 10) {
    return Sprite::FromTexture(Texture::FromBitmap(Bitmap(pixels, pixels, colour)), "solid", ppu);
}

// Sets no sprite, which is enough for DrawOrder; tests that look at pixels or bounds call
// SetSprite on the result.
SpriteRenderer& AddSprite(Scene& scene, const char* name, int order, Transform* parent = nullptr) {
    auto& r = scene.CreateObject(name, parent).AddComponent<SpriteRenderer>();
    r.SetSortingOrder(order);
    return r;
}

std::vector<std::string> Names(const std::vector<Renderable*>& list) {
    std::vector<std::string> out;
    for (auto* r : list) out.push_back(r->GetGameObject().Name());
    return out;
}

// Disabled d and inactive e are left out, and the rest go by rising order: c at -1, b at 0, fx at
// 1. At 2, a and b/child tie, and a wins because it comes before b in the hierarchy. The child
// counts with its own order, not its parent's 0.
TEST(WorldRenderer, SortsByOrderThenHierarchy) {
    Engine engine;
    Scene& scene = engine.ActiveScene();
    AddSprite(scene, "a", 2);
    auto& parent = AddSprite(scene, "b", 0);
    AddSprite(scene, "b/child", 2, &parent.GetTransform());
    AddSprite(scene, "c", -1);
    AddSprite(scene, "d", 0).SetEnabled(false);
    auto& hidden = AddSprite(scene, "e", 0);
    hidden.GetGameObject().SetActive(false);
    scene.CreateObject("fx").AddComponent<ParticleEmitter>().SetSortingOrder(1);
    EXPECT_EQ(Names(WorldRenderer::DrawOrder()), (std::vector<std::string>{"c", "b", "fx", "a", "b/child"}));

    // Moving an object in the hierarchy changes the tie-break.
    scene.Find("a")->GetTransform().SetAsLastSibling();
    // a has just gone behind b; now b goes behind a, so the tie at order 2 ends as it did at
    // first.
    parent.GetTransform().SetAsLastSibling();
    EXPECT_EQ(Names(WorldRenderer::DrawOrder()), (std::vector<std::string>{"c", "b", "fx", "a", "b/child"}));
    scene.Find("a")->GetTransform().SetAsLastSibling();
    EXPECT_EQ(Names(WorldRenderer::DrawOrder()), (std::vector<std::string>{"c", "b", "fx", "b/child", "a"}));
}

// World (0, 0) is pixel (50, 100), with 10 pixels per unit and y counted upward. The engine is
// declared first, so it exists before SetUp adds the camera and is destroyed after the graphics.
class WorldDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::SetSize(100, 200);
        graphics = Graphics::CreateOffscreen(100, 200);
        auto& cam = engine.ActiveScene().CreateObject("Camera");
        camera = &cam.AddComponent<Camera>();
        camera->SetOrthographicSize(10);  // 10 pixels per unit, the view is 10 x 20 units
        camera->SetBackgroundColor(Color::Black());
    }
    // The screen size is static and outlasts the fixture, so later tests in the process must not
    // inherit 100 x 200.
    void TearDown() override { Screen::SetSize(540, 960); }
    // Renders a new frame per call, so changes made to transforms or the camera since the last
    // call show without an engine step.
    Rgba8 Draw(int x, int y) {
        graphics->BeginFrame();
        WorldRenderer::Draw(*graphics);
        return graphics->ReadPixels().At(x, y);
    }

    Engine engine;
    std::unique_ptr<Graphics> graphics;
    Camera* camera = nullptr;
};

TEST_F(WorldDrawing, SpriteLandsWhereTheCameraProjectsIt) {
    auto& r = AddSprite(engine.ActiveScene(), "s", 0);
    r.SetSprite(Solid({255, 0, 0, 255}));  // 1 x 1 unit
    r.GetTransform().SetPosition({2, -3, 0});
    // World (2, -3) is pixel (50 + 20, 100 - 30).
    EXPECT_EQ(Draw(70, 70), (Rgba8{255, 0, 0, 255}));
    // The 10 pixel square centred on 70 spans 65 to 75, so 76 is just outside.
    EXPECT_EQ(Draw(76, 70), (Rgba8{0, 0, 0, 255}));

    // The camera moving right moves the picture left.
    camera->GetTransform().SetPosition({2, 0, -10});
    EXPECT_EQ(Draw(50, 70), (Rgba8{255, 0, 0, 255}));

    // Scale, opacity and a higher-ordered sprite on top.
    r.GetTransform().SetLocalScale({3, 3, 1});
    // Three units wide, the sprite now covers x 35 to 65; at its former size it ended at 55.
    EXPECT_EQ(Draw(63, 70), (Rgba8{255, 0, 0, 255}));
    auto& top = AddSprite(engine.ActiveScene(), "top", 5);
    top.SetSprite(Solid({0, 0, 255, 255}));
    top.SetColor(Color(1, 1, 1, 0.5f));
    top.GetTransform().SetPosition({2, -3, 0});
    const Rgba8 mixed = Draw(50, 70);
    EXPECT_NEAR(mixed.r, 128, 2);
    EXPECT_NEAR(mixed.b, 128, 2);

    // Bounds are in world units and include the scale: centre 2 less half the width, 1.5, gives x
    // = 0.5.
    const Rect bounds = r.Bounds();
    EXPECT_NEAR(bounds.w, 3, 1e-4);
    EXPECT_NEAR(bounds.x, 0.5f, 1e-4);
}

TEST_F(WorldDrawing, PivotAndRotationBounds) {
    auto& r = AddSprite(engine.ActiveScene(), "s", 0);
    Sprite s = Solid({255, 255, 255, 255}, 20, 10);  // 2 x 2 units
    s.pivot = {0, 0};
    r.SetSprite(s);
    EXPECT_EQ(r.Bounds(), (Rect{0, 0, 2, 2}));
    // A quarter turn maps (x, y) to (-y, x), so the box now spans x -2 to 0 and y 0 to 2.
    r.GetTransform().SetLocalEulerAngles({0, 0, 90});
    const Rect turned = r.Bounds();
    EXPECT_NEAR(turned.x, -2, 1e-4);
    EXPECT_NEAR(turned.y, 0, 1e-4);
    EXPECT_EQ(Draw(40, 110).r, 255);             // world (-1, 1)
    EXPECT_EQ(Draw(60, 110).r, 0);               // world (1, 1): left of the pivot after the turn
    r.GetTransform().SetLocalScale({-1, 1, 1});  // mirrored about the pivot as well
    // Scale applies before rotation: local x becomes -2 to 0, and the turn carries that range onto
    // world y. Turning first and mirroring afterwards would leave y at 0.
    EXPECT_NEAR(r.Bounds().y, -2, 1e-4);
}

TEST_F(WorldDrawing, AWarmFrameOfSpritesEffectsAndParticlesDoesNotAllocate) {
    Scene& scene = engine.ActiveScene();
    auto& stretched = AddSprite(scene, "stretched", 0);  // drawn from a cached copy at its drawn size
    stretched.SetSprite(Solid({255, 0, 0, 255}));
    stretched.GetTransform().SetLocalScale({15, 15, 1});
    auto& tinted = AddSprite(scene, "tinted", 1, &stretched.GetTransform());  // an effect variant
    tinted.SetSprite(Solid({0, 255, 0, 255}));
    tinted.SetHueShift(90);
    auto& emitter = scene.CreateObject("fx").AddComponent<ParticleEmitter>();
    emitter.GetSettings().loop = true;
    emitter.GetSettings().rate = 120;
    emitter.SetSortingOrder(2);
    emitter.Play();

    const auto frame = [&] {
        engine.Step(Time::kFixedFrameTime);
        graphics->BeginFrame();
        WorldRenderer::Draw(*graphics);
        graphics->EndFrame();
    };
    // Caches and buffers may allocate while they fill, so these frames run before the counter
    // starts.
    for (int i = 0; i < 120; ++i) frame();  // particles reach their steady count
    testing::AllocationCounter::Start();
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(testing::AllocationCounter::Stop(), 0);
    // Without live particles the zero above would say nothing about the emitter.
    EXPECT_GT(emitter.ParticleCount(), 0);
}

TEST(ParticleEmitter, BurstsAgeOutAndRepeatWithTheSeed) {
    Engine engine;
    auto& emitter = engine.ActiveScene().CreateObject("fx").AddComponent<ParticleEmitter>();
    auto& s = emitter.GetSettings();
    s.burst = 12;
    s.lifetimeMin = 0.5f;
    s.lifetimeMax = 1.0f;
    s.rate = 0;

    // Seeding has to come before Play and Simulate, which draw the random values; Stop(true)
    // clears the previous run, so the count stays at 12.
    auto run = [&](std::uint64_t seed) {
        Random::Seed(seed);
        emitter.Stop(true);
        emitter.Play();
        emitter.Simulate(0.1f);
        return emitter.Particles();
    };
    const auto a = run(7);
    const auto b = run(7);
    ASSERT_EQ(a.size(), 12u);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
    const auto c = run(8);
    EXPECT_NE(a[0].position, c[0].position);

    for (int i = 0; i < 4; ++i) emitter.Simulate(0.1f);  // 0.5 s: none has outlived its shortest lifetime
    EXPECT_EQ(emitter.ParticleCount(), 12);
    // The age is now 0.5 + 0.55 = 1.05 s, past the longest lifetime of 1 s.
    emitter.Simulate(0.55f);
    EXPECT_EQ(emitter.ParticleCount(), 0);
    EXPECT_FALSE(emitter.IsAlive());
}

// Two seconds are simulated, but emission ends after the first: 30 per second * 1 s = 30. The 10 s
// lifetime keeps particles from ageing out of the count.
TEST(ParticleEmitter, RateEmitsForItsDurationUpToTheCap) {
    Engine engine;
    auto& emitter = engine.ActiveScene().CreateObject("fx").AddComponent<ParticleEmitter>();
    auto& s = emitter.GetSettings();
    s.burst = 0;
    s.rate = 30;
    s.duration = 1;
    s.lifetimeMin = s.lifetimeMax = 10;
    emitter.Play();
    for (int i = 0; i < 120; ++i) emitter.Simulate(1.0f / 60);
    EXPECT_NEAR(emitter.ParticleCount(), 30, 1);
    EXPECT_FALSE(emitter.IsPlaying());

    s.loop = true;
    s.rate = 10000;
    s.maxParticles = 50;
    emitter.Play();
    emitter.Simulate(1);
    EXPECT_EQ(emitter.ParticleCount(), 50);
}

}  // namespace
}  // namespace bf
