/*
 * Turns the greyscale flag of an image's effect on and off together with the component.
 */
#include "platform/ui/UIEffect.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace bf {

void UIEffect::OnEnable() {
    Apply(true);
}

void UIEffect::OnDisable() {
    Apply(false);
}

void UIEffect::Apply(bool greyscale) {
    Image* image = m_image ? m_image : GetComponent<Image>();
    if (!image) return;
    // Starts from the current effect so its other settings survive.
    SpriteEffect effect = image->Effect();
    effect.greyscale = greyscale;
    image->SetEffect(effect);
}

}  // namespace bf
