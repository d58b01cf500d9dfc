/*
 * Fills one mode card and animates its entrance. UpdateUI stores the song and mode, lights the
 * stars and picks which of the three action buttons to show from the song's terms and the
 * profile's unlock record. A click then sends the stored mode out through the card's events, with
 * the price and song added for a purchase. Show and Hide work only on scale and transparency, so
 * the owner fills the card separately from bringing it in.
 */
#include "menus/ModeUI.h"

#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <string>

#include "foundation/Profile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Wiring.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace bf {

namespace {
void SetShown(Component* component, bool shown) {
    if (component) component->GetGameObject().SetActive(shown);
}
}  // namespace

void ModeUI::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_textPrice", m_textPrice)
        .Require("m_btnPlay", m_btnPlay)
        .Require("m_viewAds", m_viewAds)
        .Require("m_unlockBuyCoin", m_unlockBuyCoin)
        .Require("m_canvasGroup", m_canvasGroup);
}

// Both button positions are read here, while they are still the scene's own, because
// ShowHideActionButton moves the video button later.
void ModeUI::OnCreate() {
    RequireWiring();
    m_buttons.push_back(m_btnPlay->onClick.Subscribe([this] { OnPlayClicked(); }));
    m_buttons.push_back(m_viewAds->onClick.Subscribe([this] { OnViewAdsClicked(); }));
    m_buttons.push_back(m_unlockBuyCoin->onClick.Subscribe([this] { OnBuyCoinClicked(); }));
    m_canvasGroup->SetAlpha(0);
    if (auto* ads = m_viewAds->GetGameObject().GetComponent<RectTransform>())
        m_adsBesidePrice = ads->AnchoredPosition();
    if (auto* play = m_btnPlay->GetGameObject().GetComponent<RectTransform>())
        m_actionAt = play->AnchoredPosition();
}

void ModeUI::UpdateUI(const Song& song, Mode mode) {
    // Mode and song are stored first because FillStar reads them from the members.
    m_mode = mode;
    m_song = song;
    FillStar();
    const ModeInfo* terms = nullptr;
    switch (mode) {
        case Mode::Normal:
            terms = &song.normalMode;
            break;
        case Mode::Medium:
            terms = &song.mediumMode;
            break;
        case Mode::Hard:
            terms = &song.hardMode;
            break;
        case Mode::Endless:
            terms = &song.endlessMode;
            break;
        default:
            // For a mode outside the four the buttons stay as they were.
            return;
    }
    ShowHideActionButton(terms->isViewAds, terms->price, Profile::GetSongUnlocked(song.key, mode));
}

void ModeUI::FillStar() {
    const int stars = Profile::GetStarMode(m_song.key, m_mode);
    // All stars go dark before the earned ones light up, so a card refilled from a three-star song
    // to a one-star song keeps only the first.
    for (std::size_t i = 0; i < m_stars.size() && i < 3; ++i) SetShown(m_stars[i], false);
    for (int i = 0; i < stars && i < static_cast<int>(m_stars.size()) && i < 3; ++i)
        SetShown(m_stars[i], true);
}

// Price 0 without a video shows play; price 0 with a video shows only the video; price 50 shows
// buy, with the video beside it if the terms ask for one. An unlocked mode ignores both terms.
void ModeUI::ShowHideActionButton(bool isViewAds, int price, bool unlocked) {
    if (unlocked) {
        SetShown(m_btnPlay, true);
        SetShown(m_viewAds, false);
        SetShown(m_unlockBuyCoin, false);
        return;
    }
    // A negative price from a catalogue would pay the player for unlocking: it counts as free.
    price = std::max(0, price);
    m_price = price;
    m_textPrice->SetText(std::to_string(price));
    SetShown(m_btnPlay, price < 1 && !isViewAds);
    SetShown(m_viewAds, isViewAds);
    SetShown(m_unlockBuyCoin, price != 0);
    // A video alone takes the action button's place at the card's edge; beside a price it stands left of it.
    if (auto* ads = m_viewAds->GetGameObject().GetComponent<RectTransform>())
        ads->SetAnchoredPosition(price != 0 ? m_adsBesidePrice : m_actionAt);
}

void ModeUI::Show() {
    m_canvasGroup->SetAlpha(0);
    // A sequence still running would fight the new one over scale and alpha.
    m_sequence.Kill();
    Sequence sequence = Sequence::Create();
    // The card jumps to 1.3 times its size in no time, then shrinks to 1 while fading in over 0.1.
    sequence.Append(ScaleTo(GetTransform(), 1.3f, 0));
    sequence.Append(ScaleTo(GetTransform(), 1, 0.1f));
    sequence.Join(FadeTo(*m_canvasGroup, 1, 0.1f));
    sequence.SetDelay(m_delay);
    m_sequence = sequence;
}

void ModeUI::Hide() {
    // Killed before the alpha is cleared, otherwise a running fade would bring the card back.
    m_sequence.Kill();
    m_canvasGroup->SetAlpha(0);
}

}  // namespace bf
