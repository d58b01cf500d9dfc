/*
 * Builds the results screen, the coins-for-a-video pop-up, two burst templates and the advertising
 * component in code, and wires them up. The small helpers make pictures, bars, buttons and bursts;
 * the panel builders place them by centre, measured from the parent's lower left corner in
 * reference units, and store their addresses in GunFinish or IAPAds. Those components hold plain
 * pointers into the objects built below them, so the objects must live as long as the component
 * uses them. Build order is also drawing order: what is added later to the same parent lies on
 * top.
 */
#include "scenes/ResultsScreens.h"

#include <array>
#include <string>
#include <vector>

#include "match/MatchReport.h"
#include "menus/AdsComponent.h"
#include "menus/DisplayAds.h"
#include "menus/IAPAds.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "scenes/GameArt.h"
#include "scenes/GameSounds.h"
#include "scenes/ResultsArt.h"
#include "scenes/SceneUi.h"
#include "screens/GunFinish.h"
#include "screens/Histogram.h"
#include "screens/UINotify.h"
#include "screens/UiBurst.h"

namespace bf {

namespace {
using namespace sceneui;

// How many icons of each kind are built. A flight can show no more than this many at once, because
// the screen gets its icons from these lists.
constexpr int kPlayerIcons = 6;
constexpr int kGiftBoxIcons = 6;
constexpr int kAdsIcons = 8;

// Puts an image on an existing rect. It ignores touches, so a picture laid over a button or toggle
// does not take the tap from it, and it keeps the sprite's proportions when the rect has others.
Image& Picture(RectTransform& rect, const Sprite& sprite, Color color = Color::White()) {
    auto& image = rect.GetGameObject().AddComponent<Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    return image;
}

Image& PictureBox(const char* name, RectTransform& parent, Vec2 center, Vec2 size, const Sprite& sprite,
                  Color color = Color::White()) {
    return Picture(Box(name, parent, center, size), sprite, color);
}

// Makes a dark track with a coloured bar stretched over it and returns the bar, not the track, so
// that a caller's SetFillAmount moves the coloured part while the track stays whole. Neither image
// takes touches.
Image& Bar(const char* name, RectTransform& parent, Vec2 center, Vec2 size, Color fill) {
    RectTransform& track = Box(name, parent, center, size);
    auto& back = track.GetGameObject().AddComponent<Image>();
    back.SetSprite(ResultsArt::BarFill());
    back.SetColor(Color::Hex(0x1c2048));
    back.SetRaycastTarget(false);
    RectTransform& bar = Fill("Fill", track);
    auto& image = bar.GetGameObject().AddComponent<Image>();
    image.SetSprite(ResultsArt::BarFill());
    image.SetColor(fill);
    image.SetRaycastTarget(false);
    return image;
}

// Makes a panel that can be pressed. Without a subtitle one label fills it; with one, the caption
// moves up and the subtitle goes below at 0.55 of the font size. For REVIVE, 200 high with font
// 76, the caption's centre is at 124, the subtitle's at 54, and the subtitle's font is 41.8.
Button& MakeButton(const char* name, RectTransform& parent, Vec2 center, Vec2 size, std::string text,
                   Color color, float fontSize = 60, std::string subtitle = {}) {
    RectTransform& rect = Box(name, parent, center, size);
    Panel(rect, color);
    auto& button = rect.GetGameObject().AddComponent<Button>();
    if (subtitle.empty()) {
        Label(Fill("Label", rect), std::move(text), fontSize, true, Color::White());
    } else {
        LabelBox("Label", rect, {size.x / 2, size.y * 0.62f}, {size.x, size.y * 0.5f}, std::move(text),
                 fontSize, true, Color::White());
        LabelBox("Subtitle", rect, {size.x / 2, size.y * 0.27f}, {size.x, size.y * 0.3f}, std::move(subtitle),
                 fontSize * 0.55f, false, Color::White().WithAlpha(0.8f));
    }
    return button;
}

// The notification line: a pill with a message, anchored where its rise starts.
UINotify& Notify(RectTransform& parent, Vec2 anchor) {
    // Both anchors are the same point, a fraction of the parent, so the pill keeps its 900 x 110
    // size on any screen while its place follows the height. An anchor of 0.13 puts its centre
    // about 250 units up on a screen 1920 high.
    RectTransform& rect = RectTransform::Create("Notify", parent);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({0, 0});
    rect.SetSizeDelta({900, 110});
    return NotifyLine(rect);
}

// Icons that fly from one common starting point; hidden until a flight shows them.
std::vector<RectTransform*> FlightIcons(const char* name, RectTransform& parent, Vec2 start, int count,
                                        const Sprite& sprite, float size) {
    // The icons lie exactly on top of one another at the start, and each is hidden before it joins
    // the list. They stay children of the parent; the list just points to them.
    std::vector<RectTransform*> icons;
    for (int i = 0; i < count; ++i) {
        RectTransform& icon = Box(name, parent, start, {size, size});
        Picture(icon, sprite);
        icon.GetGameObject().SetActive(false);
        icons.push_back(&icon);
    }
    return icons;
}

// On a screen taller than the reference the middle of the result panel (histograms, split, gift box) would
// sit halfway between the header and the buttons, far below the lines it goes with. It keeps nearer the
// header: a quarter of the extra height opens above it, the rest above the buttons.
constexpr float kMiddleAnchor = 0.75f;
void KeepNearHeader(RectTransform& rect) {
    // Moves just those rects whose two vertical anchors are at the middle. Header and button rects
    // tied to another height, and rects stretched vertically, stay as they are. A second call does
    // nothing, since the anchors are then at 0.75.
    if (rect.AnchorMin().y != 0.5f || rect.AnchorMax().y != 0.5f) return;
    const float reference = ReferenceSize(*rect.ParentRect()).y;
    const Vec2 at = rect.AnchoredPosition();
    rect.SetAnchors({rect.AnchorMin().x, kMiddleAnchor}, {rect.AnchorMax().x, kMiddleAnchor});
    // Takes back the anchor's move, so nothing shifts on the reference screen. With a height of
    // 1920, an offset of 210 from the middle becomes 210 - 480 = -270 from the new anchor at 1440,
    // which is 1170 either way. On a screen 2400 high the same rect lies at 1800 - 270 = 1530: of
    // the 480 extra units, 120 open above it and 360 below.
    rect.SetAnchoredPosition({at.x, at.y - reference * (kMiddleAnchor - 0.5f)});
}

// Particle speeds run from 0.4 of the given speed up to the full value, so 700 gives 280 to 700.
// Callers pass an end colour with alpha 0 to make the particles fade out, and change the remaining
// settings through the returned reference.
UiBurst& Burst(const char* name, RectTransform& parent, Vec2 center, Color start, Color end, int count,
               float speed, float size) {
    RectTransform& rect = Box(name, parent, center, {8, 8});
    auto& burst = rect.GetGameObject().AddComponent<UiBurst>();
    burst.settings.count = count;
    burst.settings.speedMin = speed * 0.4f;
    burst.settings.speedMax = speed;
    burst.settings.sizeStart = size;
    burst.settings.colorStart = start;
    burst.settings.colorEnd = end;
    return burst;
}

// Builds the offer to continue: the reason, the countdown number within its ring, the timer bar
// and two buttons. The number starts empty and the bar is handed over as m_timerIcon, so that
// GunFinish can drive both. The panel is not hidden here.
void BuildWaitingPanel(GunFinish& finish, RectTransform& content) {
    RectTransform& waiting = Fill("Waiting", content);
    finish.m_waitingContent = &waiting.GetGameObject();
    LabelBox("Reason", waiting, {540, 1580}, {1000, 80}, "OUT OF HEALTH", 48, true, kPink);
    LabelBox("Question", waiting, {540, 1460}, {1000, 140}, "CONTINUE?", 116, true, Color::White());
    PictureBox("Ring", waiting, {540, 1150}, {440, 440}, ResultsArt::Ring(), kCyan.WithAlpha(0.45f));
    PictureBox("Glow", waiting, {540, 1150}, {300, 300}, GameArt::Heart(), Color::White().WithAlpha(0.12f));
    finish.m_timeText = &LabelBox("Timer", waiting, {540, 1160}, {400, 260}, "", 230, true, kGold);
    Image& timer = Bar("TimerBar", waiting, {540, 880}, {460, 30}, kGold);
    finish.m_timerIcon = &timer;
    finish.m_buttonContinue = &MakeButton("ContinueButton", waiting, {540, 700}, {700, 200}, "REVIVE", kGreen,
                                          76, "watch a short video");
    finish.m_buttonNoThanks = &MakeButton("NoThanksButton", waiting, {540, 470}, {460, 120}, "NO THANKS",
                                          kSoft.WithAlpha(0.6f), 46);
    // The decline goes with the offer above it: on the bottom edge a tall screen would open a wide gap
    // between the two.
    if (RectTransform* decline = finish.m_buttonNoThanks->GetGameObject().GetComponent<RectTransform>()) {
        // Ties the button to the middle without moving it on the reference screen. If its anchor
        // was the bottom edge, from is 0 and an offset of 470 becomes 470 - 960 = -490, still 470
        // up on a screen 1920 high. An anchor already at the middle gives a shift of 0.
        const float reference = ReferenceSize(waiting).y;
        const Vec2 at = decline->AnchoredPosition();
        const float from = decline->AnchorMin().y;
        decline->SetAnchors({decline->AnchorMin().x, 0.5f}, {decline->AnchorMax().x, 0.5f});
        decline->SetAnchoredPosition({at.x, at.y + reference * (from - 0.5f)});
    }
}

// A histogram of five bars on a small panel: its caption above, the words for its two ends below.
Histogram& HistogramPanel(const char* name, RectTransform& parent, Vec2 center, const char* caption,
                          const char* low, const char* high, Color color) {
    constexpr float kWidth = 440, kHeight = 170, kBarsHeight = 80;
    RectTransform& panel = Box(name, parent, center, {kWidth, kHeight});
    Panel(panel, color.WithAlpha(0.6f)).SetRaycastTarget(false);
    LabelBox("Caption", panel, {kWidth / 2, 145}, {kWidth, 40}, caption, 30, true, color);
    auto& histogram = panel.GetGameObject().AddComponent<Histogram>();
    histogram.m_fullHeight = kBarsHeight;
    // The spacing is made for five bars: their centres fall at 70, 145, 220, 295 and 370, so the
    // middle one sits at half the panel's width of 440. Another number of bins needs new spacing
    // here to stay centred.
    for (int i = 0; i < MatchReport::kBins; ++i) {
        RectTransform& bar = RectTransform::Create("Bar", panel);
        bar.SetAnchors({0, 0}, {0, 0});
        // The pivot is at the foot of the bar, so a change of height grows it upwards from y 42.
        // At the full 80 it ends at 122, just under the caption's box, which starts at 125.
        bar.SetPivot({0.5f, 0});
        bar.SetAnchoredPosition({70 + 75.0f * static_cast<float>(i), 42});
        bar.SetSizeDelta({50, kBarsHeight});
        auto& image = bar.GetGameObject().AddComponent<Image>();
        // The middle bin stands for hits that were neither early nor late, or neither left nor
        // right, and is green in both histograms.
        image.SetColor(i == MatchReport::kBins / 2 ? kGreen : color);
        image.SetRaycastTarget(false);
        histogram.m_bars.push_back(&bar);
    }
    LabelBox("Low", panel, {80, 22}, {150, 30}, low, 24, false, kSoft);
    LabelBox("High", panel, {kWidth - 80, 22}, {150, 30}, high, 24, false, kSoft);
    return histogram;
}

// Builds the panel for a finished match from top to bottom and fills GunFinish's references. Texts
// that depend on the match start empty. The badge, the stars with their effects and the timing
// button start hidden, to be shown when they apply.
void BuildDonePanel(GunFinish& finish, RectTransform& content) {
    RectTransform& done = Fill("Done", content);
    finish.m_doneContent = &done.GetGameObject();
    finish.m_songNameText =
        &LabelBox("SongName", done, {540, 1740}, {760, 100}, "", 72, true, Color::White());
    finish.m_songAuthorText = &LabelBox("SongAuthor", done, {540, 1668}, {760, 56}, "", 40, false, kSoft);
    finish.m_songNameText->SetShrinkToFit(true);  // catalogue titles can be of any length
    finish.m_songAuthorText->SetShrinkToFit(true);

    // Top left, opposite the balance: a record for this song and mode.
    RectTransform& best = Box("NewBest", done, {190, 1830}, {300, 90});
    Panel(best, kGold);
    Label(Fill("Label", best), "NEW BEST", 46, true, kGold);
    best.GetGameObject().SetActive(false);
    finish.m_newBest = &best.GetGameObject();

    // Three stars, the middle one larger and higher; each sits on its empty slot and has its effect.
    const std::array<Vec2, 3> starAt{Vec2{330, 1520}, Vec2{540, 1545}, Vec2{750, 1520}};
    const std::array<float, 3> starSize{140, 175, 140};
    // Star i and effect i are added in the same pass, so one index serves both lists, and the
    // chime rises with it. The slot is built first and stays visible under the hidden star; the
    // effect comes last and draws over both.
    for (std::size_t i = 0; i < starAt.size(); ++i) {
        PictureBox("StarSlot", done, starAt[i], {starSize[i], starSize[i]}, ResultsArt::StarSlot());
        Image& star = PictureBox("Star", done, starAt[i], {starSize[i], starSize[i]}, ResultsArt::Star());
        star.GetGameObject().SetActive(false);
        finish.m_listStars.push_back(&star.GetGameObject());
        UiBurst& effect =
            Burst("StarEffect", done, starAt[i], Color::Hex(0xfff0a0), kGold.WithAlpha(0), 26, 700, 34);
        effect.sound = ResultsArt::StarSound(static_cast<int>(i));
        effect.GetGameObject().SetActive(false);
        finish.m_listEffectStar.push_back(&effect.GetGameObject());
    }

    // What the match was and how it went.
    finish.m_modeText = &LabelBox("Mode", done, {540, 1408}, {1000, 60}, "", 46, true, kGreen);
    finish.m_countsText = &LabelBox("Counts", done, {540, 1348}, {1000, 50}, "", 38, false, Color::White());
    finish.m_accuracyText =
        &LabelBox("Accuracy", done, {540, 1296}, {1000, 50}, "", 38, false, Color::White());
    finish.m_timingHistogram =
        &HistogramPanel("Timing", done, {300, 1170}, "HIT TIMING", "early", "late", kCyan);
    finish.m_positionHistogram =
        &HistogramPanel("Position", done, {780, 1170}, "AIM", "left", "right", kPink);
    finish.m_buttonTiming = &MakeButton("TimingButton", done, {540, 1035}, {900, 80}, "", kCyan, 34);
    // The button was made without a subtitle, so its single label is the text found here. It is
    // looked up before the button is hidden, so the result does not depend on how a search treats
    // inactive objects.
    finish.m_timingButtonText = finish.m_buttonTiming->GetGameObject().GetComponentInChildren<Text>();
    finish.m_buttonTiming->GetGameObject().SetActive(false);

    // The split: a fifth for the player now, the rest into the gift box.
    RectTransform& player = Box("ForPlayer", done, {300, 895}, {440, 180});
    Panel(player, kCyan);
    LabelBox("Caption", player, {220, 150}, {400, 44}, "FOR YOU", 36, true, kCyan);
    PictureBox("Coin", player, {110, 70}, {90, 90}, GameArt::Coin());
    finish.m_pointForPlayerText =
        &LabelBox("Points", player, {300, 70}, {240, 100}, "", 80, true, Color::White(), TextAlign::Left);
    RectTransform& gift = Box("InGiftBox", done, {780, 895}, {440, 180});
    Panel(gift, kPink);
    LabelBox("Caption", gift, {220, 150}, {400, 44}, "GIFT BOX", 36, true, kPink);
    PictureBox("Gem", gift, {110, 70}, {90, 90}, ResultsArt::Gem());
    finish.m_pointInGiftBoxText =
        &LabelBox("Points", gift, {300, 70}, {240, 100}, "", 80, true, Color::White(), TextAlign::Left);

    // The gift box filling up, and what it is.
    finish.m_giftBoxSilder = &Bar("GiftBoxBar", done, {620, 745}, {720, 36}, kPink);
    finish.m_giftBoxSilder->SetFillAmount(0);  // until the first claim of a run moves it
    RectTransform& giftIcon = Box("GiftBoxIcon", done, {170, 752}, {110, 110});
    Picture(giftIcon, ResultsArt::GiftBox());
    finish.m_giftBoxIcon = &giftIcon;
    // The icon is also the landing point of the gems, so moving it moves the end of their flight
    // too.
    finish.m_finishPointInGiftBox = &giftIcon;
    LabelBox("GiftBoxHint", done, {540, 668}, {1000, 44},
             "A fifth of the points is yours now; the gift box saves the rest to claim later", 28, false,
             kSoft);

    // GET NOW, HOME and +200 POINTS share one place and size, so just one of them can be used at a
    // time: showing one means hiding the other two. They are not hidden here. The mini GET NOW has
    // its own place below, so it can stand beside the video offer.
    finish.m_buttonGetNowLarge =
        &MakeButton("GetNowLargeButton", done, {540, 545}, {700, 170}, "GET NOW", kGreen, 76);
    finish.m_buttonHome = &MakeButton("HomeButton", done, {540, 545}, {700, 170}, "HOME", kCyan, 76);
    // The 200 is caption text; nothing here sets the number of points given, so the two have to be
    // kept in step.
    finish.m_buttonAdsForMorePoint = &MakeButton("MorePointsButton", done, {540, 545}, {700, 170},
                                                 "+200 POINTS", kGold, 68, "watch a short video");
    finish.m_buttonGetNowMini =
        &MakeButton("GetNowMiniButton", done, {540, 385}, {420, 110}, "GET NOW", kGreen.WithAlpha(0.8f), 48);
    finish.m_buttonReplay = &MakeButton("ReplayButton", done, {390, 245}, {380, 120}, "REPLAY", kPink, 50);

    RectTransform& favourite = Box("FavoriteToggle", done, {740, 245}, {140, 120});
    Panel(favourite, kPink.WithAlpha(0.7f));
    PictureBox("Outline", favourite, {70, 60}, {90, 90}, ResultsArt::HeartOutline(), kPink);
    Image& heart = PictureBox("Heart", favourite, {70, 60}, {76, 76}, GameArt::Heart());
    auto& toggle = favourite.GetGameObject().AddComponent<Toggle>();
    // The full heart is the checkmark and appears with the toggle's on state, while the outline
    // behind it stays. Both pictures ignore touches, so a tap reaches the panel that carries the
    // toggle.
    toggle.SetCheckmark(&heart);
    finish.m_toggleFavorite = &toggle;

    // Runs after the last child is added, so that the whole panel is covered. It goes through
    // direct children only: the contents of a box are placed relative to that box and move with
    // it.
    for (Transform* child : done.GetTransform().Children())
        if (auto* rect = child->GetGameObject().GetComponent<RectTransform>()) KeepNearHeader(*rect);
}
}  // namespace

// ---- results

GunFinish& ResultsScreens::BuildResults(RectTransform& root) {
    // GunFinish sits on the outer object and the visible parts on Content below it, so the content
    // can be hidden or faded without touching the component itself.
    RectTransform& screen = Fill("Finish", root);
    auto& finish = screen.GetGameObject().AddComponent<GunFinish>();
    RectTransform& content = Fill("Content", screen);
    content.GetGameObject().AddComponent<Image>().SetColor(kNight.WithAlpha(0.9f));
    auto& group = content.GetGameObject().AddComponent<CanvasGroup>();
    // The content starts active but invisible. Turning off interaction and raycasts as well keeps
    // the full-screen background from swallowing touches while nothing is seen; whoever shows the
    // screen has to raise all three.
    group.SetAlpha(0);
    group.SetInteractable(false);
    group.SetBlocksRaycasts(false);
    finish.m_content = &content.GetGameObject();
    finish.m_canvasGroup = &group;

    // The player's total, where the player's points land.
    RectTransform& total = Box("Total", content, {860, 1830}, {360, 100});
    Panel(total, kGold.WithAlpha(0.8f)).SetRaycastTarget(false);
    RectTransform& coin = Box("Coin", total, {60, 50}, {76, 76});
    Picture(coin, GameArt::Coin());
    finish.m_finishPointForPlayer = &coin;
    finish.m_pointText = &LabelBox("Points", total, {210, 50}, {240, 90}, "0", 60, true, Color::White());

    BuildWaitingPanel(finish, content);
    BuildDonePanel(finish, content);

    // Flying icons draw over both panels.
    finish.m_listPointForPlayer =
        FlightIcons("PlayerIcon", content, {190, 880}, kPlayerIcons, GameArt::Coin(), 80);
    finish.m_listPointInGiftBox =
        FlightIcons("GiftIcon", content, {670, 880}, kGiftBoxIcons, ResultsArt::Gem(), 80);
    // These icons are children of the content, not of the done panel, so the loop there misses
    // them. They need the same shift, or on a tall screen they would start away from the boxes
    // they leave.
    for (auto* icons : {&finish.m_listPointForPlayer, &finish.m_listPointInGiftBox})
        for (RectTransform* icon : *icons) KeepNearHeader(*icon);
    // The coins for a watched video start at the centre of the +200 POINTS button.
    finish.m_listPointAds = FlightIcons("AdsIcon", content, {540, 545}, kAdsIcons, GameArt::Coin(), 80);

    finish.m_notify = &Notify(content, {0.5f, 0.13f});
    finish.m_fxFirework = Firework();
    finish.m_source.SetVolume(0.6f);
    finish.m_winningSound = ResultsArt::WinningSound();
    finish.m_coindSound = GameSounds::Coin();
    return finish;
}

// Returns a recipe, not an object: the function builds the firework on whatever object it is
// given. The effect has its own canvas with its own sorting order, so it does not depend on where
// it stands in the screen's tree.
Template ResultsScreens::Firework() {
    return {"Firework", [](GameObject& go) {
                go.AddComponent<RectTransform>();
                auto& canvas = go.AddComponent<Canvas>();
                canvas.SetSortingOrder(kFireworkSortingOrder);
                RectTransform& area = canvas.GetRectTransform();
                struct Shell {
                    Vec2 at;
                    Color color;
                    float delay;
                };
                const std::array<Shell, 6> shells{
                    Shell{{260, 1540}, kPink, 0.0f},  Shell{{820, 1600}, kCyan, 0.2f},
                    Shell{{540, 1760}, kGold, 0.45f}, Shell{{180, 1200}, kGreen, 0.7f},
                    Shell{{900, 1250}, kPink, 0.95f}, Shell{{540, 1380}, kCyan, 1.25f}};
                for (const Shell& shell : shells) {
                    UiBurst& burst =
                        Burst("Shell", area, shell.at, Color::White(), shell.color.WithAlpha(0), 44, 680, 36);
                    // The delays stagger the six shells. The last starts at 1.25 and its particles
                    // live up to 1.2, so the effect needs about 2.45 to play out, and its object
                    // should not be removed sooner.
                    burst.settings.delay = shell.delay;
                    burst.settings.gravity = -260;
                    burst.settings.lifetimeMin = 0.7f;
                    burst.settings.lifetimeMax = 1.2f;
                }
            }};
}

// A burst of coins with faster, smaller sparks from the same point, on its own canvas like the
// firework. The strong downward pull is set for the coins alone; the sparks keep UiBurst's own
// gravity.
Template ResultsScreens::CoinBurst() {
    return {"CoinBurst", [](GameObject& go) {
                go.AddComponent<RectTransform>();
                auto& canvas = go.AddComponent<Canvas>();
                canvas.SetSortingOrder(kFireworkSortingOrder);
                RectTransform& area = canvas.GetRectTransform();
                UiBurst& coins =
                    Burst("Coins", area, {540, 1000}, Color::Hex(0xffe680), kGold.WithAlpha(0), 30, 900, 60);
                coins.sprite = GameArt::Coin();
                coins.settings.gravity = -1400;
                Burst("Sparks", area, {540, 1000}, Color::White(), kGold.WithAlpha(0), 40, 1100, 24);
            }};
}

// ---- coins for video

IAPAds& ResultsScreens::BuildIapAds(RectTransform& root) {
    // Builds the pop-up that offers coins for a video. Positions inside the content box are
    // relative to its 900 x 1000 area, so 450 is its middle. The coin amount starts empty, to be
    // filled through m_textCoin.
    auto [screen, group, blur] = PopUpScreen("IAPAds", root);

    RectTransform& content = Box("Content", screen, {540, 1000}, {900, 1000});
    Panel(content, kGold);
    LabelBox("Title", content, {450, 890}, {800, 110}, "FREE COINS", 88, true, Color::White());
    PictureBox("Coin", content, {450, 660}, {240, 240}, GameArt::Coin());
    Text& coins = LabelBox("Coins", content, {450, 460}, {700, 140}, "", 130, true, kGold);
    LabelBox("Hint", content, {450, 360}, {800, 60}, "for watching a short video", 42, false, kSoft);
    Button& watch = MakeButton("WatchButton", content, {450, 190}, {640, 180}, "WATCH", kGreen, 76);
    Button& close =
        MakeButton("CloseButton", content, {830, 930}, {110, 110}, "X", kSoft.WithAlpha(0.7f), 56);

    // The panel is built last but one, so its notification lies above its content.
    UINotify& notify = Notify(screen, {0.5f, 0.16f});

    screen.GetGameObject().AddComponent<AdsComponent>();
    auto& panel = screen.GetGameObject().AddComponent<IAPAds>();
    panel.m_content = &content;
    panel.m_canvasGroup = &group;
    panel.m_blurBg = &blur;
    panel.m_notify = &notify;
    panel.m_effectGetCoin = CoinBurst();
    panel.m_textCoin = &coins;
    panel.m_buttonViewAds = &watch;
    panel.m_buttonClose = &close;
    // Activation comes after the references are set, so code that runs on activation finds them in
    // place.
    screen.GetGameObject().SetActive(true);
    return panel;
}

// ---- advertising

DisplayAds& ResultsScreens::BuildDisplayAds(GameObject& services) {
    // The component goes on the services object, not on a screen, so hiding a screen does not
    // switch it off. Android and iOS get the same set of ids.
    auto& ads = services.AddComponent<DisplayAds>();
    // The ids are matched by position, application, banner, then interstitial. They are all
    // strings, so a swapped pair would still compile.
    const AdsPack pack{std::string(kAppId), std::string(kBannerId), std::string(kInterstitialId)};
    ads.m_Id.android = pack;
    ads.m_Id.ios = pack;
    ads.m_AdPosition = AdPosition::Bottom;
    ads.m_AdType = AdType::SmartBanner;
    ads.m_NumberToShow = 1;
    return ads;
}

}  // namespace bf
