/*
 * Lays out the demo from one measure, half the height of the view, which follows from a fixed
 * width and the screen's aspect. The gun line, background, lanes, drag area and spawn heights are
 * derived from it, so they must be computed after it. Sorting orders run from the background at
 * -100 through stars, lanes and gun line to the trail at 19 and the gun at 20, with the beats at
 * 10 in between. The spawner and the interface are set up last, as they need the gun and the
 * background.
 */
#include "app/demo/DemoScene.h"

#include <algorithm>

#include "app/demo/BeatSpawner.h"
#include "app/demo/DemoArt.h"
#include "app/demo/DemoHud.h"
#include "app/demo/GunDrag.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/TouchArea.h"

namespace bf {

namespace {
constexpr float kViewWidth = 10;  // world units across the screen, on every aspect

// Position and scale are local, so with a parent they are relative to it.
SpriteRenderer& AddSprite(Scene& scene, const char* name, const Sprite& sprite, int order, Vec3 position,
                          Vec3 scale = Vec3::One(), Transform* parent = nullptr) {
    GameObject& object = scene.CreateObject(name, parent);
    object.GetTransform().SetLocalPosition(position);
    object.GetTransform().SetLocalScale(scale);
    auto& r = object.AddComponent<SpriteRenderer>();
    r.SetSprite(sprite);
    r.SetSortingOrder(order);
    return r;
}
}  // namespace

void DemoScene::Build(Scene& scene) {
    // The camera shows the same width everywhere; taller screens see more above and below.
    const float halfHeight = kViewWidth / Screen::Aspect() * 0.5f;
    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<Camera>();
    // The size is half the visible height: at an aspect of 9:16, 10 / 0.5625 * 0.5 is about 8.89.
    camera.SetOrthographicSize(halfHeight);
    camera.SetBackgroundColor(Color::Hex(0x05060d));

    const float top = halfHeight, bottom = -halfHeight;
    // At 9:16 this is -8.89 + 0.4 * 17.78, about -1.78.
    const float gunLineY = bottom + 0.4f * (2 * halfHeight);  // two fifths up the screen

    const Vec2 bgSize = DemoArt::Background().WorldSize();
    // The larger ratio fills the screen both ways and lets the rest run over the edge. The sprite
    // is 10 by about 17.8 units, so a 9:20 screen, about 22.2 high, needs a scale of 1.25.
    const float cover = std::max(kViewWidth / bgSize.x, 2 * halfHeight / bgSize.y);
    auto& background =
        AddSprite(scene, "Background", DemoArt::Background(), -100, {0, 0, 0}, {cover, cover, 1});
    // The background's floor horizon sits on the gun line.
    background.GetTransform().SetPosition({0, gunLineY - bgSize.y * cover * (192.0f / 480.0f - 0.5f), 0});

    GameObject& stars = scene.CreateObject("Stars");
    auto& starField = stars.AddComponent<ParticleEmitter>();
    starField.SetSortingOrder(-90);
    {
        auto& s = starField.GetSettings();
        // The burst fills the sky at the start; the steady rate then replaces stars as they fade.
        s.burst = 70;
        s.rate = 10;
        s.loop = true;
        s.playOnStart = true;
        // Reaches one unit past the top and bottom of the view.
        s.emitRadius = halfHeight + 1;
        s.direction = -90;
        s.spread = 8;
        s.speedMin = 0.15f;
        s.speedMax = 0.6f;
        s.lifetimeMin = 4;
        s.lifetimeMax = 9;
        s.sizeStart = s.sizeEnd = 0.07f;
        s.colorStart = Color::Hex(0xc8d0ff, 0.7f);
        s.colorEnd = Color::Hex(0xc8d0ff, 0);
    }

    // Indexed by lane below, so it needs at least as many colours as BeatSpawner::kLanes has
    // entries, now four.
    const Color laneColours[] = {Color::Hex(0x27e8ff), Color::Hex(0x9b6bff), Color::Hex(0xff4fd8),
                                 Color::Hex(0x5dffb0)};
    const float laneHeight = DemoArt::Lane().WorldSize().y;
    for (std::size_t i = 0; i < BeatSpawner::kLanes.size(); ++i) {
        // The lane is centred on the view and one unit taller, so its ends stay half a unit
        // outside at the top and bottom.
        auto& lane = AddSprite(scene, "Lane", DemoArt::Lane(), -50, {BeatSpawner::kLanes[i], 0, 0},
                               {1, (2 * halfHeight + 1) / laneHeight, 1});
        lane.SetColor(laneColours[i].WithAlpha(0.55f));
        lane.SetAdditive(true);
    }
    auto& line = AddSprite(scene, "GunLine", DemoArt::GunLine(), -40, {0, gunLineY, 0},
                           {kViewWidth / DemoArt::GunLine().WorldSize().x, 0.6f, 1});
    line.SetColor(Color::Hex(0x3fe9ff, 0.8f));
    line.SetAdditive(true);

    // The offset puts the tip of the chevron just under the line. Hits compare only x, so it does
    // not affect them.
    auto& gun = AddSprite(scene, "Gun", DemoArt::Gun(), 20, {0, gunLineY - 0.55f, 0}, {0.8f, 0.8f, 1});
    // As a child of the gun, the trail's origin follows it and takes on its scale: the offset of
    // -0.35 becomes 0.28 units below the gun's centre.
    GameObject& trail = scene.CreateObject("GunTrail", &gun.GetTransform());
    trail.GetTransform().SetLocalPosition({0, -0.35f, 0});
    auto& trailFx = trail.AddComponent<ParticleEmitter>();
    // One below the gun, so the trail is drawn behind it.
    trailFx.SetSortingOrder(19);
    {
        auto& s = trailFx.GetSettings();
        s.burst = 0;
        s.rate = 45;
        s.loop = true;
        s.playOnStart = true;
        s.direction = -90;
        s.spread = 40;
        s.speedMin = 0.8f;
        s.speedMax = 2.0f;
        s.lifetimeMin = 0.25f;
        s.lifetimeMax = 0.55f;
        s.sizeStart = 0.22f;
        s.sizeEnd = 0;
        s.colorStart = Color::Hex(0x8ff6ff, 0.9f);
        s.colorEnd = Color::Hex(0x2a6bff, 0);
    }

    GameObject& dragArea = scene.CreateObject("DragArea");
    auto& area = dragArea.AddComponent<TouchArea>();
    // Covers the entire view, so a drag can begin anywhere.
    area.SetSize({kViewWidth, 2 * halfHeight});
    dragArea.AddComponent<GunDrag>().Setup(&gun.GetTransform(), 4);

    GameObject& director = scene.CreateObject("Director");
    auto& spawner = director.AddComponent<BeatSpawner>();
    // Beats start 0.6 above the view and are removed 0.6 below it, so they hardly pop in or out.
    // At 9:16 the fall to the line is about 11.3 units, or about 7 units a second.
    spawner.Setup(&gun.GetTransform(), top + 0.6f, gunLineY, bottom - 0.6f);
    // The interface keeps both addresses, so the spawner and the background must live as long as
    // it does.
    director.AddComponent<DemoHud>().Setup(&spawner, &background);
}

}  // namespace bf
