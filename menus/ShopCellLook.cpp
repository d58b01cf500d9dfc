/*
 * Stateless helpers that draw a shop cell's states and play its sound. The caller decides whether
 * a cell is unlocked or chosen and passes the answer in. Picture, background and object pointers
 * may be null, in which case that part is skipped.
 */
#include "menus/ShopCellLook.h"

#include <cmath>
#include <numbers>

#include "foundation/Profile.h"
#include "foundation/SoundFx.h"
#include "match/Game.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEffect.h"
#include "platform/ui/UIShiny.h"

namespace bf {

namespace shopcell {
bool UnlockAll() {
    const Game* game = Game::GetInstance();
    return game && game->isunlockAll;
}
void Play(const ClipPtr& clip) {
    if (SoundFx* fx = SoundFx::GetInstance()) fx->PlayOneShot(clip, 0, false);
}
void SetShown(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
void ShowPicture(Image* image, const Sprite& sprite) {
    if (!image) return;
    image->SetSprite(sprite);
    image->SetNativeSize();
}
void ShowBackground(Image* image, bool unlocked, bool chosen, float chosenAlpha, float otherAlpha,
                    const Sprite& sprUnlocked, const Sprite& sprLock) {
    if (!image) return;
    image->SetSprite(unlocked ? sprUnlocked : sprLock);
    // Independent of the sprite: the lock picks the picture, the choice picks the alpha.
    image->SetAlpha(chosen ? chosenAlpha : otherAlpha);
}
void Sway(Component& cell, float normalizedPosition, Vec2 localPosition) {
    auto* rect = cell.GetGameObject().GetComponent<RectTransform>();
    if (!rect) return;
    // One full wave across the grid, one unit high: position 0.25 moves x = 100 to 101, 0.75 moves
    // it to 99, and 0.5 leaves it unchanged.
    const float dx = std::sin(2 * std::numbers::pi_v<float> * normalizedPosition);
    rect->SetAnchoredPosition({localPosition.x + dx, localPosition.y});
}
}  // namespace shopcell

}  // namespace bf
