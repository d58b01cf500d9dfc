/*
 * Assembles the one scene holding both menus and match, creating objects and handing each the
 * pointers it works with. Camera fitting comes first, since the Field it yields places lanes, gun
 * and hand gun; the object pool must exist before the screens, because the match HUD picks it up
 * while being built. Screens are then stacked on one canvas and recorded in the UI registry. Last,
 * static events of the match and HUD are subscribed to handlers that drive menus, shop and
 * advertising, and the Game object is activated once its fields and subscriptions are ready.
 */
#include "scenes/GameScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/Loading.h"
#include "catalogue/SongLoader.h"
#include "chart/JsonHelper.h"
#include "chart/NoteJson.h"
#include "foundation/ObjectPooler.h"
#include "foundation/Profile.h"
#include "foundation/SoundMusic.h"
#include "foundation/UIHandler.h"
#include "match/AutomaticGunScriptKestrel.h"
#include "match/DragMovement.h"
#include "match/Game.h"
#include "match/Gun.h"
#include "match/GunBG.h"
#include "match/GunMapLoader.h"
#include "match/GunMovement.h"
#include "match/HandGunAnimator.h"
#include "match/MuzzleLight.h"
#include "match/Tutorial.h"
#include "menus/Calibration.h"
#include "menus/DisplayAds.h"
#include "menus/GameHud.h"
#include "menus/IAPAds.h"
#include "menus/ItemRandom.h"
#include "menus/ListSongLoader.h"
#include "menus/RateUs.h"
#include "menus/SelectMode.h"
#include "menus/Sensitive.h"
#include "menus/Setting.h"
#include "menus/Shop.h"
#include "menus/SongInformation.h"
#include "menus/UI.h"
#include "menus/VidoraAds.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/GameArt.h"
#include "scenes/GameScreens.h"
#include "scenes/GameSounds.h"
#include "scenes/GameTemplates.h"
#include "scenes/MenuScreens.h"
#include "scenes/ResultsScreens.h"
#include "scenes/SceneLinks.h"
#include "scenes/ShopScreens.h"
#include "screens/BackNavigator.h"
#include "screens/BackgroundScaler.h"
#include "screens/GunFinish.h"
#include "screens/GunMainGame.h"
#include "screens/MatchPause.h"
#include "screens/PracticePanel.h"
#include "screens/ResizeCamera.h"

