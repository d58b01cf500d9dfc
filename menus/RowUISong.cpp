/*
 * Draws one song in a list row and passes the row's presses on to the list. Initialize hooks up
 * the controls once, then UpdateContent repaints the row from an ItemData each time it is given a
 * song. Presses travel through the handlers in Context with the row's current m_index, so the
 * index must match the content last painted. The preview buttons also change their own look at
 * once, ahead of the next repaint from the item's flags.
 */
#include "menus/RowUISong.h"

#include <cmath>
#include <numbers>

#include "catalogue/SongAudio.h"
#include "foundation/Mode.h"
#include "foundation/Profile.h"
#include "menus/Context.h"
#include "menus/ItemData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Wiring.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "screens/ObjectRotation.h"

namespace bf {

namespace {
// Leaves an object alone when it is already in the wanted state, as rows are repainted often while
// scrolling. The pointer must not be null; optional parts are tested by the caller.
void SetShown(GameObject* object, bool shown) {
    if (object->ActiveSelf() != shown) object->SetActive(shown);
}
void SetShown(Component* component, bool shown) {
    SetShown(&component->GetGameObject(), shown);
}
}  // namespace

void RowUISong::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_name", m_name)
        .Require("m_author", m_author)
        .Require("m_icon", m_icon)
        .Require("m_btnCell", m_btnCell)
        .Require("m_btnPlay", m_btnPlay)
        .Require("m_btnInfo", m_btnInfo)
        .Require("m_favorite", m_favorite)
        .Require("m_btnPlayMusic", m_btnPlayMusic)
        .Require("m_btnPauseMusic", m_btnPauseMusic)
        .Require("m_iconRotation", m_iconRotation)
        .Require("m_btnIconLoading", m_btnIconLoading)
        .Require("m_freeIcon", m_freeIcon)
        .Require("m_rankingNormal", m_rankingNormal)
        .Require("m_rankingMedium", m_rankingMedium)
        .Require("m_rankingHard", m_rankingHard)
        .Require("m_rankingEndless", m_rankingEndless);
}

// Meant to run once per row: a second run would subscribe every control again and report each
// press twice.
void RowUISong::Initialize() {
    RequireWiring();
    // Taken before the first UpdateContent can replace the scene's picture.
    m_placeholderIcon = m_icon->GetSprite();
    // The index is read when pressed, so a recycled row reports the song it shows now.
    const auto forward = [this](std::function<void(int)> Context::*handler) {
        return [this, handler] {
            // The handler is looked up in the context at the press too, so one assigned after
            // Initialize still works, and an empty one is skipped.
            if (m_context && m_context->*handler) (m_context->*handler)(m_index);
        };
    };
    m_subscriptions.push_back(m_btnCell->onClick.Subscribe(forward(&Context::OnCellClicked)));
    m_subscriptions.push_back(m_btnPlay->onClick.Subscribe(forward(&Context::OnPlayClicked)));
    m_subscriptions.push_back(m_btnInfo->onClick.Subscribe(forward(&Context::OnInfoClicked)));
    m_subscriptions.push_back(m_btnPlayMusic->onClick.Subscribe([this] { OnPlayMusicClicked(); }));
    m_subscriptions.push_back(m_btnPauseMusic->onClick.Subscribe([this] { OnPauseMusicClicked(); }));
    m_subscriptions.push_back(m_favorite->onValueChanged.Subscribe([this](bool on) {
        if (m_context && m_context->OnFavoriteChanged) m_context->OnFavoriteChanged(m_index, on);
    }));
}

void RowUISong::UpdateContent(const ItemData& item) {
    const Song& song = item.Song;
    m_name->SetText(song.name);
    m_author->SetText(song.author);
    // Icons come and go with the rows on screen, so a song without one at hand shows the placeholder.
    const Sprite& icon = song.Icon() ? song.Icon() : m_placeholderIcon;
    if (m_icon->GetSprite().texture != icon.texture) m_icon->SetSprite(icon);
    if (m_typeStatus && song.typeStatus) m_typeStatus->SetSprite(song.typeStatus);
    // Without a notification: showing a row is no change of the player's favourites.
    m_favorite->SetIsOnWithoutNotify(item.IsFavorite());

    SetShown(m_rankingNormal, Profile::GetCompletedMode(song.key, Mode::Normal));
    SetShown(m_rankingMedium, Profile::GetCompletedMode(song.key, Mode::Medium));
    SetShown(m_rankingHard, Profile::GetCompletedMode(song.key, Mode::Hard));
    SetShown(m_rankingEndless, Profile::GetCompletedMode(song.key, Mode::Endless));

    if (m_offlineMark) SetShown(m_offlineMark, SongAudioUpdate::PlayableOffline(song));

    SetShown(m_btnIconLoading, item.IsLoading);
    // While the preview loads, neither play nor pause is offered and the icon's rotation stays as
    // it was. Afterwards IsPlay alone decides which button shows and whether the icon turns.
    if (item.IsLoading) {
        SetShown(m_btnPlayMusic, false);
        SetShown(m_btnPauseMusic, false);
    } else {
        m_iconRotation->SetEnabled(item.IsPlay);
        SetShown(m_btnPlayMusic, !item.IsPlay);
        SetShown(m_btnPauseMusic, item.IsPlay);
    }

    // Only the normal mode's terms count here: price 0 without a video is free, price 0 with a
    // video is not.
    const bool freeByTerms = song.normalMode.price <= 0 && !song.normalMode.isViewAds;
    // A song with any mode unlocked counts as free whatever its terms. The badge is limited to
    // rows 0 to 3, but the play button's tint applies in every row.
    const bool isFree = freeByTerms || CheckUnlock(song);
    SetShown(m_freeIcon, isFree && m_index < kFreeBadgeRows);
    if (auto* image = m_btnPlay->GetComponent<Image>())
        image->SetColor(isFree ? m_freeColor : Color::White());
}

// True when at least one of the four modes is unlocked in the profile.
bool RowUISong::CheckUnlock(const Song& song) {
    bool unlocked = false;
    for (Mode mode : {Mode::Normal, Mode::Medium, Mode::Hard, Mode::Endless})
        unlocked = Profile::GetSongUnlocked(song.key, mode) || unlocked;
    return unlocked;
}

// Places the row where the list asks, plus a sideways sine of one unit: a normalized position of
// 0.25 shifts it by +1, 0.5 by 0 and 0.75 by -1.
void RowUISong::UpdatePosition(float normalizedPosition, Vec2 localPosition) {
    auto* rect = GetComponent<RectTransform>();
    if (!rect) return;
    const float sideways = std::sin(2 * std::numbers::pi_v<float> * normalizedPosition);
    rect->SetAnchoredPosition({localPosition.x + sideways, localPosition.y});
}

// Shows the loading mark at once, so the press has a visible answer before the audio arrives. The
// handler is called last, so a repaint it causes has the final say over these buttons.
void RowUISong::OnPlayMusicClicked() {
    SetShown(m_btnPlayMusic, false);
    SetShown(m_btnPauseMusic, true);
    SetShown(m_btnIconLoading, true);
    if (m_context && m_context->OnPlayMusicClicked) m_context->OnPlayMusicClicked(m_index);
}

// Also takes the loading mark away, which covers a pause pressed while the preview is still
// loading.
void RowUISong::OnPauseMusicClicked() {
    SetShown(m_btnIconLoading, false);
    SetShown(m_btnPlayMusic, true);
    SetShown(m_btnPauseMusic, false);
    if (m_context && m_context->OnPauseMusicClicked) m_context->OnPauseMusicClicked(m_index);
}

}  // namespace bf
