#include "scenes/GameScreens.h"

#include <string>

#include "match/DragMovement.h"
#include "menus/ListSongLoader.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/GameArt.h"
#include "screens/GameHud.h"
#include "screens/GunFinish.h"
#include "screens/GunMainGame.h"

namespace bf {

namespace {
const Color kCyan = Color::Hex(0x3fe9ff);
const Color kPink = Color::Hex(0xff4fd8);
const Color kGreen = Color::Hex(0x5dffb0);
const Color kGold = Color::Hex(0xffc84a);
const Color kSoft = Color::Hex(0xb4bcff);

// A rectangle of the parent: x, y of its centre and its size, in canvas units from the bottom-left.
RectTransform& Box(const char* name, RectTransform& parent, Vec2 center, Vec2 size) {
    RectTransform& rect = RectTransform::Create(name, parent);
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(center);
    rect.SetSizeDelta(size);
    return rect;
}

// A rectangle filling its parent.
RectTransform& Fill(const char* name, RectTransform& parent) {
    RectTransform& rect = RectTransform::Create(name, parent);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    return rect;
}

Text& Label(RectTransform& rect, std::string text, float size, bool bold, Color color) {
    auto& label = rect.GetGameObject().AddComponent<Text>();
    label.SetText(std::move(text));
    label.SetFontSize(size);
    label.SetBold(bold);
    label.SetColor(color);
    label.SetAlignment(TextAlign::Center);
    label.SetVerticalAlignment(TextVAlign::Middle);
    return label;
}

Text& LabelBox(const char* name, RectTransform& parent, Vec2 center, Vec2 size, std::string text,
               float fontSize, bool bold, Color color) {
    return Label(Box(name, parent, center, size), std::move(text), fontSize, bold, color);
}

Image& PanelImage(RectTransform& rect, Color color) {
    auto& image = rect.GetGameObject().AddComponent<Image>();
    image.SetSprite(GameArt::Panel());
    image.SetSliced(true);
    image.SetColor(color);
    return image;
}

Button& MakeButton(const char* name, RectTransform& parent, Vec2 center, Vec2 size, std::string text,
                   Color color, float fontSize = 56) {
    RectTransform& rect = Box(name, parent, center, size);
    PanelImage(rect, color);
    auto& button = rect.GetGameObject().AddComponent<Button>();
    Label(Fill("Label", rect), std::move(text), fontSize, true, Color::White());
    return button;
}

// A full-screen layer that hides everything beneath it behind a dark veil.
RectTransform& Veil(const char* name, RectTransform& parent, float alpha) {
    RectTransform& rect = Fill(name, parent);
    auto& image = rect.GetGameObject().AddComponent<Image>();
    image.SetColor(Color::Hex(0x03040c, alpha));
    return rect;
}
}  // namespace

DragMovement& GameScreens::BuildDragArea(RectTransform& root) {
    RectTransform& area = Fill("DragArea", root);
    auto& catcher = area.GetGameObject().AddComponent<Image>();
    catcher.SetColor(Color::White().WithAlpha(0));  // invisible, but it takes the pointer
    return area.GetGameObject().AddComponent<DragMovement>();
}

ListSongLoader& GameScreens::BuildSongList(RectTransform& root) {
    RectTransform& screen = Fill("SongList", root);
    auto& list = screen.GetGameObject().AddComponent<ListSongLoader>();
    RectTransform& content = Fill("Content", screen);
    list.m_content = &content.GetGameObject();
    RectTransform& card = Box("Card", content, {540, 980}, {880, 520});
    PanelImage(card, kPink);
    LabelBox("Title", card, {440, 400}, {800, 110}, "WARM-UP", 76, true, Color::White());
    LabelBox("Artist", card, {440, 310}, {800, 70}, "Beatfall", 44, false, kSoft);
    list.m_playButton = &MakeButton("PlayButton", card, {440, 140}, {560, 170}, "PLAY", kCyan, 64);
    list.Hide();
    return list;
}

GameHud& GameScreens::BuildMenuHud(RectTransform& root) {
    RectTransform& screen = Fill("MenuHud", root);
    auto& hud = screen.GetGameObject().AddComponent<GameHud>();
    RectTransform& content = Fill("Content", screen);
    hud.m_content = &content.GetGameObject();
    LabelBox("Logo", content, {540, 1660}, {1000, 180}, "BEATFALL", 120, true, Color::White());
    LabelBox("Hint", content, {540, 1540}, {1000, 70}, "drag to aim - catch every beat", 40, false, kSoft);
    hud.Hide();
    return hud;
}

GunMainGame& GameScreens::BuildHud(RectTransform& root, DragMovement& dragArea) {
    RectTransform& screen = Fill("MainGame", root);
    auto& hud = screen.GetGameObject().AddComponent<GunMainGame>();
    hud.dragMovement = &dragArea;
    RectTransform& content = Fill("Content", screen);
    hud.m_content = &content.GetGameObject();

    for (int i = 0; i < 5; ++i) {
        RectTransform& heart = Box("Heart", content, {80.0f + 90.0f * static_cast<float>(i), 1820}, {76, 76});
        heart.GetGameObject().AddComponent<Image>().SetSprite(GameArt::Heart());
        hud.m_listHealth.push_back(&heart.GetGameObject());
    }
    hud.m_pointInMatchText =
        &LabelBox("Points", content, {540, 1810}, {360, 120}, "0", 96, true, Color::White());
    hud.m_starText = &LabelBox("Stars", content, {870, 1835}, {320, 70}, "", 52, true, kGold);
    hud.m_progressText = &LabelBox("Progress", content, {870, 1770}, {320, 60}, "", 40, false, kSoft);
    hud.m_scoreText = &LabelBox("Score", content, {540, 1180}, {900, 120}, "", 84, true, kGreen);
    hud.m_scoreText->GetGameObject().SetActive(false);
    hud.m_bannerText = &LabelBox("Banner", content, {540, 1420}, {1000, 160}, "", 110, true, kCyan);
    hud.m_bannerText->GetGameObject().SetActive(false);
    hud.m_pauseButton = &MakeButton("PauseButton", content, {980, 1660}, {130, 110}, "II", kSoft, 52);

    // The prompt: the gun icon on the gun line (two fifths up) where the gun will appear, and the button.
    RectTransform& prompt = Fill("TouchToStart", content);
    hud.m_contentTouchToStart = &prompt.GetGameObject();
    RectTransform& icon = Box("GunIcon", prompt, {540, 768}, {150, 150});
    auto& iconImage = icon.GetGameObject().AddComponent<Image>();
    iconImage.SetSprite(GameArt::GunCenter());
    iconImage.SetRaycastTarget(false);
    hud.m_gunIcon = &icon.GetGameObject();
    hud.m_touchButton =
        &MakeButton("TouchButton", prompt, {540, 1100}, {760, 200}, "TAP TO START", kCyan, 68);

    RectTransform& pause = Fill("Pause", screen);
    hud.m_pauseContent = &pause.GetGameObject();
    auto& veil = pause.GetGameObject().AddComponent<Image>();
    veil.SetColor(Color::Hex(0x03040c, 0.8f));
    LabelBox("Paused", pause, {540, 1300}, {900, 140}, "PAUSED", 100, true, Color::White());
    hud.m_continueButton = &MakeButton("ContinueButton", pause, {540, 1000}, {600, 170}, "CONTINUE", kCyan);
    hud.m_endButton = &MakeButton("EndButton", pause, {540, 780}, {600, 170}, "END", kPink);
    pause.GetGameObject().SetActive(false);
    return hud;
}

GunFinish& GameScreens::BuildResults(RectTransform& root) {
    RectTransform& screen = Fill("Finish", root);
    auto& finish = screen.GetGameObject().AddComponent<GunFinish>();
    RectTransform& content = Veil("Content", screen, 0.86f);
    finish.m_content = &content.GetGameObject();

    RectTransform& waiting = Fill("Waiting", content);
    finish.m_waitingContent = &waiting.GetGameObject();
    LabelBox("Question", waiting, {540, 1380}, {1000, 130}, "CONTINUE?", 100, true, Color::White());
    finish.m_timeText = &LabelBox("Timer", waiting, {540, 1180}, {400, 200}, "", 160, true, kGold);
    finish.m_buttonContinue =
        &MakeButton("ContinueButton", waiting, {540, 900}, {640, 180}, "REVIVE", kGreen);
    finish.m_buttonNoThanks =
        &MakeButton("NoThanksButton", waiting, {540, 680}, {480, 130}, "NO THANKS", kSoft, 48);

    RectTransform& done = Fill("Done", content);
    finish.m_doneContent = &done.GetGameObject();
    finish.m_resultText = &LabelBox("Result", done, {540, 1280}, {1000, 420}, "", 72, true, Color::White());
    finish.m_buttonGetNowLarge = &MakeButton("GetNowButton", done, {540, 880}, {640, 180}, "GET NOW", kGreen);
    finish.m_buttonAdsForMorePoint =
        &MakeButton("MorePointsButton", done, {540, 660}, {640, 160}, "MORE POINTS", kGold, 50);
    finish.m_buttonHome = &MakeButton("HomeButton", done, {540, 880}, {640, 180}, "HOME", kCyan);
    finish.m_buttonReplay = &MakeButton("ReplayButton", done, {540, 440}, {480, 140}, "REPLAY", kPink, 50);
    return finish;
}

}  // namespace bf