namespace bf {

namespace {
// Half the view's height on a screen five times as tall as wide.
constexpr float kLongestHalfView = GameScene::kViewWidth * 5 / 2;
// The song of the menu's play card, served by the loader without a download.
const Song kWarmUp{"Warm-up", "warmup", "Beatfall"};

// Position and scale are local, so with a parent they are multiplied by the parent's scale, and
// without one they are world values. The renderer is returned so that callers can tint it, make it
// additive or reach its object.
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

// An object whose components are configured before any of them is created.
GameObject& Inactive(Scene& scene, const char* name, Transform* parent = nullptr) {
    GameObject& object = scene.CreateObject(name, parent);
    object.SetActive(false);
    return object;
}

// Adds a continuous trail rather than a one-off puff: burst is zero and the looping rate does all
// the emitting. Particles fade because the end colour is the start colour at zero alpha. At the
// gun's rate of 60 with lives of at most 0.45, about 27 are alive at once, well under the cap of
// 96; a much higher rate would need a higher cap.
ParticleEmitter& AddLoop(GameObject& object, Color color, float rate, float size, int order) {
    auto& e = object.AddComponent<ParticleEmitter>();
    e.SetSortingOrder(order);
    e.SetSprite(GameArt::Spark());
    auto& s = e.GetSettings();
    s.burst = 0;
    s.rate = rate;
    s.loop = true;
    s.playOnStart = true;
    s.speedMin = 0.5f;
    s.speedMax = 1.5f;
    s.direction = -90;
    s.spread = 50;
    s.sizeStart = size;
    s.lifetimeMin = 0.2f;
    s.lifetimeMax = 0.45f;
    s.colorStart = color;
    s.colorEnd = color.WithAlpha(0);
    s.maxParticles = 96;
    return e;
}

// Measurements of the fitted view, taken once while the scene is built. They are plain copies: a
// later window resize refits the camera but does not change these numbers, so use them for initial
// placement only.
struct Field {
    Camera* camera;
    float halfHeight, top, bottom, gunLineY;
};

// The camera shows exactly the play field's width on every screen (the field's frame is the in-game
// background at kViewWidth wide, never drawn), so the lanes come out the same everywhere and only the view's
// height follows the aspect. A resized window fits it again.
Field BuildCameraAndField(Scene& scene) {
    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetBackgroundColor(Color::Hex(0x04050c));

    const Sprite& frameSprite = GameArt::BackgroundInGame();
    GameObject& frameObject = scene.CreateObject("PlayField");
    // One factor for both axes keeps the art's proportions while making it exactly kViewWidth
    // wide; art 12 units wide would get 0.5. ResizeCamera reads this renderer, so the scale has to
    // be set before the fit below.
    const float frameScale = GameScene::kViewWidth / frameSprite.WorldSize().x;
    frameObject.GetTransform().SetLocalScale({frameScale, frameScale, 1});
    auto& frame = frameObject.AddComponent<SpriteRenderer>();
    frame.SetSprite(frameSprite);
    frame.SetEnabled(false);

    auto& fit = cameraObject.AddComponent<ResizeCamera>();
    fit.bgResize = &frame;
    fit.myCamera = &camera;
    // Fitted now: everything placed below, and every component's start, reads this view.
    fit.Resize();

    Field f{};
    f.camera = &camera;
    // Valid only after the fit above; read earlier, the size would be whatever the camera started
    // with. The camera sits at y 0, so top and bottom are simply plus and minus this value.
    f.halfHeight = camera.OrthographicSize();
    f.top = f.halfHeight;
    f.bottom = -f.halfHeight;
    // Two fifths of the full height up from the bottom, which works out as -0.2 times the half
    // height. On a 9:16 screen the view is 6 by 10.67, the half height 5.33 and the line at about
    // -1.07. The HUD's prompt uses the same 0.4 as an anchor, so the two fractions must change
    // together.
    f.gunLineY = f.bottom + 0.4f * (2 * f.halfHeight);
    return f;
}

// Centred on the view and kept covering it by its scaler; on screens narrower than the art the floor horizon
// (two fifths up) lands on the gun line.
GunBG& BuildBackground(Scene& scene, const Field& f) {
    // Kept inactive until the scaler has its camera and GunBG its sprites, so neither comes up
    // half configured.
    GameObject& object = Inactive(scene, "Background");
    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.SetSprite(GameArt::BackgroundMenu());
    renderer.SetSortingOrder(GameTemplates::kBackgroundOrder);
    auto& scaler = object.AddComponent<BackgroundScaler>();
    scaler._camera = f.camera;
    auto& bg = object.AddComponent<GunBG>();
    // Both pointers name the same renderer: the picture and its colour change act on one sprite.
    // The menu and in-game pictures are both supplied here so that the background can switch
    // between them; the end of Build picks the first one.
    bg.m_colorChangeEffect = &renderer;
    bg.m_sprRenderer = &renderer;
    bg.m_menuSprite = GameArt::BackgroundMenu();
    bg.m_ingameSprite = GameArt::BackgroundInGame();
    bg.m_effectChanged = GameTemplates::ColorChanged();
    object.SetActive(true);
    // Run by hand once so the picture already covers the current view, without waiting for a
    // resize.
    scaler.OnResize();
    return bg;
}

// Draws the lane strips and the gun line as additive sprites. They are scenery only: nothing is
// returned or kept, so the positions must be kept in step by hand with those the map builder
// computes.
void BuildLanes(Scene& scene, const Field& f) {
    // The same lanes the map builder lays out: one unit in from the edges, 0.7 apart, mirrored.
    const float maxX = GameScene::kViewWidth / 2 - 1;
    std::vector<float> lanes{-maxX, maxX};
    // The cast drops the fraction: maxX is 2, 2 / 0.7 is about 2.86, so k is 2. The loop then adds
    // 1.3 and 0.6 with their mirrors to the outer pair at 2, giving six lanes. The two innermost,
    // at -0.6 and 0.6, are 1.2 apart.
    const int k = static_cast<int>(maxX / 0.7f);
    float x = maxX;
    for (int j = 1; j <= k; ++j) {
        x -= 0.7f;
        lanes.push_back(x);
        lanes.push_back(-x);
    }
    // Taller than the view of any window the field is resized to later.
    const float laneHeight = GameArt::Lane().WorldSize().y;
    // The half view is at least 15 here, so the strip is 31 units long on any screen up to five
    // times as tall as wide. Centred on y 0, it reaches half a unit past both edges of even that
    // view.
    const float laneLength = 2 * std::max(f.halfHeight, kLongestHalfView) + 1;
    for (float lane : lanes) {
        // The vertical scale is the wanted length divided by the art's own height, so replacing
        // the lane art with one of another height leaves the strips as long as before.
        auto& r = AddSprite(scene, "Lane", GameArt::Lane(), GameTemplates::kLaneOrder, {lane, 0, 0},
                            {0.7f, laneLength / laneHeight, 1});
        r.SetColor(Color::Hex(0x6a5cff, 0.35f));
        r.SetAdditive(true);
    }
    auto& line =
        AddSprite(scene, "GunLine", GameArt::GunLine(), GameTemplates::kLaneOrder + 1, {0, f.gunLineY, 0},
                  {GameScene::kViewWidth / GameArt::GunLine().WorldSize().x, 0.5f, 1});
    line.SetColor(Color::Hex(0x3fe9ff, 0.75f));
    line.SetAdditive(true);
}

// Builds the gun on the gun line with its border and centre as child sprites, so moving or scaling
// the parent carries both. The drag area that steers it does not exist yet; Build fills in
// GunMovement's m_dragArea once the canvas is made.
Gun& BuildGun(Scene& scene, const Field& f) {
    GameObject& object = Inactive(scene, "Gun");
    object.GetTransform().SetPosition({0, f.gunLineY, 0});
    object.GetTransform().SetLocalScale({0.7f, 0.7f, 1});
    auto& border = AddSprite(scene, "Border", GameArt::GunBorder(), GameTemplates::kGunOrder, {}, Vec3::One(),
                             &object.GetTransform());
    auto& center = AddSprite(scene, "Center", GameArt::GunCenter(), GameTemplates::kGunOrder + 1, {},
                             Vec3::One(), &object.GetTransform());
    // One order below the border, so the trail shows behind the gun. It is switched off on its own
    // account, and therefore stays off when the gun is activated below; Gun gets the object itself
    // so that it can be switched on.
    GameObject& speedUp = scene.CreateObject("SpeedUp", &object.GetTransform());
    AddLoop(speedUp, Color::Hex(0x8ff6ff, 0.9f), 60, 0.22f, GameTemplates::kGunOrder - 1);
    speedUp.SetActive(false);
    auto& movement = object.AddComponent<GunMovement>();
    movement.m_border = &border.GetTransform();
    movement.m_center = &center.GetTransform();
    auto& gun = object.AddComponent<Gun>();
    gun.clip = GameSounds::Reload();
    gun.m_gunBorder = &border;
    gun.m_gunCenter = &center;
    gun.m_speedUp = &speedUp;
    gun.m_gunMovement = &movement;
    gun.m_deadEffect = GameTemplates::DeadEffect();
    object.SetActive(true);
    return gun;
}

// Needs the gun to exist already, as it stores the gun's object. The chosen tile is left open
// here: m_selectedTile is assigned in Build after the shop has been created.
GunMapLoader& BuildMapLoader(Scene& scene, Gun& gun) {
    GameObject& object = Inactive(scene, "MapLoader");
    auto& loader = object.AddComponent<GunMapLoader>();
    loader.m_gun = &gun.GetGameObject();
    loader.m_normalGunSoundClip = GameSounds::NormalGun();
    loader.m_shotGunASoundClip = GameSounds::ShotGunA();
    loader.m_shotGunBSoundClip = GameSounds::ShotGunB();
    loader.m_machineGunSoundClip = GameSounds::MachineGun();
    object.SetActive(true);
    return loader;
}

// Fills the pool with its starting stock. The names are the shared Profile constants; anything
// that asks the pool for an object has to use the same constant, or it will not match an entry
// made here.
void BuildPool(Scene& scene, const Template& tileEffect) {
    GameObject& object = Inactive(scene, "ObjectPooler");
    std::vector<ObjectPoolItem> items;
    // The captured items vector is local, so this helper is usable only inside this function. The
    // name is copied into a string, and the finished item is moved into the list to avoid copying
    // its template.
    auto add = [&items](std::string_view name, Template t, int amount) {
        ObjectPoolItem item;
        item.name = std::string(name);
        item.objectToPool = std::move(t);
        item.amountToPool = amount;
        items.push_back(std::move(item));
    };
    add(Profile::m_poolGunBeat, GameTemplates::GunBeat(), 16);
    add(Profile::m_poolPointPreReward, GameTemplates::PointPreReward(), 2);
    // Sized from the map loader's own count with four to spare, so raising kRewardPointCount
    // enlarges the pool along with it.
    add(Profile::m_poolPointReward, GameTemplates::PointReward(), GunMapLoader::kRewardPointCount + 4);
    add(Profile::m_poolEffect, tileEffect, 12);
    add(Profile::m_poolHitCombo, GameTemplates::HitCombo(), 4);
    add(Profile::m_poolBrokenGlass, GameTemplates::BrokenGlass(), 4);
    add(Profile::m_poolGetCoin, GameTemplates::GetCoin(), 12);
    // The list is handed over whole at construction and is empty afterwards, so every add must
    // come before this line.
    object.AddComponent<ObjectPooler>(std::move(items));
    object.SetActive(true);
}

// Builds the first-person hand with its muzzle effects and casing point, all parented to the hand
// sprite so they follow its animation. Drawing order around kHandOrder: the glow one below, the
// magazine's bullet one above, the flash and sparks two above.
AutomaticGunScriptKestrel& BuildHandGun(Scene& scene, const Field& f) {
    GameObject& object = Inactive(scene, "HandGun");
    object.GetTransform().SetPosition({1.5f, f.bottom + 1.1f, 0});
    auto& hand = AddSprite(scene, "Hand", GameArt::Hand(), GameTemplates::kHandOrder, {}, {1.1f, 1.1f, 1},
                           &object.GetTransform());
    auto& animator = hand.GetGameObject().AddComponent<HandGunAnimator>();
    (void)animator;
    // The barrel tip of the art, in the hand's own space.
    const Vec3 muzzle{-1.1f, 1.1f, 0};
    // Offsets under the hand are scaled by its 1.1, so the muzzle's -1.1, 1.1 becomes -1.21, 1.21
    // in the world. With the hand at x 1.5 that puts the tip at about x 0.29. Changing the hand's
    // scale moves the flash, sparks and glow with it.
    GameObject& muzzleObject = scene.CreateObject("Muzzle", &hand.GetTransform());
    muzzleObject.GetTransform().SetLocalPosition(muzzle);
    auto& flash = muzzleObject.AddComponent<ParticleEmitter>();
    flash.SetSortingOrder(GameTemplates::kHandOrder + 2);
    flash.SetSprite(GameArt::Flash());
    {
        auto& s = flash.GetSettings();
        s.burst = 0;
        // Zero speed holds the flash at the barrel tip, where it shrinks from 0.9 to 0.3 and is
        // gone after 0.06.
        s.speedMin = s.speedMax = 0;
        s.sizeStart = 0.9f;
        s.sizeEnd = 0.3f;
        s.lifetimeMin = s.lifetimeMax = 0.06f;
        s.colorStart = Color::Hex(0xfff0a0);
        s.maxParticles = 8;
    }
    GameObject& sparksObject = scene.CreateObject("Sparks", &hand.GetTransform());
    sparksObject.GetTransform().SetLocalPosition(muzzle);
    auto& sparks = sparksObject.AddComponent<ParticleEmitter>();
    sparks.SetSortingOrder(GameTemplates::kHandOrder + 2);
    sparks.SetSprite(GameArt::Spark());
    {
        auto& s = sparks.GetSettings();
        s.burst = 0;
        s.direction = 120;
        s.spread = 60;
        s.speedMin = 2;
        s.speedMax = 5;
        s.sizeStart = 0.1f;
        s.lifetimeMin = 0.1f;
        s.lifetimeMax = 0.3f;
        s.colorStart = Color::Hex(0xffd070);
        s.maxParticles = 64;
    }
    auto& glow = AddSprite(scene, "Light", GameArt::Flash(), GameTemplates::kHandOrder - 1, muzzle,
                           {2.2f, 2.2f, 1}, &hand.GetTransform());
    glow.SetAdditive(true);
    auto& light = glow.GetGameObject().AddComponent<MuzzleLight>();
    light.glow = &glow;
    GameObject& casingPoint = scene.CreateObject("CasingSpawn", &hand.GetTransform());
    casingPoint.GetTransform().SetLocalPosition({-0.2f, 0.5f, 0});
    auto& bullet = AddSprite(scene, "BulletInMag", GameArt::Casing(), GameTemplates::kHandOrder + 1,
                             {0.35f, -0.45f, 0}, {0.8f, 0.8f, 1}, &hand.GetTransform());

    auto& kestrel = object.AddComponent<AutomaticGunScriptKestrel>();
    kestrel.fireRate = 12;
    kestrel.ammo = 30;
    kestrel.randomMuzzleflash = true;
    kestrel.muzzleParticles = &flash;
    kestrel.sparkParticles = &sparks;
    kestrel.muzzleflashLight = &light;
    kestrel.bulletInMagRenderer = &bullet;
    kestrel.Prefabs.casingPrefab = GameTemplates::Casing();
    kestrel.Spawnpoints.casingSpawnPoint = &casingPoint.GetTransform();
    // Activated only after the kestrel has its emitters, light and spawn point. Build hides the
    // object again at its end.
    object.SetActive(true);
    return kestrel;
}

// The loading overlay over every screen: a veil that takes the pointer while shown, the bar with its
// percentage and the notification that rises from under the bar when a download fails.
Loading& BuildLoading(RectTransform& root) {
    // Both anchors are the same point, so the size is absolute in canvas units and does not
    // stretch with the parent. Position starts at the anchor; callers that want an offset set it
    // afterwards, as the percentage does.
    const auto box = [](const char* name, RectTransform& parent, Vec2 anchor, Vec2 size) -> RectTransform& {
        RectTransform& rect = RectTransform::Create(name, parent);
        rect.SetAnchors(anchor, anchor);
        rect.SetPivot({0.5f, 0.5f});
        rect.SetAnchoredPosition({0, 0});
        rect.SetSizeDelta(size);
        return rect;
    };
    const auto label = [](RectTransform& rect, std::string text, float size, Color color) -> Text& {
        auto& t = rect.GetGameObject().AddComponent<Text>();
        t.SetText(std::move(text));
        t.SetFontSize(size);
        t.SetBold(true);
        t.SetColor(color);
        t.SetAlignment(TextAlign::Center);
        t.SetVerticalAlignment(TextVAlign::Middle);
        return t;
    };
    RectTransform& overlay = RectTransform::Create("Loading", root);
    overlay.SetAnchors({0, 0}, {1, 1});
    overlay.SetSizeDelta({0, 0});
    // Opaque: nothing of the menu or the dimmed prompt shows through while a song loads.
    overlay.GetGameObject().AddComponent<Image>().SetColor(Color::Hex(0x03040c));
    auto& group = overlay.GetGameObject().AddComponent<CanvasGroup>();
    // Hidden at first and transparent to the pointer. This matters because the overlay fills the
    // canvas above every screen: if it blocked raycasts while invisible, no button below it could
    // be pressed.
    group.SetAlpha(0);
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);

