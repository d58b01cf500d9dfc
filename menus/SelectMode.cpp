/*
 * Lets the player choose a mode for a song and carries that choice through to the load. Show fills
 * the four cards, whose events come back here as play, video or buy. Each path writes the mode
 * into Game, and play and buy go straight on to StartLoadSong, while a video gets there only when
 * it completes. The loader's report then ends in OnSongLoaded, which settles a pending purchase or
 * reopens the screen after a failure. The buy flag and price hold the purchase between the click
 * and that report.
 */
#include "menus/SelectMode.h"

#include <algorithm>

#include "catalogue/SongLoader.h"
#include "foundation/Profile.h"
#include "foundation/ScreenPop.h"
#include "match/Game.h"
#include "menus/AdsComponent.h"
#include "menus/IAPAds.h"
#include "menus/ModeUI.h"
#include "menus/SongInformation.h"
#include "menus/UI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Wiring.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "screens/UINotify.h"

namespace bf {

void SelectMode::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_content", m_content)
        .Require("m_blurBg", m_blurBg)
        .Require("m_normalMode", m_normalMode)
        .Require("m_mediumMode", m_mediumMode)
        .Require("m_hardMode", m_hardMode)
        .Require("m_endlessMode", m_endlessMode)
        .Require("m_canvasGroup", m_canvasGroup)
        .Require("m_notify", m_notify)
        .Require("m_closeButton", m_closeButton)
        .Require("m_infoButton", m_infoButton)
        .Require("m_songTitle", m_songTitle);
}

std::vector<ModeUI*> SelectMode::Cards() const {
    return {m_normalMode, m_mediumMode, m_hardMode, m_endlessMode};
}

// Gives null for a mode outside the four, so callers must check.
ModeUI* SelectMode::CardFor(Mode mode) const {
    switch (mode) {
        case Mode::Normal:
            return m_normalMode;
        case Mode::Medium:
            return m_mediumMode;
        case Mode::Hard:
            return m_hardMode;
        case Mode::Endless:
            return m_endlessMode;
        default:
            return nullptr;
    }
}

void SelectMode::OnCreate() {
    RequireWiring();
    for (ModeUI* card : Cards()) {
        m_subscriptions.push_back(card->onPlayClicked.Subscribe([this](Mode mode) { PlayClicked(mode); }));
        m_subscriptions.push_back(
            card->onViewAdsClicked.Subscribe([this](Mode mode) { ViewAdsClicked(mode); }));
        m_subscriptions.push_back(card->onBuyCoinClicked.Subscribe(
            [this](Mode mode, int price, const Song& song) { BuyCoinClicked(mode, price, song); }));
    }
    m_subscriptions.push_back(m_closeButton->onClick.Subscribe([this] { Hide(); }));
    m_subscriptions.push_back(m_infoButton->onClick.Subscribe([this] { SongInformationClicked(); }));
    // The advertisement component is optional; without it a video click only records the mode.
    if (AdsComponent* ads = GetComponent<AdsComponent>()) {
        m_subscriptions.push_back(ads->onCompleted.Subscribe([this] { OnAdsCompleted(); }));
        m_subscriptions.push_back(ads->onFailed.Subscribe([this] { OnAdsFailed(); }));
        m_subscriptions.push_back(ads->onSkipped.Subscribe([this] { OnAdsSkipped(); }));
        m_subscriptions.push_back(ads->onAdsNotReady.Subscribe([this] { OnAdsNotReady(); }));
    }
    // The screen starts closed, with its input off.
    Hide();
}

void SelectMode::OnStart() {
    // Without a game or loader there is nothing to subscribe to, and no load results reach this
    // screen.
    if (Game* game = Game::GetInstance(); game && game->songLoader) {
        m_songLoaded = game->songLoader->onLoaded.Subscribe(
            [this](ClipPtr clip, const std::vector<Note>& notes) { OnSongLoaded(clip, notes); });
    }
}

void SelectMode::OnDestroy() {
    m_subscriptions.clear();
    m_songLoaded.Reset();
}

void SelectMode::Show(const Song& song) {
    // Drops a purchase left over from an earlier song, so its price cannot be charged to this one.
    m_priceBuyClicked = 0;
    m_isBuyClicked = false;
    m_songTitle->SetText(song.name.empty() ? song.key : song.name);
    // Cards turn transparent before they are refilled, so the change of contents is not seen; the
    // other Show then brings them in.
    for (ModeUI* card : Cards()) card->Hide();
    m_normalMode->UpdateUI(song, Mode::Normal);
    m_mediumMode->UpdateUI(song, Mode::Medium);
    m_hardMode->UpdateUI(song, Mode::Hard);
    m_endlessMode->UpdateUI(song, Mode::Endless);
    Show();
}

void SelectMode::SetAcceptsInput(bool accepts) {
    screenpop::SetAcceptsInput(*m_canvasGroup, accepts);
}

