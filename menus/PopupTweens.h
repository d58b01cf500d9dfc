// The appearing and disappearing of the small pop-up screens (rating prompt, song information): a pop from
// half size with the backdrop darkening, and a fade while growing; input is taken only once fully shown.
#pragma once

#include <functional>

#include "platform/tween/Sequence.h"

namespace bf {

class CanvasGroup;
class Image;
class RectTransform;

struct PopupParts {
    RectTransform* content = nullptr;
    CanvasGroup* canvasGroup = nullptr;
    Image* blurBg = nullptr;
};

// Hidden at once: transparent, no input, no backdrop.
void PopupHideNow(const PopupParts& parts);
Sequence PopupShow(const PopupParts& parts);
// `onHidden` runs once the screen is gone (it must not outlive the screen's parts).
Sequence PopupHide(const PopupParts& parts, std::function<void()> onHidden = {});

}  // namespace bf