    RectTransform& track = box("Track", overlay, {0.5f, 0.5f}, {760, 44});
    auto& trackImage = track.GetGameObject().AddComponent<Image>();
    trackImage.SetSprite(GameArt::Panel());
    trackImage.SetSliced(true);
    trackImage.SetColor(Color::Hex(0x1a1d3a));
    // Same size as the track it sits in, and empty at the start. Progress is shown through the
    // image's fill amount, not by resizing the rectangle.
    RectTransform& bar = box("Bar", track, {0.5f, 0.5f}, {760, 44});
    auto& barImage = bar.GetGameObject().AddComponent<Image>();
    barImage.SetColor(Color::Hex(0x3fe9ff));
    barImage.SetFillAmount(0);
    RectTransform& percent = box("Percent", overlay, {0.5f, 0.5f}, {900, 90});
    percent.SetAnchoredPosition({0, 90});
    Text& percentText = label(percent, Loading::PercentText(0), 54, Color::White());

    RectTransform& notify = box("Notify", overlay, {0.5f, 0.4f}, {960, 120});
    auto& notifyGroup = notify.GetGameObject().AddComponent<CanvasGroup>();
    notifyGroup.SetAlpha(0);
    Text& notifyText = label(notify, "Download failed. Check your connection.", 46, Color::Hex(0xff4fd8));