// Reopens with whatever the cards already hold. This is what a failed load relies on, since it has
// no song to pass.
void SelectMode::Show() {
    m_shown = true;
    GetTransform().SetAsLastSibling();
    SetAcceptsInput(true);
    m_blurBg->GetGameObject().SetActive(true);
    m_sequence.Kill();
    Sequence sequence = Sequence::Create();
    screenpop::AppendOpen(sequence, m_content->GetTransform(), *m_canvasGroup, 0.2f, m_blurBg, 0.9f);
    m_sequence = sequence;
    for (ModeUI* card : Cards()) card->Show();
}

// Input goes off before the closing animation starts, so a card cannot be pressed on its way out.
void SelectMode::Hide() {
    m_shown = false;
    SetAcceptsInput(false);
    m_blurBg->GetGameObject().SetActive(false);
    Log::Info("Da goi hide o day");
    m_sequence.Kill();
    Sequence sequence = Sequence::Create();
    screenpop::AppendClose(sequence, m_content->GetTransform(), *m_canvasGroup, 0.2f, m_blurBg);
    m_sequence = sequence;
}

void SelectMode::PlayClicked(Mode mode) {
    // Clears the flag of an earlier purchase attempt, otherwise this load would be charged as a
    // purchase.
    m_isBuyClicked = false;
    Game::I().mode = mode;
    StartLoadSong();
}

void SelectMode::ViewAdsClicked(Mode mode) {
    m_isBuyClicked = false;
    // The mode must be stored before the video starts, because OnAdsCompleted receives none and
    // loads whatever Game holds.
    Game::I().mode = mode;
    if (AdsComponent* ads = GetComponent<AdsComponent>()) ads->Show();
}

void SelectMode::BuyCoinClicked(Mode mode, int price, const Song&) {
    // With 70 coins and a price of 100, missing is 30: the offer opens with "30 more coins needed
    // for this mode" and no load starts. With exactly 100, missing is 0 and the purchase goes on.
    if (const int missing = price - Profile::TotalPoint(); missing > 0) {
        IAPAds* offer = UI::Active() ? UI::I().iapAds : nullptr;
        if (!offer) return;
        offer->Show();
        // Over the coins-for-a-video offer: how far the player is from the price.
        if (offer->m_notify)
            offer->m_notify->Show(std::to_string(missing) + (missing == 1 ? " more coin" : " more coins") +
                                      " needed for this mode",
                                  2);
        return;
    }
    // Nothing is paid yet; OnSongLoaded reads these two once the song is ready.
    m_isBuyClicked = true;
    m_priceBuyClicked = price;
    Game::I().mode = mode;
    StartLoadSong();
}

void SelectMode::StartLoadSong() {
    Hide();
    // Set before the loader is started, so that even a report made during the call is recognised
    // as this screen's own.
    m_loadPending = true;
    Game::I().StartLoadSong();
}

// Runs for every report of the loader, including loads started elsewhere. The pending flag tells
// them apart, so a failure reopens this screen only when the load began here. A missing clip or an
// empty note list counts as failure.
void SelectMode::OnSongLoaded(const ClipPtr& clip, const std::vector<Note>& notes) {
    const bool ours = m_loadPending;
    m_loadPending = false;
    if (!clip || notes.empty()) {
        // The player chose here: bring the choice back rather than leave them on the bare list.
        if (ours) Show();
        return;
    }
    // Free and video plays end here: they take no coins and record no unlock.
    if (!m_isBuyClicked) return;
    Game& game = Game::I();
    {
        // Paid and unlocked in one commit: a stop in between must not keep the coins and lose the mode.
        Profile::Transaction purchase;
        // The limit at zero keeps a negative price from adding coins.
        Profile::AddTotalPoint(-std::max(0, m_priceBuyClicked));
        Profile::SetSongUnlocked(game.m_currentSong.key, game.mode, true);
    }
    // Paid once: a replay of the same load must not charge again.
    m_isBuyClicked = false;
    m_priceBuyClicked = 0;
}

void SelectMode::SongInformationClicked() {
    if (UI::Active() && UI::I().songInfo) UI::I().songInfo->Show();
}

// ViewAdsClicked has already cleared the buy flag, so this load costs nothing.
void SelectMode::OnAdsCompleted() {
    StartLoadSong();
}

// The three unsuccessful outcomes only show a message. The screen was not hidden for the video, so
// the player can choose again.
void SelectMode::OnAdsFailed() {
    m_notify->Show("Ads has failed. Please try again", 1);
}

void SelectMode::OnAdsSkipped() {
    m_notify->Show("Don't skip ads. Please try again", 1);
}

void SelectMode::OnAdsNotReady() {
    m_notify->Show("Ads is not available", 1);
}

}  // namespace bf
