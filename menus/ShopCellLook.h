// The look of a shop cell's states and its press sound, shared by the gun and the tile cells.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace bf {

class Component;
class GameObject;
class Image;

namespace shopcell {

bool UnlockAll();
void Play(const ClipPtr& clip);
void SetShown(GameObject* object, bool shown);
template <class T>
void SetOn(T* component, bool on) {
    if (component) component->SetEnabled(on);
}
void ShowPicture(Image* image, const Sprite& sprite);
// The background: the unlocked or locked sprite, and the alpha of a chosen or other cell.
void ShowBackground(Image* image, bool unlocked, bool chosen, float chosenAlpha, float otherAlpha,
                    const Sprite& sprUnlocked, const Sprite& sprLock);
// The sideways wave over the grid's placement.
void Sway(Component& cell, float normalizedPosition, Vec2 localPosition);

}  // namespace shopcell
}  // namespace bf