    auto& loading = overlay.GetGameObject().AddComponent<Loading>();
    loading.m_canvasGroup = &group;
    loading.m_progress = &barImage;
    loading.m_textPercent = &percentText;
    // The track's object is given, so switching m_bar off hides the track and the fill inside it
    // together. The percentage is a child of the overlay and is not affected.
    loading.m_bar = &track.GetGameObject();
    loading.m_notify = &notify;
    loading.m_canvasGroupNotify = &notifyGroup;
    loading.m_textNotify = &notifyText;
    return loading;
}
// Escape and a phone's back key: the topmost of what can be up closes first, in drawing order.
void BuildBackNavigator(GameObject& canvas, GunMainGame& hud, GunFinish& results, RateUs& rateUs) {
    // The registry's pointers are followed at once, so this has to run after Build has filled in
    // UI. A screen missing there would be a null dereference here.
    const UI& ui = UI::I();
    auto& back = canvas.AddComponent<BackNavigator>();
    back.AddPopUp("iapAds", ui.iapAds->GetGameObject(), ui.iapAds->m_buttonClose)
        .AddPopUp("sensitivity", ui.sensitive->GetGameObject(), ui.sensitive->m_buttonClose)
        .AddPopUp("calibration", ui.calibration->GetGameObject(), ui.calibration->m_buttonClose)
        .AddPopUp("settings", ui.setting->GetGameObject(), ui.setting->m_buttonClose)
        .AddPopUp("shop", ui.shop->GetGameObject(), ui.shop->m_buttonClose)
        .AddPopUp("rateUs", rateUs.GetGameObject(), rateUs.m_laterButton)
        .AddPopUp("songInfo", ui.songInfo->GetGameObject(), ui.songInfo->m_closeButton)
        .AddPopUp("selectMode", ui.selectMode->GetGameObject(), ui.selectMode->m_closeButton);
    // The reveal is made for each random unlock, on top of the shop.
    Shop* shop = ui.shop;
    const auto reveal = [shop]() -> const GameObject* {
        const ItemRandom* shown = shop->CurrentReveal();
        return shown ? &shown->GetGameObject() : nullptr;
    };
    // The reveal is looked up afresh on each call, since it comes and goes, and is tested for null
    // before use. The press action makes no such test and relies on a reveal being up when it
    // runs.
    back.Add({"reveal", reveal, [reveal] { return reveal() && BackNavigator::IsUp(*reveal()); },
              [shop] { return BackNavigator::Press(shop->CurrentReveal()->m_buttonOk); }});
    // The results and the revive offer have their own choices to make; back leaves neither.
    const GameObject* hudObject = &hud.GetGameObject();
    const GameObject* pausePanel = hud.m_pause->m_panel;
    // The captured hud and results are references to scene objects, not to this function's locals,
    // so the handlers stay valid as long as those screens exist. The results entry presses nothing
    // and reports false.
    back.Add({"results", [&results] { return &results.GetGameObject(); },
              [&results] { return results.IsShown(); }, [] { return false; }})
        .Add({"practice", [&hud] { return hud.m_practicePanel->m_panel; },
              [&hud] {
                  return hud.m_practicePanel->IsOpen() && hud.m_practicePanel->m_panel->ActiveInHierarchy();
              },
              [&hud] { return BackNavigator::Press(hud.m_practicePanel->m_backButton); }})
        .Add({"pause", [pausePanel] { return pausePanel; },
              [pausePanel] { return pausePanel->ActiveInHierarchy(); },
              [&hud] { return BackNavigator::Press(hud.m_continueButton); }})
        .Add({"preMatch", [hudObject] { return hudObject; }, [&hud] { return hud.CanGoBackBeforeStart(); },
              [&hud] { return BackNavigator::Press(hud.m_backButton); }})
        .Add({"match", [hudObject] { return hudObject; },
              [] {
                  // Fetched at the moment of asking and checked for null, because the instance may
                  // not be there.
                  const Game* game = Game::GetInstance();
                  return game && game->IsRunning();
              },
              [&hud] { return BackNavigator::Press(hud.m_pauseButton); }});
}

}  // namespace

