#include "scenes/GameScreens.h"

#include <string>
#include <vector>

#include "foundation/ObjectPooler.h"
#include "match/DragMovement.h"
#include "menus/AdsComponent.h"
#include "menus/GameHud.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/PcmData.h"
#include "platform/audio/Synth.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/GameArt.h"
#include "scenes/GameSounds.h"
#include "scenes/ResultsScreens.h"
#include "scenes/SceneUi.h"
#include "screens/GunFinish.h"
#include "screens/GunMainGame.h"
#include "screens/MatchPause.h"
#include "screens/PopUpTexts.h"
#include "screens/PracticePanel.h"
#include "screens/ScoreText.h"
#include "screens/ScrollingLines.h"
#include "screens/StoreTroubleNotice.h"
#include "screens/UINotify.h"
#include "screens/UiBurst.h"

namespace bf {

namespace {
// The gun line of the play field, as a fraction of the screen height from the bottom.
constexpr float kGunLineHeight = 0.4f;
using namespace sceneui;

Button& MakeButton(const char* name, RectTransform& parent, Vec2 center, Vec2 size, std::string text,
                   Color color, float fontSize = 56) {
    RectTransform& rect = Box(name, parent, center, size);
    Panel(rect, color);
    auto& button = rect.GetGameObject().AddComponent<Button>();
    Label(Fill("Label", rect), std::move(text), fontSize, true, Color::White());
    return button;
}

const Color kRed = Color::Hex(0xff4f7a);

// A decoration: it never takes the pointer, so presses reach the drag area and the buttons.
Image& Picture(RectTransform& rect, const Sprite& sprite, Color color = Color::White()) {
    auto& image = rect.GetGameObject().AddComponent<Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

Button& IconButton(const char* name, RectTransform& parent, Vec2 center, Vec2 size, const Sprite& icon,
                   Color color) {
    RectTransform& rect = Box(name, parent, center, size);
    Panel(rect, color);
    auto& button = rect.GetGameObject().AddComponent<Button>();
    Picture(CenterBox("Icon", rect, {0, 0}, {size.x * 0.62f, size.y * 0.62f}), icon, Color::White());
    return button;
}

// A pop-up text of the in-match HUD: a soft glow under the word, anchored at the centre of the screen and
// starting 150 units above it.
Template ScoreTextTemplate(const char* name, Color color) {
    return {name, [color](GameObject& go) {
                auto& rect = go.AddComponent<RectTransform>();
                rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
                rect.SetPivot({0.5f, 0.5f});
                rect.SetAnchoredPosition({0, 150});
                // At the punch's peak the text is 1 + kPunch times this wide, and must still fit the screen:
                // longer words ("Perfect x128") are drawn smaller to stay inside it.
                constexpr float kWidth = (Canvas::kReferenceResolution.x - 80) / (1 + PopUpTexts::kPunch);
                rect.SetSizeDelta({kWidth, 140});
                go.AddComponent<CanvasGroup>();
                Picture(CenterBox("Glow", rect, {0, 0}, {kWidth, 150}), GameArt::Spark(),
                        color.WithAlpha(0.3f))
                    .SetRaycastTarget(false);
                auto& score = go.AddComponent<ScoreText>();
                score.m_text = &Label(Fill("Text", rect), "", 92, true, color);
                score.m_text->SetShrinkToFit(true);
            }};
}

// The gift-box payout: coins bursting from the middle of the screen.
Template CoinBurst() {
    return {"CoinBurst", [](GameObject& go) {
                auto& rect = go.AddComponent<RectTransform>();
                rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
                rect.SetSizeDelta({10, 10});
                auto& burst = go.AddComponent<UiBurst>();
                burst.sprite = GameArt::Coin();
                burst.settings.count = 30;
                burst.settings.sizeStart = 64;
                burst.settings.sizeEnd = 40;
                burst.settings.speedMin = 500;
                burst.settings.speedMax = 1100;
                burst.settings.gravity = -1400;
                burst.settings.lifetimeMax = 1.4f;
                burst.sound = GameSounds::Coin();
            }};
}

// The practice set-up over the paused match: the section bar with its two ends, the rate, START and BACK.
PracticePanel& BuildPracticePanel(RectTransform& screen) {
    RectTransform& panel = Fill("PracticeSetup", screen);
    Picture(panel, Sprite{}, Color::Hex(0x03040c, 0.9f)).SetRaycastTarget(true);
    // The set-up is one block: on a tall screen it stays together in the middle rather than splitting
    // into the bands a full-screen layout opens up.
    RectTransform& content = CenterBox("Content", panel, {0, 0}, Canvas::kReferenceResolution);
    LabelBox("Title", content, {540, 1560}, {900, 130}, "PRACTICE", 100, true, Color::White());
    LabelBox("Hint", content, {540, 1455}, {1000, 60}, "drag A and B along the song, then pick a rate", 40,
             false, kSoft);

    // The press area is taller than the bar, so a finger finds the ends; its width is the song's.
    RectTransform& track = Box("Section", content, {540, 1230}, {860, 170});
    Picture(track, Sprite{}, Color::White().WithAlpha(0)).SetRaycastTarget(true);
    RectTransform& bar = RectTransform::Create("Bar", track);
    bar.SetAnchors({0, 0.5f}, {1, 0.5f});
    bar.SetPivot({0.5f, 0.5f});
    bar.SetSizeDelta({0, 44});
    Panel(bar, Color(0.22f, 0.22f, 0.38f, 1)).SetRaycastTarget(false);
    // Pinned to a point of the bar by its pivot: A's grip sits left of A and B's right of B, so a short
    // section keeps both grips apart and the section between them in view.
    const auto marker = [&track](const char* name, Vec2 size, float pivotX) -> RectTransform& {
        RectTransform& rect = RectTransform::Create(name, track);
        rect.SetAnchors({0, 0.5f}, {0, 0.5f});
        rect.SetPivot({pivotX, 0.5f});
        rect.SetSizeDelta(size);
        return rect;
    };
    RectTransform& range = RectTransform::Create("Range", track);
    range.SetAnchors({0, 0.5f}, {1, 0.5f});
    range.SetPivot({0.5f, 0.5f});
    range.SetSizeDelta({0, 44});
    Picture(range, Sprite{}, kCyan.WithAlpha(0.75f));
    RectTransform& playhead = marker("Playhead", {8, 110}, 0.5f);
    Picture(playhead, Sprite{}, Color::White().WithAlpha(0.8f));
    RectTransform& from = marker("A", {70, 120}, 1);
    Panel(from, kGold).SetRaycastTarget(false);
    Label(Fill("Label", from), "A", 46, true, kGold);
    RectTransform& to = marker("B", {70, 120}, 0);
    Panel(to, kGold).SetRaycastTarget(false);
    Label(Fill("Label", to), "B", 46, true, kGold);

    auto& practice = track.GetGameObject().AddComponent<PracticePanel>();
    practice.m_panel = &panel.GetGameObject();
    practice.m_track = &track;
    practice.m_range = &range;
    practice.m_handleFrom = &from;
    practice.m_handleTo = &to;
    practice.m_playhead = &playhead;
    practice.m_fromText = &LabelBox("From", content, {260, 1110}, {380, 70}, "", 50, true, Color::White());
    practice.m_lengthText = &LabelBox("Length", content, {540, 1110}, {180, 70}, "", 40, false, kSoft);
    practice.m_toText = &LabelBox("To", content, {820, 1110}, {380, 70}, "", 50, true, Color::White());
    LabelBox("RateLabel", content, {540, 1010}, {600, 60}, "RATE", 40, false, kSoft);
    practice.m_slowerButton = &MakeButton("Slower", content, {290, 890}, {150, 130}, "-", kSoft, 80);
    practice.m_rateText = &LabelBox("Rate", content, {540, 890}, {300, 120}, "1.00x", 80, true, kCyan);
    practice.m_fasterButton = &MakeButton("Faster", content, {790, 890}, {150, 130}, "+", kSoft, 80);
    LabelBox("Nothing", content, {540, 770}, {1000, 60}, "Practice: nothing is saved", 44, true, kGold);
    practice.m_startButton = &MakeButton("StartPractice", content, {540, 650}, {600, 150}, "START", kCyan);
    practice.m_backButton = &MakeButton("BackPractice", content, {540, 470}, {600, 130}, "BACK", kSoft, 52);
    panel.GetGameObject().SetActive(false);
    return practice;
}

// The game-over sting: a falling saw with a low thump under it.
ClipPtr GameOverSound() {
    PcmData pcm = PcmData::Silence(1.2);
    for (int i = 0; i < 3; ++i) {
        const double at = 0.18 * i;
        Synth::AddTone(pcm, at, 0.3, 440.0 / (1 << i) * 1.5, 0.35f, Synth::Wave::Saw,
                       SynthEnvelope{0.005, 0.1, 0.6, 0.12});
    }
    Synth::AddSweep(pcm, 0.54, 0.6, 180, 40, 0.9f, SynthEnvelope{0.005, 0.2, 0.5, 0.3});
    Synth::Normalize(pcm, 0.6f);
    return AudioClip::FromPcm("GameOver", pcm);
}
}  // namespace

DragMovement& GameScreens::BuildDragArea(RectTransform& root) {
    RectTransform& area = Fill("DragArea", root);
    auto& catcher = area.GetGameObject().AddComponent<Image>();
    catcher.SetColor(Color::White().WithAlpha(0));  // invisible, but it takes the pointer
    return area.GetGameObject().AddComponent<DragMovement>();
}

GameHud& GameScreens::BuildMenuHud(RectTransform& root) {
    RectTransform& screen = Fill("MenuHud", root);
    auto& hud = screen.GetGameObject().AddComponent<GameHud>();
    screen.GetGameObject().AddComponent<AdsComponent>();
    RectTransform& content = Fill("Content", screen);
    hud.m_content = &content.GetGameObject();

    LabelBox("Logo", content, {540, 1640}, {1000, 180}, "BEATFALL", 120, true, Color::White());
    LabelBox("Hint", content, {540, 1530}, {1000, 70}, "drag to aim - catch every beat", 40, false, kSoft);

    // The top bar: settings, the balance with its coins-for-a-video button, the gift box once it is full.
    hud.m_settingButton =
        &IconButton("SettingButton", content, {96, 1830}, {120, 120}, GameArt::Gear(), kSoft);
    RectTransform& balance = Box("Balance", content, {520, 1830}, {380, 104});
    Panel(balance, kGold).SetRaycastTarget(false);
    Picture(Box("Coin", balance, {58, 52}, {72, 72}), GameArt::Coin(), Color::White());
    hud.m_totalPointTMP = &LabelBox("Total", balance, {215, 52}, {240, 90}, "0", 60, true, Color::White());
    hud.m_iapAdsButton = &MakeButton("CoinsForVideoButton", content, {780, 1830}, {104, 104}, "+", kGold, 72);
    hud.m_buttonGiftbox =
        &IconButton("GiftBoxButton", content, {976, 1830}, {128, 128}, GameArt::GiftBox(), kPink);

    // The chosen gun, swaying between the two shop doors.
    RectTransform& gunArea = Box("Gun", content, {540, 300}, {360, 260});
    Picture(CenterBox("Glow", gunArea, {0, 0}, {340, 240}), GameArt::Spark(), kCyan.WithAlpha(0.35f));
    Picture(CenterBox("Line", gunArea, {0, -10}, {340, 24}), GameArt::GunLine(), kCyan.WithAlpha(0.6f));
    hud.m_gunBorder = &Picture(CenterBox("GunBorder", gunArea, {0, 0}, {128, 128}), GameArt::GunBorder());
    hud.m_gunCenter = &Picture(CenterBox("GunCenter", gunArea, {0, 0}, {64, 64}), GameArt::GunCenter());
    hud.m_gunShopButton = &MakeButton("GunShopButton", content, {170, 300}, {250, 130}, "GUNS", kCyan, 50);
    hud.m_tileShopButton = &MakeButton("TileShopButton", content, {910, 300}, {250, 130}, "TILES", kPink, 50);

    hud.m_notify = &BuildNotify(content, {540, 520});
    hud.GetGameObject().AddComponent<StoreTroubleNotice>().m_notify = hud.m_notify;
    hud.m_effectCoin = CoinBurst();

    hud.Hide();
    return hud;
}

GunMainGame& GameScreens::BuildHud(RectTransform& root, DragMovement& dragArea) {
    RectTransform& screen = Fill("MainGame", root);
    auto& hud = screen.GetGameObject().AddComponent<GunMainGame>();
    hud.dragMovement = &dragArea;
    RectTransform& content = Fill("Content", screen);
    hud.m_content = &content.GetGameObject();

    // Background lines, evenly spaced from above the top edge of the tallest phones (2760 canvas units is a
    // 2.5 : 1 screen) down to the marker below the bottom edge, so a line that wraps lands where the one
    // before it came from.
    RectTransform& lines = Fill("MovingLines", content);
    hud.m_lines = &screen.GetGameObject().AddComponent<ScrollingLines>();
    hud.m_lines->m_holder = &lines;
    constexpr int kLines = 12;
    constexpr float kLineGap = 240;
    constexpr float kTopLine = 2760;
    for (int i = 0; i <= kLines; ++i) {
        RectTransform& line = RectTransform::Create("Line", lines);
        line.SetAnchors({0, 0}, {1, 0});
        line.SetSizeDelta({0, 10});
        line.SetAnchoredPosition({0, kTopLine - kLineGap * static_cast<float>(i)});
        Picture(line, GameArt::HudLine(), (i % 2 == 0 ? kCyan : kPink).WithAlpha(0.14f));
        hud.m_lines->m_lines.push_back(&line);
    }

    RectTransform& flash = Fill("MissFlash", content);
    Picture(flash, GameArt::MissVignette());
    hud.m_bgBeatMiss = &flash.GetGameObject().AddComponent<CanvasGroup>();
    hud.m_bgBeatMiss->SetAlpha(0);
    hud.m_bgBeatMiss->SetBlocksRaycasts(false);
    hud.m_bgBeatMiss->SetInteractable(false);

    // Hearts, top left: the empty frames always, the hearts over them.
    for (int i = 0; i < 5; ++i) {
        const Vec2 at{76.0f + 84.0f * static_cast<float>(i), 1840};
        hud.m_listHealthBG.push_back(&Picture(Box("HeartFrame", content, at, {70, 70}), GameArt::Heart(),
                                              Color(0.25f, 0.22f, 0.4f, 0.8f))
                                          .GetGameObject());
    }
    for (int i = 0; i < 5; ++i) {
        const Vec2 at{76.0f + 84.0f * static_cast<float>(i), 1840};
        hud.m_listHealth.push_back(
            &Picture(Box("Heart", content, at, {70, 70}), GameArt::Heart()).GetGameObject());
    }

    // The balance, top right.
    RectTransform& balance = Box("Balance", content, {890, 1840}, {300, 92});
    Panel(balance, kGold).SetRaycastTarget(false);
    Picture(Box("Coin", balance, {50, 46}, {64, 64}), GameArt::Coin(), Color::White());
    hud.m_pointTotalText = &LabelBox("Total", balance, {172, 46}, {200, 80}, "0", 52, true, Color::White());

    // The progress bar with the stars at the thirds where they are earned; the best score takes its place in
    // endless mode.
    RectTransform& bar = Box("Progress", content, {500, 1728}, {800, 28});
    auto& slider = bar.GetGameObject().AddComponent<Slider>();
    slider.SetInteractable(false);
    Picture(CenterBox("Glow", bar, {0, 0}, {860, 90}), GameArt::HudLine(), kCyan.WithAlpha(0.25f));
    Picture(Fill("Track", bar), Sprite{}, Color::Hex(0x343a86));
    RectTransform& fillArea = Fill("Fill", bar);
    Picture(fillArea, Sprite{}, kCyan);
    slider.SetFillRect(&fillArea);
    hud.m_slider = &slider;
    RectTransform& starArea = Fill("Stars", bar);
    hud.m_starArea = &starArea.GetGameObject();
    for (int i = 1; i <= 3; ++i) {
        RectTransform& slot = RectTransform::Create("StarSlot", starArea);
        slot.SetAnchors({static_cast<float>(i) / 3, 0.5f}, {static_cast<float>(i) / 3, 0.5f});
        slot.SetSizeDelta({84, 84});
        Picture(slot, GameArt::Star(), Color(0.22f, 0.22f, 0.38f, 1));
        RectTransform& star = RectTransform::Create("Star", slot);
        star.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        star.SetSizeDelta({84, 84});
        Picture(star, GameArt::Star(), kGold);
        hud.m_listStar.push_back(&star.GetGameObject());
    }
    RectTransform& best = Box("BestScore", content, {500, 1728}, {800, 80});
    hud.m_bestScoreArea = &best.GetGameObject();
    LabelBox("BestLabel", best, {300, 40}, {200, 70}, "BEST", 44, true, kSoft);
    hud.m_bestScoreText = &LabelBox("Best", best, {480, 40}, {300, 80}, "0", 60, true, kGold);
    best.GetGameObject().SetActive(false);
    hud.m_pauseButton = &MakeButton("PauseButton", content, {996, 1728}, {104, 104}, "II", kSoft, 50);

    // The points of the match, big under the bar once play has started.
    RectTransform& score = Box("MatchPoints", content, {540, 1600}, {600, 150});
    hud.m_totalPointContent = &score.GetGameObject();
    hud.m_pointInMatchText =
        &LabelBox("Points", score, {300, 75}, {600, 150}, "0", 120, true, Color::White());

    // Pop-up texts above the gun line; each pool starts with what a steady run needs.
    auto& popups = screen.GetGameObject().AddComponent<PopUpTexts>();
    popups.m_parent = &Fill("PopUps", content);
    hud.m_popUps = &popups;
    popups.m_pool = &ObjectPooler::I();
    popups.m_perfect = ScoreTextTemplate("Perfect", kGreen);
    popups.m_great = ScoreTextTemplate("Great", kGold);
    popups.m_miss = ScoreTextTemplate("Miss", kRed);
    popups.m_perfectCount = 2;

    RectTransform& speedUp = CenterBox("SpeedUp", content, {0, 330}, {1000, 190});
    Picture(speedUp, GameArt::SpeedUpBanner(), kPink);
    Label(Fill("Label", speedUp), "SPEED UP", 92, true, Color::White());
    speedUp.GetGameObject().SetActive(false);
    hud.m_speedUp = &speedUp;

    RectTransform& logo = CenterBox("Logo", content, {0, 470}, {960, 320});
    Picture(CenterBox("Glow", logo, {0, 10}, {900, 300}), GameArt::Spark(), kPink.WithAlpha(0.3f));
    Picture(CenterBox("Ring", logo, {0, 110}, {120, 120}), GameArt::Marker(), Color::White());
    Picture(CenterBox("Beat", logo, {0, 110}, {70, 70}), GameArt::Tile(), Color::White());
    Label(CenterBox("Name", logo, {0, -10}, {960, 150}), "BEATFALL", 140, true, Color::White());
    Label(CenterBox("Subtitle", logo, {0, -110}, {960, 60}), "TUTORIAL", 44, true, kCyan);
    logo.GetGameObject().SetActive(false);
    hud.m_logo = &logo;

    // Coaching in the tutorial run: under the match points, above where the hit texts pop up, on a dark
    // band so it reads over the falling beats.
    RectTransform& coaching = Box("Coaching", content, {540, 1440}, {1040, 104});
    Panel(coaching, Color::Hex(0x03040c, 0.72f)).SetRaycastTarget(false);
    hud.m_coachingText =
        &LabelBox("Line", coaching, {520, 52}, {1000, 96}, "", 46, true, Color::Hex(0xfff3a0));
    coaching.GetGameObject().SetActive(false);
    hud.m_coaching = &coaching.GetGameObject();

    hud.m_timeline = &LabelBox("Timeline", content, {160, 40}, {300, 50}, "0", 32, false, kSoft);

    // The prompt: the hint sweeps along the gun line (two fifths up) where the gun appears on the first
    // press.
    RectTransform& prompt = Fill("TouchToStart", content);
    hud.m_contentTouchToStart = &prompt.GetGameObject();
    // Anchored at that height, so it meets the gun on every screen shape.
    const auto onGunLine = [&prompt](const char* name, float y, Vec2 size) -> RectTransform& {
        RectTransform& rect = RectTransform::Create(name, prompt);
        rect.SetAnchors({0.5f, kGunLineHeight}, {0.5f, kGunLineHeight});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetAnchoredPosition({0, y});
        rect.SetSizeDelta(size);
        return rect;
    };
    RectTransform& gunLine = RectTransform::Create("GunLine", prompt);
    gunLine.SetAnchors({0, kGunLineHeight}, {1, kGunLineHeight});
    gunLine.SetSizeDelta({0, 26});
    gunLine.SetAnchoredPosition({0, 0});
    Picture(gunLine, GameArt::GunLine(), kCyan.WithAlpha(0.55f));
    hud.m_gunLine = &gunLine.GetGameObject();
    hud.m_gunIcon = &Picture(onGunLine("GunIcon", 0, {64, 64}), GameArt::GunCenter());
    hud.m_gunBorder =
        &Picture(onGunLine("GunBorder", 0, {128, 128}), GameArt::GunBorder(), Color::White().WithAlpha(0.8f));
    hud.m_handIcon = &onGunLine("Hand", -170, {120, 160});
    Picture(*hud.m_handIcon, GameArt::HandPointer(), Color::Hex(0xe8ecff));
    hud.m_touchButton = &MakeButton("TouchButton", prompt, {540, 1150}, {720, 180}, "TAP TO PLAY", kCyan, 70);
    LabelBox("DragHint", prompt, {540, 1010}, {1000, 60}, "then keep a finger down and drag to aim", 38,
             false, kSoft);

    // Before the first press: the shops and the settings low on the screen, clear of the middle and of an
    // advertising banner along the bottom edge.
    hud.m_settingButton =
        &IconButton("SettingButton", content, {110, 300}, {132, 132}, GameArt::Gear(), kSoft);
    hud.m_gunShopButton =
        &IconButton("GunShopButton", content, {800, 300}, {132, 132}, GameArt::GunBorder(), kCyan);
    hud.m_tileShopButton =
        &IconButton("TileShopButton", content, {970, 300}, {132, 132}, GameArt::Tile(), kPink);
    // Under the hearts, where the match's points will be: the way back to the song list before playing.
    hud.m_backButton = &MakeButton("BackButton", content, {130, 1610}, {210, 100}, "BACK", kSoft, 46);

    RectTransform& pause = Fill("Pause", screen);
    hud.m_pause = &screen.GetGameObject().AddComponent<MatchPause>();
    hud.m_pause->m_panel = &pause.GetGameObject();
    Picture(pause, Sprite{}, Color::Hex(0x03040c, 0.85f)).SetRaycastTarget(true);
    LabelBox("Paused", pause, {540, 1300}, {900, 140}, "PAUSED", 110, true, Color::White());
    hud.m_pauseNote = &LabelBox("PracticeNote", pause, {540, 1190}, {1000, 60},
                                "Practice: nothing is saved. END goes back to the songs", 38, false, kGold);
    hud.m_pauseNote->GetGameObject().SetActive(false);
    hud.m_continueButton = &MakeButton("ContinueButton", pause, {540, 1060}, {600, 160}, "CONTINUE", kCyan);
    hud.m_endButton = &MakeButton("EndButton", pause, {540, 870}, {600, 160}, "END", kPink);
    hud.m_practiceButton = &MakeButton("PracticeButton", pause, {540, 680}, {600, 160}, "PRACTICE", kGold);
    pause.GetGameObject().SetActive(false);
    hud.m_practicePanel = &BuildPracticePanel(screen);

    // Practice on: one line under the match points, on a dark band so it reads over the falling beats.
    RectTransform& banner = Box("PracticeBanner", content, {540, 1470}, {1040, 80});
    Panel(banner, Color::Hex(0x03040c, 0.72f)).SetRaycastTarget(false);
    hud.m_practiceText = &LabelBox("Line", banner, {520, 40}, {1000, 72}, "", 40, true, kGold);
    hud.m_practiceText->SetShrinkToFit(true);
    banner.GetGameObject().SetActive(false);
    hud.m_practiceBanner = &banner.GetGameObject();
    // The 3-2-1 before an interrupted match plays again, over the frozen field.
    hud.m_countdownText = &LabelBox("Countdown", content, {540, 1100}, {400, 300}, "3", 240, true, kCyan);
    hud.m_countdownText->GetGameObject().SetActive(false);

    hud.m_gameOverClip = GameOverSound();
    hud.m_source.SetVolume(0.8f);
    return hud;
}

UINotify& GameScreens::BuildNotify(RectTransform& parent, Vec2 center) {
    // The holder marks where the rise starts; the line itself moves inside it.
    RectTransform& holder = Box("Notify", parent, center, {960, 110});
    RectTransform& rect = CenterBox("Line", holder, {0, 0}, {960, 110});
    return NotifyLine(rect);
}

GunFinish& GameScreens::BuildResults(RectTransform& root) {
    return ResultsScreens::BuildResults(root);
}

}  // namespace bf
