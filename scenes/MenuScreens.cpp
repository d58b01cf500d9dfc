/*
 * Builds the menu's song list and its pop-ups for mode choice, song information and rating,
 * entirely in code. Small helpers place a rectangle and hang a picture, button or label on it; the
 * builders combine these and store pointers to the parts in the component that runs the screen.
 * The order matters: children made later lie over earlier ones, and a screen is switched on only
 * as the last step, once its component has its references. The builders return that component,
 * while SongRow returns a template that the song list's ScrollList uses for its rows.
 */
#include "scenes/MenuScreens.h"

#include <string>

#include "menus/AdsComponent.h"
#include "menus/ListSongLoader.h"
#include "menus/ModeUI.h"
#include "menus/RateUs.h"
#include "menus/RowUISong.h"
#include "menus/SelectMode.h"
#include "menus/SongInformation.h"
#include "menus/SongScrollView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "scenes/GameArt.h"
#include "scenes/SceneUi.h"
#include "screens/ButtonAnimation.h"
#include "screens/ButtonShake.h"
#include "screens/Fade.h"
#include "screens/ObjectRotation.h"

namespace bf {

namespace {
using namespace sceneui;

const Color kRowColor = Color::Hex(0x2a1f66);

// A rectangle pinned to one point of its parent (a fraction of it), offset from there, in canvas units.
RectTransform& Pinned(const char* name, RectTransform& parent, Vec2 anchor, Vec2 offset, Vec2 size) {
    // With both anchors on the same point the size delta is the real size, whatever the parent
    // measures. The centred pivot makes `offset` the position of the middle: anchor {1, 0.5},
    // offset {-120, -8} and width 190 span from 215 to 25 units inside the parent's right edge.
    RectTransform& rect = RectTransform::Create(name, parent);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(offset);
    rect.SetSizeDelta(size);
    return rect;
}

Image& Picture(RectTransform& rect, const Sprite& sprite, Color color = Color::White()) {
    auto& image = rect.GetGameObject().AddComponent<Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    // Pictures let touches through by default, so decoration can't cover a button. A picture that
    // is itself the touch surface of a button or toggle has to switch this back on, as the preview
    // buttons and the heart in SongRow do.
    image.SetRaycastTarget(false);
    return image;
}

Button& PanelButton(RectTransform& rect, const std::string& text, Color color, float fontSize) {
    Panel(rect, color);
    auto& button = rect.GetGameObject().AddComponent<Button>();
    // The label is a child filling the button, so it follows the button's size, and shrinking
    // keeps a longer text such as "NO THANKS" inside it.
    Text& label = Label(Fill("Label", rect), text, fontSize, true, Color::White());
    label.SetShrinkToFit(true);
    return button;
}

Text& FitLabel(RectTransform& rect, std::string text, float size, bool bold, Color color,
               TextAlign align = TextAlign::Center) {
    Text& label = Label(rect, std::move(text), size, bold, color, align);
    label.SetShrinkToFit(true);
    return label;
}

// A tab of the song list's filter: dim when off, lit when on.
Toggle& Tab(const char* name, RectTransform& parent, Vec2 anchor, Vec2 offset, const char* text,
            Color color) {
    RectTransform& rect = Pinned(name, parent, anchor, offset, {380, 96});
    Image& back = Panel(rect, color.WithAlpha(0.35f));
    auto& toggle = rect.GetGameObject().AddComponent<Toggle>();
    // The dim panel is the touch surface and stays visible in both states. The full-colour panel
    // over it is the checkmark, shown only while the toggle is on, and takes no touches of its
    // own. The text is made last so that it stays readable over both.
    toggle.SetTargetGraphic(&back);
    RectTransform& lit = Fill("Lit", rect);
    Image& on = Panel(lit, color);
    on.SetRaycastTarget(false);
    toggle.SetCheckmark(&on);
    FitLabel(Fill("Label", rect), text, 44, true, Color::White());
    return toggle;
}
}  // namespace

// ---- song list

Template MenuScreens::SongRow() {
    // The builder runs on an empty object and captures nothing, so each row gets its own parts and
    // its own pointers. Texts start empty, and the marks that depend on the song start hidden,
    // until the row is given a song.
    return {"SongRow", [](GameObject& go) {
                auto& rect = go.AddComponent<RectTransform>();
                auto& row = go.AddComponent<RowUISong>();
                row.m_freeColor = kGreen;

                // The body makes the whole row one button. It is created first so that the disc,
                // the favourite heart and the other buttons lie over it and get their touches
                // before it does.
                RectTransform& body = Fill("Body", rect);
                Panel(body, kRowColor);
                row.m_btnCell = &body.GetGameObject().AddComponent<Button>();

                // The disc on the left spins while the preview plays; the preview buttons sit on it.
                RectTransform& disc = Pinned("Disc", rect, {0, 0.5f}, {100, 0}, {150, 150});
                Picture(disc, GameArt::Marker(), kCyan);
                auto& spin = disc.GetGameObject().AddComponent<ObjectRotation>();
                spin._rotation = {0, 0, -2};
                // Off at the start, since no preview is playing in a new row; the row reaches the
                // rotation through m_iconRotation.
                spin.SetEnabled(false);
                row.m_iconRotation = &spin;
                row.m_icon =
                    &Picture(CenterBox("Icon", disc, {0, 0}, {104, 104}), GameArt::Tile(), Color::White());

                RectTransform& play = CenterBox("PreviewPlay", disc, {0, 0}, {150, 150});
                Picture(play, GameArt::Spark(), kNight.WithAlpha(0.35f)).SetRaycastTarget(true);
                row.m_btnPlayMusic = &play.GetGameObject().AddComponent<Button>();
                Label(Fill("Label", play), ">", 64, true, Color::White());
                RectTransform& pause = CenterBox("PreviewPause", disc, {0, 0}, {150, 150});
                Picture(pause, GameArt::Spark(), kNight.WithAlpha(0.35f)).SetRaycastTarget(true);
                row.m_btnPauseMusic = &pause.GetGameObject().AddComponent<Button>();
                Label(Fill("Label", pause), "II", 52, true, Color::White());
                // Pause has the same place and size as play and lies over it, so only one of the
                // two may be active at a time. A new row offers play.
                pause.GetGameObject().SetActive(false);
                RectTransform& loading = CenterBox("Loading", disc, {0, 0}, {120, 120});
                Picture(loading, GameArt::Marker(), kGold);
                loading.GetGameObject().AddComponent<ObjectRotation>()._rotation = {0, 0, -6};
                // The loading ring covers most of the preview buttons, so its group lets touches
                // pass through to the button underneath.
                loading.GetGameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
                loading.GetGameObject().AddComponent<Fade>().m_timeFade = 0.8f;
                loading.GetGameObject().SetActive(false);
                row.m_btnIconLoading = &loading.GetGameObject();

                // Title and artist between the disc and the controls; long ones shrink.
                RectTransform& texts = RectTransform::Create("Texts", rect);
                texts.SetAnchors({0, 0}, {1, 1});
                texts.SetPivot({0, 0.5f});
                // The rectangle stretches with the row, less 200 on the left for the disc and 440
                // on the right for the controls. In a row 1020 wide that leaves 380, from 200 to
                // 580, which is just the width of the name and author labels.
                texts.SetSizeDelta({-(200 + 440), 0});
                texts.SetAnchoredPosition({200, 0});
                row.m_name = &FitLabel(Pinned("Name", texts, {0.5f, 0.5f}, {0, 40}, {380, 64}), "", 48, true,
                                       Color::White(), TextAlign::Left);
                row.m_author = &FitLabel(Pinned("Author", texts, {0.5f, 0.5f}, {0, -10}, {380, 46}), "", 34,
                                         false, kSoft, TextAlign::Left);
                // One small star per completed mode: Normal, Medium, Hard, Endless.
                GameObject** badges[] = {&row.m_rankingNormal, &row.m_rankingMedium, &row.m_rankingHard,
                                         &row.m_rankingEndless};
                const Color badgeColors[] = {kGreen, kCyan, kPink, kGold};
                // Both arrays are read with the same index, so their order must stay the same. The
                // dim star is always there as an empty slot, and the coloured one over it starts
                // hidden. Slot centres are at 20, 64, 108 and 152, so the last ends at 170, clear
                // of the offline mark that begins at 195.
                for (int i = 0; i < 4; ++i) {
                    RectTransform& slot = Pinned("Rank", texts, {0, 0.5f},
                                                 {20.0f + 44.0f * static_cast<float>(i), -58}, {36, 36});
                    Picture(slot, GameArt::Star(), Color(0.3f, 0.3f, 0.5f, 0.6f));
                    RectTransform& star = Fill("Done", slot);
                    Picture(star, GameArt::Star(), badgeColors[i]);
                    star.GetGameObject().SetActive(false);
                    *badges[i] = &star.GetGameObject();
                }

                // Beside the stars: the song plays without the network (cached at its version, or built in).
                RectTransform& offline = Pinned("Offline", texts, {0, 0.5f}, {270, -58}, {150, 36});
                Panel(offline, kGreen).SetRaycastTarget(false);
                FitLabel(Fill("Label", offline), "OFFLINE", 24, true, kGreen);
                offline.GetGameObject().SetActive(false);
                row.m_offlineMark = &offline.GetGameObject();

                // Right side: favourite, information, play (tinted when the song is free to play).
                RectTransform& heart = Pinned("Favorite", rect, {1, 0.5f}, {-370, 0}, {84, 84});
                Image& off = Picture(heart, GameArt::Heart(), Color(0.45f, 0.4f, 0.7f, 0.7f));
                // This image is what the toggle is touched through, so it must undo the setting
                // made by Picture. The pink heart over it is only the checkmark and stays
                // untouchable.
                off.SetRaycastTarget(true);
                auto& favorite = heart.GetGameObject().AddComponent<Toggle>();
                favorite.SetTargetGraphic(&off);
                favorite.SetCheckmark(&Picture(Fill("On", heart), GameArt::Heart(), kPink));
                row.m_favorite = &favorite;

                RectTransform& info = Pinned("Info", rect, {1, 0.5f}, {-270, 0}, {80, 80});
                row.m_btnInfo = &PanelButton(info, "i", kSoft.WithAlpha(0.6f), 44);

                RectTransform& playRect = Pinned("Play", rect, {1, 0.5f}, {-120, -8}, {190, 110});
                row.m_btnPlay = &PanelButton(playRect, "PLAY", Color::White(), 46);
                playRect.GetGameObject().AddComponent<ButtonAnimation>();
                RectTransform& free = Pinned("Free", rect, {1, 0.5f}, {-120, 62}, {130, 44});
                // The tag overlaps the top edge of the play button by 7 units (its bottom is at
                // 40, the button's top at 47), so its panel must not catch touches meant for the
                // button.
                Panel(free, kPink).SetRaycastTarget(false);
                FitLabel(Fill("Label", free), "FREE", 30, true, Color::White());
                free.GetGameObject().SetActive(false);
                row.m_freeIcon = &free.GetGameObject();
            }};
}

ListSongLoader& MenuScreens::BuildSongList(RectTransform& root) {
    RectTransform& screen = Fill("SongList", root);
    // Kept inactive while the parts are added, so that the loader does not go live before its
    // references are set at the end.
    screen.GetGameObject().SetActive(false);
    auto& group = screen.GetGameObject().AddComponent<CanvasGroup>();
    RectTransform& content = Fill("Content", screen);

    // The tabs keep under the menu's title at the top edge.
    Toggle& all = Tab("AllSongs", content, {0.5f, 1}, {-200, 1452 - 1920}, "ALL SONGS", kCyan);
    // 1452 is a height on the 1920 reference screen; subtracting 1920 turns it into an offset of
    // -468 from the top edge, so the tabs stay by the title on taller screens. Their lower edge is
    // at 516, leaving 14 units above the list, which starts at 530.
    Toggle& favorites = Tab("Favorites", content, {0.5f, 1}, {200, 1452 - 1920}, "FAVOURITES", kPink);
    // Sets the starting state without telling listeners, as the loader that works with the tabs
    // has not been created yet.
    all.SetIsOnWithoutNotify(true);

    // The list fills the middle of the screen between the tabs and the shop doors, taller on taller screens:
    // 450 above the bottom edge, 530 under the top edge; as wide as the reference screen less a margin,
    // centred.
    RectTransform& view = RectTransform::Create("SongScrollView", content);
    // The anchors are a point across and a stretch upwards, so the size delta is a real width but
    // a negative margin in height. On a 1920 screen the list is 1020 wide and 1920 - 980 = 940
    // high; at 2400 it is 1420 high. The pivot at the bottom makes 450 the gap below it.
    view.SetAnchors({0.5f, 0}, {0.5f, 1});
    view.SetPivot({0.5f, 0});
    view.SetAnchoredPosition({0, 450});
    view.SetSizeDelta({Canvas::kReferenceResolution.x - 60, -(450 + 530)});
    view.GetGameObject().AddComponent<Image>().SetColor(kNight.WithAlpha(0));  // takes drags between rows
    // Clips rows to the view, so those scrolled partly out don't draw over the tabs or the shop
    // doors.
    view.GetGameObject().AddComponent<RectMask>();
    auto& scroll = view.GetGameObject().AddComponent<ScrollList>();
    scroll.cellTemplate = SongRow();
    scroll.SetSpacing(kRowSpacing);
    scroll.SetPaddingHead(8);
    scroll.SetPaddingTail(8);
    auto& songs = view.GetGameObject().AddComponent<SongScrollView>();
    songs.cellSize = kRowHeight;

    auto& list = screen.GetGameObject().AddComponent<ListSongLoader>();
    list.m_content = &content;
    list.m_canvasGroup = &group;
    list.scrollView = &songs;
    list.m_allSongsToggle = &all;
    list.m_favoriteToggle = &favorites;
    screen.GetGameObject().SetActive(true);
    return list;
}

// ---- mode selection

namespace {
ModeUI& ModeCard(RectTransform& parent, const char* name, Vec2 offset, const char* title, Color color,
                 float delay) {
    RectTransform& rect = Pinned(name, parent, {0.5f, 0.5f}, offset, {880, 250});
    // Inactive until every pointer is stored, for the same reason as the song list.
    rect.GetGameObject().SetActive(false);
    auto& group = rect.GetGameObject().AddComponent<CanvasGroup>();
    Panel(rect, color.WithAlpha(0.55f)).SetRaycastTarget(false);
    auto& card = rect.GetGameObject().AddComponent<ModeUI>();
    card.m_canvasGroup = &group;
    card.m_delay = delay;
    card.m_modeName = &FitLabel(Pinned("Name", rect, {0, 0.5f}, {190, 50}, {320, 90}), title, 64, true,
                                Color::White(), TextAlign::Left);
    // Stars go into m_stars from left to right, so index 0 is the leftmost. Centres at 70, 150 and
    // 230 leave 10 units between the slots. A grey star stays behind each gold one and shows when
    // the gold one is hidden or not fully drawn.
    for (int i = 0; i < 3; ++i) {
        RectTransform& slot =
            Pinned("StarSlot", rect, {0, 0.5f}, {70.0f + 80.0f * static_cast<float>(i), -55}, {70, 70});
        Picture(slot, GameArt::Star(), Color(0.25f, 0.25f, 0.42f, 1));
        card.m_stars.push_back(&Picture(Fill("Star", slot), GameArt::Star(), kGold));
    }
    RectTransform& play = Pinned("PlayButton", rect, {1, 0.5f}, {-160, 0}, {260, 130});
    card.m_btnPlay = &PanelButton(play, "PLAY", kGreen, 58);
    play.GetGameObject().AddComponent<ButtonAnimation>();
    RectTransform& ads = Pinned("ViewAdsButton", rect, {1, 0.5f}, {-430, 0}, {240, 130});
    card.m_viewAds = &PanelButton(ads, "VIDEO", kPink, 50);
    ads.GetGameObject().AddComponent<ButtonAnimation>();
    // Buy takes exactly the play button's rectangle and lies over it, so the two are alternatives:
    // code that shows one has to hide the other. It is put together by hand because it carries a
    // coin and a price instead of the plain label of PanelButton.
    RectTransform& buy = Pinned("BuyButton", rect, {1, 0.5f}, {-160, 0}, {260, 130});
    Panel(buy, kGold);
    card.m_unlockBuyCoin = &buy.GetGameObject().AddComponent<Button>();
    buy.GetGameObject().AddComponent<ButtonShake>();
    Picture(Pinned("Coin", buy, {0, 0.5f}, {52, 0}, {64, 64}), GameArt::Coin());
    card.m_textPrice =
        &FitLabel(Pinned("Price", buy, {0.5f, 0.5f}, {34, 0}, {170, 100}), "0", 56, true, kGold);
    rect.GetGameObject().SetActive(true);
    return card;
}
}  // namespace

SelectMode& MenuScreens::BuildSelectMode(RectTransform& root) {
    auto [screen, group, blur] = PopUpScreen("SelectMode", root);
    RectTransform& content = Pinned("Content", screen, {0.5f, 0.5f}, {0, -40}, {980, 1500});
    Panel(content, kCyan.WithAlpha(0.9f));
    RectTransform& inner = Fill("Inner", content);
    auto& mode = screen.GetGameObject().AddComponent<SelectMode>();
    mode.m_songTitle =
        &FitLabel(Pinned("Title", inner, {0.5f, 1}, {0, -100}, {760, 90}), "", 64, true, Color::White());
    // Cards are 250 high and 280 apart, which leaves 30 between them. The top one ends 20 below
    // the title and the bottom one 90 above the information button, so another card would need a
    // taller content panel. The delays grow by 0.05 from one card to the next.
    mode.m_normalMode = &ModeCard(inner, "Normal", {0, 460}, "NORMAL", kGreen, 0.1f);
    mode.m_mediumMode = &ModeCard(inner, "Medium", {0, 180}, "MEDIUM", kCyan, 0.15f);
    mode.m_hardMode = &ModeCard(inner, "Hard", {0, -100}, "HARD", kPink, 0.2f);
    mode.m_endlessMode = &ModeCard(inner, "Endless", {0, -380}, "ENDLESS", kGold, 0.25f);
    mode.m_infoButton = &PanelButton(Pinned("InfoButton", inner, {0.5f, 0}, {0, 100}, {480, 110}),
                                     "SONG INFO", kSoft.WithAlpha(0.8f), 48);
    mode.m_closeButton = &PanelButton(Pinned("CloseButton", inner, {1, 1}, {-70, -70}, {100, 100}), "X",
                                      kSoft.WithAlpha(0.7f), 52);
    // The line hangs from the screen, not from the content, so moving, scaling or hiding the
    // content does not affect it.
    mode.m_notify = &NotifyLine(Pinned("Notify", screen, {0.5f, 0}, {0, 260}, {960, 110}));
    screen.GetGameObject().AddComponent<AdsComponent>();
    mode.m_content = &content;
    mode.m_blurBg = &blur;
    mode.m_canvasGroup = &group;
    screen.GetGameObject().SetActive(true);
    return mode;
}

// ---- information and rating

SongInformation& MenuScreens::BuildSongInformation(RectTransform& root) {
    auto [screen, group, blur] = PopUpScreen("SongInformation", root);
    RectTransform& content = Pinned("Content", screen, {0.5f, 0.5f}, {0, 0}, {940, 1000});
    Panel(content, kPink);
    auto& info = screen.GetGameObject().AddComponent<SongInformation>();
    info.m_songName =
        &FitLabel(Pinned("Name", content, {0.5f, 1}, {0, -120}, {800, 100}), "", 72, true, Color::White());
    info.m_author =
        &FitLabel(Pinned("Author", content, {0.5f, 1}, {0, -210}, {800, 64}), "", 44, false, kSoft);
    Text** links[] = {&info.m_youtube, &info.m_facebook, &info.m_soundcloud, &info.m_twitter};
    const char* names[] = {"Youtube", "Facebook", "SoundCloud", "Twitter"};
    // The names serve as object name and as visible caption, and must keep the order of the field
    // pointers in `links`. Entries are 130 apart and 110 high; the fourth ends 785 below the top,
    // 70 above the close button.
    for (int i = 0; i < 4; ++i) {
        RectTransform& entry =
            Pinned(names[i], content, {0.5f, 1}, {0, -340.0f - 130.0f * static_cast<float>(i)}, {820, 110});
        Panel(entry, kNight.WithAlpha(0.5f));
        // No field receives this button. Only the link text is stored, and the button is on that
        // text's parent.
        entry.GetGameObject().AddComponent<Button>();
        FitLabel(Pinned("Kind", entry, {0, 0.5f}, {120, 0}, {200, 80}), names[i], 34, true, kGold,
                 TextAlign::Left);
        *links[i] = &FitLabel(Pinned("Link", entry, {0, 0.5f}, {520, 0}, {560, 80}), "", 32, false,
                              Color::White(), TextAlign::Left);
    }
    info.m_closeButton = &PanelButton(Pinned("CloseButton", content, {0.5f, 0}, {0, 90}, {360, 110}), "CLOSE",
                                      kSoft.WithAlpha(0.8f), 50);
    info.m_content = &content;
    info.m_canvasGroup = &group;
    info.m_blurBg = &blur;
    screen.GetGameObject().SetActive(true);
    return info;
}

RateUs& MenuScreens::BuildRateUs(RectTransform& root) {
    auto [screen, group, blur] = PopUpScreen("RateUs", root);
    RectTransform& content = Pinned("Content", screen, {0.5f, 0.5f}, {0, 0}, {900, 760});
    Panel(content, kGold);
    auto& rate = screen.GetGameObject().AddComponent<RateUs>();
    rate.m_dontDestroyOnload = false;  // a screen of the game scene
    FitLabel(Pinned("Title", content, {0.5f, 1}, {0, -110}, {800, 100}), "ENJOYING THE BEAT?", 66, true,
             Color::White());
    FitLabel(Pinned("Text", content, {0.5f, 1}, {0, -210}, {800, 64}), "Rate us in the store", 44, false,
             kSoft);
    // The stars are decoration: Picture makes them untouchable, so the player answers only through
    // the three buttons. Their centres run from -240 to 240 in steps of 120, symmetric about the
    // middle.
    for (int i = 0; i < 5; ++i)
        Picture(
            Pinned("Star", content, {0.5f, 1}, {-240.0f + 120.0f * static_cast<float>(i), -320}, {100, 100}),
            GameArt::Star(), Color::White());
    rate.m_rateButton =
        &PanelButton(Pinned("RateButton", content, {0.5f, 0}, {0, 300}, {600, 120}), "RATE NOW", kGreen, 56);
    rate.m_rateButton->GetGameObject().AddComponent<Shake>();
    // Later and no share a row beneath the main button. At -160 and 160 with a width of 290 they
    // leave 30 units between them and together span 610, nearly the 600 of the button above.
    rate.m_laterButton =
        &PanelButton(Pinned("LaterButton", content, {0.5f, 0}, {-160, 130}, {290, 100}), "LATER", kSoft, 44);
    rate.m_noButton =
        &PanelButton(Pinned("NoButton", content, {0.5f, 0}, {160, 130}, {290, 100}), "NO THANKS", kPink, 44);
    rate.m_content = &content;
    rate.m_canvasGroup = &group;
    rate.m_blurBg = &blur;
    screen.GetGameObject().SetActive(true);
    return rate;
}

}  // namespace bf