// The order of the calls is part of the design: view before anything placed by it, pool before the
// HUD, screens before the UI registry, registry before the back navigator, and the Game object's
// activation after all its fields and links are set.
void GameScene::Build(Scene& scene, const ListSong* catalogue) {
    const Field field = BuildCameraAndField(scene);
    GunBG& bg = BuildBackground(scene, field);
    BuildLanes(scene, field);
    Gun& gun = BuildGun(scene, field);
    GunMapLoader& mapLoader = BuildMapLoader(scene, gun);

    // The pool starts with the default tile's hit effect; the shop puts the chosen tile's in its place.
    BuildPool(scene, GameTemplates::TileEffect());

    AutomaticGunScriptKestrel& handGun = BuildHandGun(scene, field);

    GameObject& musicObject = scene.CreateObject("SoundMusic");
    musicObject.AddComponent<SoundMusic>();

    // Services of the match.
    GameObject& services = scene.CreateObject("Services");
    auto& ads = services.AddComponent<VidoraAds>();
    auto& loader = services.AddComponent<SongLoader>();
    // Registers the clip and its parsed notes under the warm-up song's key. That key must stay
    // equal to the one the play card's song carries, or the loader has nothing to serve for it.
    loader.Provide(kWarmUp.key, GameSounds::TutorialSong(),
                   JsonHelper::ToArray<Note>(GameSounds::TutorialChart()));
    ResultsScreens::BuildDisplayAds(services);
    auto& tutorial = services.AddComponent<Tutorial>();
    tutorial.m_tutorialSong = Tutorial::BuiltInSong();
    tutorial.m_tutorialClip = Tutorial::BundledClip();
    tutorial.m_tutorialTextAsset = Tutorial::BundledChart();

    // The screens, on one canvas that is also the screen registry; the registry is added last, when every
    // screen is in place.
    Canvas& canvas = Canvas::Create(scene, "Canvas");
    RectTransform& root = canvas.GetRectTransform();
    // First on the canvas, so it lies under every screen. It is invisible but takes the pointer;
    // built later, it would cover the buttons of the screens before it.
    DragMovement& dragArea = GameScreens::BuildDragArea(root);
    gun.m_gunMovement->m_dragArea = &dragArea;
    ListSongLoader& songList = MenuScreens::BuildSongList(root);
    // A null catalogue is passed on as it is. Only the pointer is handed over, which is why the
    // catalogue has to outlive the scene.
    songList.listSongData = catalogue;
    GameHud& menuHud = GameScreens::BuildMenuHud(root);
    GunMainGame& hud = GameScreens::BuildHud(root, dragArea);
    GunFinish& results = GameScreens::BuildResults(root);
    SelectMode& selectMode = MenuScreens::BuildSelectMode(root);
    SongInformation& songInfo = MenuScreens::BuildSongInformation(root);
    RateUs& rateUs = MenuScreens::BuildRateUs(root);
    Shop& shop = ShopScreens::BuildShop(root);
    Setting& setting = ShopScreens::BuildSetting(root);
    Sensitive& sensitive = ShopScreens::BuildSensitive(root);
    Calibration& calibration = ShopScreens::BuildCalibration(root);
    IAPAds& iapAds = ResultsScreens::BuildIapAds(root);
    // Last of the canvas's screens so that it draws over all the others; a screen added after this
    // line would show on top of the loading veil.
    BuildLoading(root);
    canvas.GetGameObject().AddComponent<UIHandler>();
    auto& ui = canvas.GetGameObject().AddComponent<UI>();
    ui.listSongLoader = &songList;
    ui.selectMode = &selectMode;
    ui.songInfo = &songInfo;
    ui.gameHud = &menuHud;
    ui.mainGame = &hud;
    ui.shop = &shop;
    ui.setting = &setting;
    ui.sensitive = &sensitive;
    ui.calibration = &calibration;
    ui.iapAds = &iapAds;
    // Inactive until every field and subscription below is in place, so the match cannot start
    // against missing screens or raise an event that nobody hears.
    GameObject& gameObject = Inactive(scene, "Game");
    auto& game = gameObject.AddComponent<Game>();
    game.songLoader = &loader;
    game.m_gunMainGame = &hud;
    game.m_gunFinish = &results;
    game.m_mapLoader = &mapLoader;
    game.m_gun = &gun;
    game.m_bg = &bg;
    game.m_tutorial = &tutorial;
    game.m_handGun = &handGun;
    game.gun = shop.GetGunSelected();
    game.tile = shop.GetTileSelected();
    // Asked through the shop each time the function is called, so a tile chosen later is picked
    // up. The shop is captured by reference and must live as long as the loader may call this.
    mapLoader.m_selectedTile = [&shop] { return shop.GetTileSelected(); };

    // The lower parts (match, screens) announce what they need of the menus and the advertising; this is
    // where each request reaches its screen, and each outcome comes back.
    auto& links = gameObject.AddComponent<SceneLinks>();
    links.Add(Game::onHideMenus.Subscribe([&songList, &menuHud] {
        songList.Hide();
        menuHud.Hide();
    }));
    links.Add(Game::onReset.Subscribe([&menuHud](Game& match) { menuHud.SetSprite(match.gun); }));
    links.Add(Game::onBackToMenu.Subscribe([&songList, &menuHud](Game&) {
        songList.Show();
        menuHud.Show();
        songList.OnPlayMusicClicked(Profile::CurrentIndexSong());
    }));
    links.Add(Game::onShowRate.Subscribe([](bool cleared) { RateUs::I().ShowRateAfterFinish(cleared); }));
    links.Add(Game::onAskVideo.Subscribe([&ads](TypeShowAds type) {
        // OnRunAds takes no argument and the request travels in this field, so it has to be set
        // first. The outcome comes back through the separate game-over and more-money events
        // below.
        ads.type = type;
        ads.OnRunAds();
    }));
    links.Add(Game::onForceShowAd.Subscribe([] { DisplayAds::I().ForceShowAd(); }));
    links.Add(GunFinish::onShowAds.Subscribe([] { DisplayAds::I().ShowAds(); }));
    links.Add(ads.onAdsGameOverSuccess.Subscribe([&game] { game.OnAdsGameOverSucess(); }));
    links.Add(ads.onAdsGameOverFail.Subscribe([&game] { game.OnAdsGameOverFail(); }));
    links.Add(ads.onAdsForMoreMoneySuccess.Subscribe([&results] { results.OnAdsForMoreMoneySucess(); }));
    links.Add(ads.onAdsForMoreMoneyFail.Subscribe([&results] { results.OnAdsGameOverFail(); }));
    // The in-match HUD's shop and settings buttons; closing hands the HUD back its content.
    const auto openShop = [&shop](bool gunShop) {
        return [&shop, gunShop](GunMainGame& from) {
            if (gunShop) {
                shop.OpenGunShop();
            } else {
                shop.OpenTileShop();
            }
            shop.onClosed = [&shop, &from] {
                shop.onClosed = nullptr;
                from.OnShopClosed();
            };
        };
    };
    links.Add(GunMainGame::onAskGunShop.Subscribe(openShop(true)));
    links.Add(GunMainGame::onAskTileShop.Subscribe(openShop(false)));
    links.Add(GunMainGame::onAskSetting.Subscribe([&setting](GunMainGame& from) {
        setting.Show();
        setting.onClosed = [&setting, &from] {
            setting.onClosed = nullptr;
            from.OnSettingClosed();
        };
    }));
    links.Add(Setting::onReplayTutorial.Subscribe([&game] { game.ReplayTutorial(); }));
    // Frame rate, orientation and single touch are fixed by the host; the rewarded service only needs its id.
    ads.Initialize(kAdsGameId);
    gameObject.SetActive(true);
    BuildBackNavigator(canvas.GetGameObject(), hud, results, rateUs);

    // The menu shows until a match takes over; the hand gun waits for the first press. A fresh profile goes
    // straight to the tutorial, so its menu is not shown only to fade out over the tutorial's first frames.
    handGun.GetGameObject().SetActive(false);
    if (Profile::Tutorial() == 0) {
        // Two steps are needed: the flag keeps the list from showing itself when it starts, and
        // switching off the content hides it until then. The menu HUD needs nothing, as
        // BuildMenuHud leaves it hidden.
        songList.showOnStart = false;
        songList.m_content->GetGameObject().SetActive(false);
        hud.Hide();  // until the tutorial sets it up, at the end of the next frame
        bg.SetBgInGame();
    } else {
        songList.Show();
        menuHud.Show();
        bg.SetBgMenu();
    }
}

// The engine keeps a builder, not a built scene, and runs it when the scene is wanted. No
// catalogue is passed, so a scene made this way has an empty song list; a caller with songs must
// use Build with its own catalogue.
void GameScene::Register(Engine& engine) {
    engine.RegisterScene(std::string(kName), [](Scene& scene) { Build(scene); });
}

}  // namespace bf
