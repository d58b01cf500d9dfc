#include "scenes/ShopScreens.h"

#include <string>
#include <utility>

#include "menus/AdsComponent.h"
#include "menus/Calibration.h"
#include "menus/GunCellShop.h"
#include "menus/GunShopGridView.h"
#include "menus/ItemRandom.h"
#include "menus/Sensitive.h"
#include "menus/Setting.h"
#include "menus/Shop.h"
#include "menus/TileCellShop.h"
#include "menus/TileShopGridView.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/PcmData.h"
#include "platform/audio/Synth.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerRelay.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIEffect.h"
#include "platform/ui/UIShiny.h"
#include "scenes/SceneAssets.h"
#include "scenes/SceneUi.h"
#include "scenes/ShopArt.h"
#include "screens/UiBurst.h"

namespace bf {

namespace {
using namespace sceneui;

// Shared by ScreenPanel and by the reveal, which lays out its own panel, so all the pop-ups keep
// the same background.
const Color kPanelDark = Color::Hex(0x140c30);

// ---- sounds

ClipPtr Chime(const char* name, std::initializer_list<double> notes, double step, float amplitude,
              Synth::Wave wave = Synth::Wave::Triangle) {
    // Each note adds one step and the 0.3 leaves room for the last one to ring out. WinSound has
    // four notes 0.08 apart: the buffer is 0.62 s, the last note starts at 0.24 and its 0.25 s end
    // at 0.49. A longer tone needs a longer tail here.
    PcmData pcm = PcmData::Silence(step * static_cast<double>(notes.size()) + 0.3);
    double at = 0;
    for (double hz : notes) {
        Synth::AddTone(pcm, at, 0.25, hz, amplitude, wave, SynthEnvelope{0.004, 0.08, 0.4, 0.12});
        at += step;
    }
    // Must follow the loop: a step shorter than 0.25 makes neighbouring notes overlap and add up,
    // so the peak is known only once they are all mixed.
    Synth::Normalize(pcm, 0.55f);
    return AudioClip::FromPcm(name, pcm);
}
// Like the four sounds after it, this one is synthesised on the first call and kept in a static,
// so every cell built later shares one clip and the returned reference stays valid.
const ClipPtr& SelectSound() {
    static const ClipPtr clip = Chime("ShopSelect", {880, 1318.5}, 0.06, 0.5f);
    return clip;
}
// Falls in pitch and uses a square wave, so a refused press is told apart by ear from the rising
// select sound.
const ClipPtr& LockedSound() {
    static const ClipPtr clip = Chime("ShopLocked", {196, 155.6}, 0.09, 0.6f, Synth::Wave::Square);
    return clip;
}
// With a single note the step spaces nothing and only adds to the length: 0.03 + 0.3 gives 0.33 s.
const ClipPtr& WheelSound() {
    static const ClipPtr clip = Chime("WheelTick", {1568}, 0.03, 0.4f, Synth::Wave::Sine);
    return clip;
}
const ClipPtr& WinSound() {
    static const ClipPtr clip = Chime("WheelWin", {523.3, 659.3, 784, 1046.5}, 0.08, 0.5f);
    return clip;
}
const ClipPtr& UnlockedSound() {
    static const ClipPtr clip = Chime("ItemUnlocked", {784, 1046.5, 1568}, 0.07, 0.45f, Synth::Wave::Sine);
    return clip;
}

// ---- parts

Image& Picture(RectTransform& rect, const Sprite& sprite, Color color = Color::White()) {
    // Pictures are decoration: with the raycast target off, a press on an icon or knob goes to the
    // button, slider or area behind it. An empty Sprite is passed either for a plain coloured bar
    // or where a component sets the picture later.
    auto& image = rect.GetGameObject().AddComponent<Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

// The panel and the Button share one object, so the whole box is the press area. Callers that pass
// an empty text add their own icon and labels as children of that box.
Button& MakeButton(const char* name, RectTransform& parent, Vec2 center, Vec2 size, std::string text,
                   Color color, float fontSize = 56) {
    RectTransform& rect = Box(name, parent, center, size);
    Panel(rect, color);
    auto& button = rect.GetGameObject().AddComponent<Button>();
    Label(Fill("Label", rect), std::move(text), fontSize, true, Color::White());
    return button;
}

// A slider: a track that takes the press, a fill from the left and a round handle.
Slider& MakeSlider(const char* name, RectTransform& parent, Vec2 center, float width, Color color) {
    // The root is 80 high while the visible track is only 18, which gives a finger more room than
    // the drawn bar.
    RectTransform& rect = Box(name, parent, center, {width, 80});
    auto& catcher = rect.GetGameObject().AddComponent<Image>();
    // Fully transparent, yet still a raycast target, unlike the images made by Picture; without it
    // the slider would have no surface to press, since the track, fill and handle all ignore
    // raycasts.
    catcher.SetColor(Color::White().WithAlpha(0));
    auto& slider = rect.GetGameObject().AddComponent<Slider>();
    RectTransform& track = CenterBox("Track", rect, {0, 0}, {width, 18});
    Picture(track, Sprite{}, Color::Hex(0x343a86));
    // Fill and handle are children of the track, not of the root, so their anchors are fractions
    // of the track: on a 760-wide track an x anchor of 0.5 lies 380 from its left end.
    RectTransform& fill = RectTransform::Create("Fill", track);
    fill.SetAnchors({0, 0}, {1, 1});
    fill.SetSizeDelta({0, 0});
    Picture(fill, Sprite{}, color);
    RectTransform& handle = RectTransform::Create("Handle", track);
    // Both anchors sit on one point at the left end, halfway up, so the handle keeps its 64 by 64
    // size wherever its x anchor is moved.
    handle.SetAnchors({0, 0.5f}, {0, 0.5f});
    handle.SetSizeDelta({64, 64});
    Picture(handle, GameArt::Spark(), color.WithAlpha(0.6f));
    Picture(CenterBox("Knob", handle, {0, 0}, {40, 40}), ShopArt::Tick(), Color::White());
    slider.SetFillRect(&fill);
    slider.SetHandleRect(&handle);
    return slider;
}

// A switch: a dark track with a grey knob on the left; when on, the green knob shows on the right.
Toggle& MakeSwitch(const char* name, RectTransform& parent, Vec2 center) {
    // The knobs sit at a quarter and three quarters of the 180 width. Only the green one is given
    // to the toggle as its checkmark; the grey one is always drawn.
    RectTransform& rect = Box(name, parent, center, {180, 90});
    Panel(rect, Color::Hex(0x343a86));
    auto& toggle = rect.GetGameObject().AddComponent<Toggle>();
    Picture(Box("Off", rect, {45, 45}, {64, 64}), GameArt::Spark(), kSoft.WithAlpha(0.8f));
    Image& on = Picture(Box("On", rect, {135, 45}, {76, 76}), ShopArt::Tick());
    toggle.SetCheckmark(&on);
    return toggle;
}

// A tab: a toggle whose lit panel shows while it is the current tab.
Toggle& MakeTab(const char* name, RectTransform& parent, Vec2 center, const char* text, Color color) {
    RectTransform& rect = Box(name, parent, center, {400, 120});
    // The dim panel on the root stays visible and takes the press; the full-strength panel over it
    // is the checkmark and has its raycast target off so that it does not get in the way.
    Panel(rect, color.WithAlpha(0.25f));
    auto& toggle = rect.GetGameObject().AddComponent<Toggle>();
    Image& lit = Panel(Fill("On", rect), color);
    lit.SetRaycastTarget(false);
    toggle.SetCheckmark(&lit);
    Label(Fill("Label", rect), text, 54, true, Color::White());
    return toggle;
}

// The screen's panel grows from and shrinks into its centre.
RectTransform& ScreenPanel(RectTransform& screen, Vec2 size, Color color, Vec2 center = {540, 980}) {
    RectTransform& content = Box("Content", screen, center, size);
    Panel(content, kPanelDark.WithAlpha(0.96f));
    Panel(Fill("Rim", content), color).SetRaycastTarget(false);
    return content;
}

// ---- cells

// The parts every cell has: the background, the chosen rim, the tick and the shine.
struct CellParts {
    Image* image = nullptr;
    Button* button = nullptr;
    GameObject* outline = nullptr;
    // Null after BuildCell; AddTick fills it, so call that before copying the parts into a cell.
    GameObject* tick = nullptr;
    UIShiny* shiny = nullptr;
};
// The template function receives a bare object, so the RectTransform is added first and the other
// parts build on it. No sprite is set here: the cell component gets the unlocked and the locked
// background and picks between them.
CellParts BuildCell(GameObject& go, Color color) {
    auto& rect = go.AddComponent<RectTransform>();
    rect.SetSizeDelta({200, 200});
    CellParts parts;
    parts.image = &go.AddComponent<Image>();
    parts.image->SetSliced(true);
    parts.image->SetColor(color);
    parts.button = &go.AddComponent<Button>();
    auto& shiny = go.AddComponent<UIShiny>();
    shiny.m_image = parts.image;
    parts.shiny = &shiny;
    RectTransform& outline = RectTransform::Create("Outline", rect);
    outline.SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size is an addition to the parent's: 200 + 16 makes the rim 216
    // wide, 8 beyond the cell on each side.
    outline.SetSizeDelta({16, 16});
    Image& rim = Picture(outline, ShopArt::Outline(), Color::White());
    rim.SetSliced(true);
    parts.outline = &outline.GetGameObject();
    return parts;
}
// Kept apart from BuildCell so that the templates can add their icons first and the tick after
// them, as a later child. Anchored to the top right corner and moved in by 22, the 56-unit mark
// spans 150 to 206 on both axes of a 200-unit cell, overhanging the corner by 6.
void AddTick(CellParts& parts, RectTransform& rect) {
    RectTransform& tick = RectTransform::Create("Selected", rect);
    tick.SetAnchors({1, 1}, {1, 1});
    tick.SetSizeDelta({56, 56});
    tick.SetAnchoredPosition({-22, -22});
    Picture(tick, ShopArt::Tick());
    parts.tick = &tick.GetGameObject();
}
// Unlike CenterBox it takes no size, because the icon's size depends on the skin the cell is given
// later.
RectTransform& Centered(const char* name, RectTransform& parent) {
    RectTransform& rect = RectTransform::Create(name, parent);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    return rect;
}

// The function captures nothing, so the template can be moved into a grid and run long after this
// call has returned. The cell's pointers are filled after AddComponent returns and are not yet set
// while the component is being added.
Template GunCellTemplate() {
    return {"GunCellShop", [](GameObject& go) {
                CellParts parts = BuildCell(go, Color::Hex(0x1f8fb0));
                auto& rect = *go.GetComponent<RectTransform>();
                Image& border = Picture(Centered("Border", rect), Sprite{});
                Image& center = Picture(Centered("Center", rect), Sprite{});
                AddTick(parts, rect);
                auto& cell = go.AddComponent<GunCellShop>();
                cell.image = parts.image;
                cell.button = parts.button;
                cell.m_iconBorder = &border;
                cell.m_iconCenter = &center;
                cell.m_outline = parts.outline;
                cell.iconSelected = parts.tick;
                cell.m_sprUnlocked = ShopArt::CellUnlocked();
                cell.m_sprLock = ShopArt::CellLocked();
                // Border and centre each get an effect of their own, so the two layers of a gun
                // icon can be changed separately.
                cell.m_uiEffectBorder = &border.GetGameObject().AddComponent<UIEffect>();
                cell.m_uiEffectCenter = &center.GetGameObject().AddComponent<UIEffect>();
                cell.m_uiShiny = parts.shiny;
                cell.m_soundSelectedUnlocked = SelectSound();
                cell.m_soundNotUnlock = LockedSound();
            }};
}

// Follows the gun cell, but a tile is a single picture, so there is one icon and one effect.
Template TileCellTemplate() {
    return {"TileCellShop", [](GameObject& go) {
                CellParts parts = BuildCell(go, Color::Hex(0x8a2a86));
                auto& rect = *go.GetComponent<RectTransform>();
                // Beat pictures are small in the match; the cell shows them twice as big.
                RectTransform& holder = Centered("IconHolder", rect);
                // The scale is on the holder, so the icon's own scale stays free for the cell to
                // use; an icon sized 64 shows at 128.
                holder.GetTransform().SetLocalScale({2, 2, 1});
                Image& icon = Picture(Centered("Icon", holder), Sprite{});
                AddTick(parts, rect);
                auto& cell = go.AddComponent<TileCellShop>();
                cell.image = parts.image;
                cell.button = parts.button;
                cell.m_icon = &icon;
                cell.m_outline = parts.outline;
                cell.iconSelected = parts.tick;
                cell.m_sprUnlocked = ShopArt::CellUnlocked();
                cell.m_sprLock = ShopArt::CellLocked();
                cell.m_uiEffect = &icon.GetGameObject().AddComponent<UIEffect>();
                cell.m_uiShiny = parts.shiny;
                cell.m_soundSelectedUnlocked = SelectSound();
                cell.m_soundNotUnlock = LockedSound();
            }};
}

template <class Grid>
Grid& BuildGrid(const char* name, RectTransform& parent, Template cell, float cellSize = 200,
                float spacingX = 28, int perRow = 4) {
    // Two rows of gun cells with their padding: the grid ends where its cells do, over the notice line.
    RectTransform& rect = Box(name, parent, {500, 620}, {940, 520});
    // Invisible, but it takes the drags that scroll the grid.
    rect.GetGameObject().AddComponent<Image>().SetColor(Color::White().WithAlpha(0));
    auto& grid = rect.GetGameObject().AddComponent<Grid>();
    grid.SetCellSize({cellSize, cellSize});
    grid.SetSpacingX(spacingX);
    grid.SetCellsPerRow(perRow);
    grid.SetSpacingY(36);
    grid.SetPaddingTop(40);
    grid.SetPaddingBottom(40);
    grid.SetupCellTemplate(std::move(cell));
    return grid;
}

// The burst over a won item.
Template UnlockBurst() {
    return {"UnlockBurst", [](GameObject& go) {
                auto& rect = go.AddComponent<RectTransform>();
                rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
                rect.SetSizeDelta({10, 10});
                auto& burst = go.AddComponent<UiBurst>();
                burst.sprite = GameArt::Star();
                burst.settings.count = 26;
                burst.settings.sizeStart = 70;
                burst.settings.sizeEnd = 10;
                burst.settings.speedMin = 300;
                burst.settings.speedMax = 900;
                // Negative because y grows upwards here: the stars fly out and then fall.
                burst.settings.gravity = -600;
                burst.settings.lifetimeMax = 1.3f;
            }};
}
}  // namespace

// ---- shop

Shop& ShopScreens::BuildShop(RectTransform& root) {
    auto [screen, group, blur] = PopUpScreen("Shop", root);
    RectTransform& content = ScreenPanel(screen, {1000, 1500}, kCyan);
    LabelBox("Title", content, {500, 1410}, {700, 110}, "SHOP", 92, true, Color::White());
    Button& close =
        MakeButton("CloseButton", content, {920, 1420}, {110, 110}, "X", kSoft.WithAlpha(0.7f), 56);

    // The preview of the chosen skin.
    RectTransform& preview = Box("Preview", content, {500, 1150}, {600, 320});
    Picture(CenterBox("Glow", preview, {0, 0}, {560, 300}), GameArt::Spark(), kCyan.WithAlpha(0.3f));
    Picture(CenterBox("Line", preview, {0, -8}, {520, 22}), GameArt::GunLine(), kCyan.WithAlpha(0.5f));
    Image& gunSelected = Picture(CenterBox("GunSelected", preview, {0, 0}, {128, 128}), Sprite{});
    Image& gunCenter = Picture(
        CenterBox("GunCenter", gunSelected.GetRectTransform() ? *gunSelected.GetRectTransform() : preview,
                  {0, 0}, {64, 64}),
        Sprite{});
    Image& tileSelected = Picture(CenterBox("TileSelected", preview, {0, 0}, {96, 96}), Sprite{});

    Toggle& gunTab = MakeTab("GunTab", content, {290, 920}, "GUNS", kCyan);
    Toggle& tileTab = MakeTab("TileTab", content, {710, 920}, "TILES", kPink);

    auto& gunGrid = BuildGrid<GunShopGridView>("GunGrid", content, GunCellTemplate());
    // Five to a row: the nine tiles stay on two rows, clear of the notice line under the grid.
    auto& tileGrid = BuildGrid<TileShopGridView>("TileGrid", content, TileCellTemplate(), 168, 24, 5);

    // The random unlocks: for coins (the price from the remote settings) or for a video.
    Button& random = MakeButton("RandomButton", content, {270, 170}, {440, 170}, "", kGold);
    Picture(Box("Dice", *random.GetGameObject().GetComponent<RectTransform>(), {70, 85}, {90, 90}),
            ShopArt::Dice());
    LabelBox("Label", *random.GetGameObject().GetComponent<RectTransform>(), {250, 115}, {300, 60}, "RANDOM",
             42, true, Color::White());
    Picture(Box("Coin", *random.GetGameObject().GetComponent<RectTransform>(), {180, 55}, {56, 56}),
            GameArt::Coin());
    Text& price = LabelBox("Price", *random.GetGameObject().GetComponent<RectTransform>(), {290, 55},
                           {160, 60}, "", 46, true, Color::White());
    Button& video = MakeButton("VideoButton", content, {730, 170}, {440, 170}, "", kGreen);
    Picture(Box("Video", *video.GetGameObject().GetComponent<RectTransform>(), {70, 85}, {90, 90}),
            ShopArt::Video());
    LabelBox("Label", *video.GetGameObject().GetComponent<RectTransform>(), {260, 85}, {300, 120}, "FREE", 46,
             true, Color::White());

    // The line rises inside its holder, between the grid and the buttons, not from the screen's middle.
    UINotify& notify =
        NotifyLine(CenterBox("Line", CenterBox("Notify", screen, {0, -420}, {960, 110}), {0, 0}, {960, 110}));

    screen.GetGameObject().AddComponent<AdsComponent>();
    auto& shop = screen.GetGameObject().AddComponent<Shop>();
    shop.m_content = &content.GetGameObject();
    shop.m_blurBg = &blur;
    shop.m_canvasGroup = &group;
    shop.gunGridView = &gunGrid;
    shop.tileGridView = &tileGrid;
    shop.gunShopData.items = SceneAssets::Guns();
    shop.tileShopData.items = SceneAssets::Tiles();
    shop.m_toggleGun = &gunTab;
    shop.m_toggleTile = &tileTab;
    shop.m_notify = &notify;
    shop.m_btnRandom = &random.GetGameObject();
    shop.m_btnViewAds = &video.GetGameObject();
    shop.m_buttonRandom = &random;
    shop.m_buttonViewAds = &video;
    shop.m_buttonClose = &close;
    shop.m_itemRandomPrefab = ItemRandomTemplate();
    shop.m_iconGunSelected = &gunSelected;
    shop.m_iconGunCenter = &gunCenter;
    shop.m_iconTileSelected = &tileSelected;
    shop.m_unlockFinishedItemsfx = UnlockedSound();
    shop.m_textCoinUnlock = &price;
    screen.GetGameObject().SetActive(true);
    return shop;
}

Template ShopScreens::ItemRandomTemplate() {
    return {"ItemRandom", [](GameObject& go) {
                auto& screen = go.AddComponent<RectTransform>();
                screen.SetAnchors({0, 0}, {1, 1});
                screen.SetSizeDelta({0, 0});
                auto& group = go.AddComponent<CanvasGroup>();
                group.SetAlpha(0);
                Image& blur = Backdrop(screen);
                RectTransform& content = Box("Content", screen, {540, 980}, {800, 900});
                Panel(content, kPanelDark.WithAlpha(0.96f));
                Panel(Fill("Rim", content), kGold).SetRaycastTarget(false);
                Text& title = LabelBox("Title", content, {400, 800}, {760, 110}, "", 76, true, kGold);
                Picture(CenterBox("Glow", content, {0, 40}, {560, 560}), GameArt::Spark(),
                        kGold.WithAlpha(0.35f));
                RectTransform& holder = CenterBox("IconHolder", content, {0, 40}, {10, 10});
                holder.GetTransform().SetLocalScale({1.8f, 1.8f, 1});
                Image& icon = Picture(CenterBox("Icon", holder, {0, 0}, {128, 128}), Sprite{});
                Button& ok = MakeButton("OkButton", content, {400, 120}, {420, 150}, "OK", kGreen, 68);
                auto& reveal = go.AddComponent<ItemRandom>();
                reveal.m_iconRandom = &icon;
                reveal.m_title = &title;
                reveal.m_content = &content.GetGameObject();
                reveal.m_canvasGroup = &group;
                reveal.m_blurBg = &blur;
                reveal.m_btnOk = &ok.GetGameObject();
                reveal.m_buttonOk = &ok;
                reveal.m_drawsfx = WheelSound();
                reveal.m_resultRandomsfx = WinSound();
                reveal.m_unlockfxPrefab = UnlockBurst();
            }};
}

// ---- settings

Setting& ShopScreens::BuildSetting(RectTransform& root) {
    auto [screen, group, blur] = PopUpScreen("Setting", root);
    // Taller than the other pop-ups: the comfort and assist switches sit above the sound row.
    // Raised a little so its foot stays clear of the advertisement banner.
    RectTransform& content = ScreenPanel(screen, {920, 1700}, kSoft, {540, 1015});
    LabelBox("Title", content, {460, 1600}, {700, 110}, "SETTINGS", 88, true, Color::White());
    Button& close =
        MakeButton("CloseButton", content, {840, 1610}, {110, 110}, "X", kSoft.WithAlpha(0.7f), 56);
    Toggle* switches[4] = {};
    const char* switchLabels[4] = {"Reduced flashing", "Reduced shake", "Pause on finger lift",
                                   "Wider Perfect (assist)"};
    const char* switchNames[4] = {"ReducedFlashing", "ReducedShake", "PauseOnLift", "WidePerfect"};
    const char* labelNames[4] = {"ReducedFlashingLabel", "ReducedShakeLabel", "PauseOnLiftLabel",
                                 "WidePerfectLabel"};
    for (int i = 0; i < 4; ++i) {
        const float y = 1465.0f - 105.0f * static_cast<float>(i);
        LabelBox(labelNames[i], content, {330, y}, {560, 90}, switchLabels[i], 46, true, Color::White(),
                 TextAlign::Left);
        switches[i] = &MakeSwitch(switchNames[i], content, {720, y});
    }

    LabelBox("SoundLabel", content, {250, 1030}, {400, 90}, "Sound", 54, true, Color::White(),
             TextAlign::Left);
    Toggle& sound = MakeSwitch("Sound", content, {720, 1030});

    LabelBox("VibrationLabel", content, {250, 880}, {400, 90}, "Vibration", 54, true, Color::White(),
             TextAlign::Left);
    Slider& vibration = MakeSlider("Vibration", content, {460, 790}, 760, kPink);

    RectTransform& latencyRow = Box("Latency", content, {460, 600}, {920, 220});
    LabelBox("LatencyLabel", latencyRow, {190, 170}, {280, 90}, "Latency", 54, true, Color::White(),
             TextAlign::Left);
    Text& latencyText =
        LabelBox("Value", latencyRow, {440, 170}, {230, 90}, "", 50, true, kCyan, TextAlign::Center);
    Button& calibrate =
        MakeButton("CalibrateButton", latencyRow, {720, 170}, {290, 96}, "CALIBRATE", kCyan, 38);
    Slider& latency = MakeSlider("LatencySlider", latencyRow, {460, 80}, 760, kCyan);
    latency.SetMinValue(Setting::kLatencyMin);
    latency.SetMaxValue(Setting::kLatencyMax);

    Button& sensitivity =
        MakeButton("SensitivityButton", content, {460, 415}, {760, 140}, "SENSITIVITY", kCyan, 56);
    Button& rate = MakeButton("RateButton", content, {250, 230}, {360, 130}, "RATE US", kGold, 50);
    Button& privacy = MakeButton("PrivacyButton", content, {670, 230}, {360, 130}, "PRIVACY", kSoft, 50);
    // Clear of the panel's rim below it.
    Button& replayTutorial =
        MakeButton("ReplayTutorialButton", content, {460, 100}, {780, 96}, "Replay tutorial", kGreen, 44);

    auto& setting = screen.GetGameObject().AddComponent<Setting>();
    setting.m_content = &content.GetGameObject();
    setting.m_canvasGroup = &group;
    setting.m_blurBg = &blur;
    setting.m_sound = &sound;
    setting.m_vibrationSlider = &vibration;
    setting.m_latencySlider = &latency;
    setting.m_valueLatencyText = &latencyText;
    setting.m_latencyObj = &latencyRow.GetGameObject();
    Text& note = LabelBox("LatencyNote", content, {460, 600}, {840, 120},
                          "Latency: set it from the song list", 44, false, kSoft);
    note.GetGameObject().SetActive(false);
    setting.m_latencyNote = &note.GetGameObject();
    setting.m_buttonClose = &close;
    setting.m_buttonRate = &rate;
    setting.m_buttonPrivacy = &privacy;
    setting.m_buttonSensitivity = &sensitivity;
    setting.m_buttonCalibrate = &calibrate;
    setting.m_buttonReplayTutorial = &replayTutorial;
    setting.m_reducedFlashing = switches[0];
    setting.m_reducedShake = switches[1];
    setting.m_pauseOnLift = switches[2];
    setting.m_widePerfect = switches[3];
    screen.GetGameObject().SetActive(true);
    return setting;
}

// ---- timing calibration

namespace {
// Clicks every period from the first, for as long as a player takes to tap along a few times over.
ClipPtr ClickTrack() {
    constexpr double kSeconds = 24;
    PcmData pcm = PcmData::Silence(kSeconds);
    for (double t = Calibration::kFirstClick; t < kSeconds - 0.1; t += Calibration::kPeriod)
        Synth::AddClick(pcm, t, 0.9f, 1800, 0.01);
    return AudioClip::FromPcm("ClickTrack", pcm);
}
}  // namespace

Calibration& ShopScreens::BuildCalibration(RectTransform& root) {
    auto [screen, group, blur] = PopUpScreen("Calibration", root);
    RectTransform& content = ScreenPanel(screen, {920, 1300}, kCyan);
    LabelBox("Title", content, {460, 1200}, {700, 110}, "TIMING", 88, true, Color::White());
    Button& close =
        MakeButton("CloseButton", content, {840, 1210}, {110, 110}, "X", kSoft.WithAlpha(0.7f), 56);
    LabelBox("Hint", content, {460, 1070}, {820, 70}, "Tap the pad on every click you hear", 42, false,
             kSoft);
    RectTransform& pad = Box("TapPad", content, {460, 760}, {760, 460});
    Panel(pad, Color::Hex(0x343a86, 0.6f));
    Text& count = LabelBox("Count", pad, {380, 300}, {700, 90}, "", 56, true, Color::White());
    LabelBox("TapLabel", pad, {380, 160}, {700, 90}, "TAP", 72, true, kCyan);
    Text& result = LabelBox("Result", content, {460, 440}, {860, 80}, "", 44, true, kGold);
    Button& restart = MakeButton("RestartButton", content, {250, 230}, {360, 130}, "AGAIN", kSoft, 50);
    Button& apply = MakeButton("ApplyButton", content, {670, 230}, {360, 130}, "APPLY", kGreen, 50);

    auto& calibration = screen.GetGameObject().AddComponent<Calibration>();
    calibration.m_content = &content.GetGameObject();
    calibration.m_canvasGroup = &group;
    calibration.m_blurBg = &blur;
    calibration.m_tapArea = &pad;
    calibration.m_buttonClose = &close;
    calibration.m_buttonApply = &apply;
    calibration.m_buttonRestart = &restart;
    calibration.m_countText = &count;
    calibration.m_resultText = &result;
    calibration.m_clickTrack = ClickTrack();
    screen.GetGameObject().SetActive(true);
    return calibration;
}

// The backdrop is named bg here to match m_bg; it plays the part that blur has on the other two
// screens.
Sensitive& ShopScreens::BuildSensitive(RectTransform& root) {
    auto [screen, group, bg] = PopUpScreen("Sensitive", root);
    RectTransform& content = ScreenPanel(screen, {920, 1100}, kCyan);
    LabelBox("Title", content, {460, 1000}, {760, 110}, "SENSITIVITY", 80, true, Color::White());
    Button& close =
        MakeButton("CloseButton", content, {840, 1010}, {110, 110}, "X", kSoft.WithAlpha(0.7f), 56);
    Text& value = LabelBox("Value", content, {460, 860}, {400, 100}, "", 76, true, kCyan);
    Slider& slider = MakeSlider("Slider", content, {460, 760}, 760, kCyan);
    // The range is not centred on 1: with a linear slider, 1 lies (1 - 0.5) / 3.5, a seventh of
    // the way along, or about 109 of the 760 units.
    slider.SetMinValue(0.5f);
    slider.SetMaxValue(4);

    LabelBox("Hint", content, {460, 620}, {800, 70}, "drag below to try it", 42, false, kSoft);
    RectTransform& area = Box("Area", content, {460, 360}, {820, 400});
    Panel(area, Color::Hex(0x343a86, 0.6f));
    // Goes on the area itself, whose panel takes the press, so drags anywhere in the box are
    // received there and not only those on the target.
    area.GetGameObject().AddComponent<PointerRelay>();
    Picture(CenterBox("Line", area, {0, 0}, {800, 22}), GameArt::GunLine(), kCyan.WithAlpha(0.5f));
    // Its pictures ignore raycasts, so a drag that begins on the target still reaches the area.
    // The target can travel 410 - 64 = 346 units to either side before its edge meets the area's.
    RectTransform& target = CenterBox("Target", area, {0, 0}, {128, 128});
    Picture(target, GameArt::GunBorder());
    Picture(CenterBox("Center", target, {0, 0}, {64, 64}), GameArt::GunCenter());

    auto& sensitive = screen.GetGameObject().AddComponent<Sensitive>();
    sensitive.m_bg = &bg;
    sensitive.m_content = &content.GetGameObject();
    sensitive.m_canvasGroup = &group;
    sensitive.m_slider = &slider;
    sensitive.m_sliderValueTMP = &value;
    // Target and area are handed over as rectangles, not images: trying out the sensitivity is a
    // matter of positions inside the area.
    sensitive.m_target = &target;
    sensitive.m_area = &area;
    sensitive.m_buttonClose = &close;
    screen.GetGameObject().SetActive(true);
    return sensitive;
}

}  // namespace bf
