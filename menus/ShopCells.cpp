// The gun and tile cells of the shop's grids. They share the look of their states; they differ in their
// pictures, in the chosen alpha, and in that only the gun cell's sound follows the unlock-all switch.
#include <cmath>
#include <numbers>

#include "foundation/Profile.h"
#include "foundation/SoundFx.h"
#include "match/Game.h"
#include "menus/GunCellShop.h"
#include "menus/TileCellShop.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEffect.h"
#include "platform/ui/UIShiny.h"

namespace bf {

namespace {
bool UnlockAll() {
    // No Game instance means the switch is off.
    const Game* game = Game::GetInstance();
    return game && game->isunlockAll;
}
void Play(const ClipPtr& clip) {
    // Without a SoundFx instance the press is silent.
    if (SoundFx* fx = SoundFx::GetInstance()) fx->PlayOneShot(clip, 0, false);
}
void SetShown(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
// A template because the cells switch components of different types, UIEffect and UIShiny; a null
// one is skipped.
template <class T>
void SetOn(T* component, bool on) {
    if (component) component->SetEnabled(on);
}
void ShowPicture(Image* image, const Sprite& sprite) {
    if (!image) return;
    image->SetSprite(sprite);
    image->SetNativeSize();
}
// The background: the unlocked or locked sprite, and the alpha of a chosen or other cell.
void ShowBackground(Image* image, bool unlocked, bool chosen, float chosenAlpha, float otherAlpha,
                    const Sprite& sprUnlocked, const Sprite& sprLock) {
    if (!image) return;
    image->SetSprite(unlocked ? sprUnlocked : sprLock);
    image->SetAlpha(chosen ? chosenAlpha : otherAlpha);
}
// The sideways wave over the grid's placement.
void Sway(Component& cell, float normalizedPosition, Vec2 localPosition) {
    auto* rect = cell.GetGameObject().GetComponent<RectTransform>();
    if (!rect) return;
    // A sine over one full turn: a cell at 0.25 shifts one unit to the right, one at 0.75 one unit
    // to the left, and those at 0, 0.5 and 1 stay in place.
    const float dx = std::sin(2 * std::numbers::pi_v<float> * normalizedPosition);
    // Built from the grid's placement and not from the current position, so repeated calls do not
    // add up.
    rect->SetAnchoredPosition({localPosition.x + dx, localPosition.y});
}
}  // namespace

// ---------------------------------------------------------------------------------------------- gun ----

void GunCellShop::Initialize() {
    // A cell without a button simply takes no clicks. The subscription is kept in m_click.
    if (button) m_click = button->onClick.Subscribe([this] { OnClicked(); });
}

void GunCellShop::OnClicked() {
    // The cell reports every press, locked or not; whether the item gets selected is decided by
    // whoever handles the callback.
    if (Context() && Context()->OnCellClicked) Context()->OnCellClicked(Index());
    // The first gun counts as unlocked whatever the profile says. Gun 3, not yet won, plays the
    // locked sound unless the unlock-all switch is on.
    const bool locked = !Profile::GetGunUnlocked(Index()) && Index() != 0 && !UnlockAll();
    Play(locked ? m_soundNotUnlock : m_soundSelectedUnlocked);
}

// Sets each part for both outcomes, on or off, so a cell given another item keeps nothing of the
// old look. The cell's index must already be the new one, because the states are read by index and
// not from the item.
void GunCellShop::UpdateContent(const ShopGunItem& item) {
    ShowPicture(m_iconCenter, item.iconCenter);
    ShowPicture(m_iconBorder, item.iconBorder);
    const bool unlocked = Profile::GetGunUnlocked(Index()) || Index() == 0;
    // A locked gun is never drawn as chosen, even when its index is the selected one.
    const bool chosen = unlocked && Context() && Index() == Context()->SelectedIndex;
    ShowBackground(image, unlocked, chosen, kChosenAlpha, kOtherAlpha, m_sprUnlocked, m_sprLock);
    SetShown(m_outline, chosen);
    SetShown(iconSelected, chosen);
    // Both picture effects mark the locked state, while the shine marks the chosen one.
    SetOn(m_uiEffectBorder, !unlocked);
    SetOn(m_uiEffectCenter, !unlocked);
    SetOn(m_uiShiny, chosen);
}

void GunCellShop::UpdatePosition(float normalizedPosition, Vec2 localPosition) {
    Sway(*this, normalizedPosition, localPosition);
}

// --------------------------------------------------------------------------------------------- tile ----

void TileCellShop::Initialize() {
    if (button) m_click = button->onClick.Subscribe([this] { OnClicked(); });
}

void TileCellShop::OnClicked() {
    if (Context() && Context()->OnCellClicked) Context()->OnCellClicked(Index());
    // The first tile needs no entry in the profile to count as unlocked.
    const bool locked = !Profile::GetTileUnlocked(Index()) && Index() != 0;
    Play(locked ? m_soundNotUnlock : m_soundSelectedUnlocked);
}

void TileCellShop::UpdateContent(const ShopTileItem& item) {
    ShowPicture(m_icon, item.icon);
    // Any one of the three is enough: tile 4, not yet won, is drawn as unlocked while the switch
    // is on.
    const bool unlocked = Profile::GetTileUnlocked(Index()) || Index() == 0 || UnlockAll();
    // Without a context there is no selected index to compare with, so the tile is drawn as not
    // chosen.
    const bool chosen = unlocked && Context() && Index() == Context()->SelectedIndex;
    ShowBackground(image, unlocked, chosen, kChosenAlpha, kOtherAlpha, m_sprUnlocked, m_sprLock);
    SetShown(m_outline, chosen);
    SetShown(iconSelected, chosen);
    // On for a locked tile and off again once it is unlocked.
    SetOn(m_uiEffect, !unlocked);
    SetOn(m_uiShiny, chosen);
}

void TileCellShop::UpdatePosition(float normalizedPosition, Vec2 localPosition) {
    Sway(*this, normalizedPosition, localPosition);
}

}  // namespace bf
