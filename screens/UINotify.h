// UINotify: the short notification line several screens share. A message fades in while rising, stays for
// the time asked and fades out; a new message while one is showing takes over at once and starts its
// animation from the beginning.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/tween/Sequence.h"

namespace bf {

class CanvasGroup;
class RectTransform;
class Text;

class UINotify : public Component {
  public:
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kRise = 100;  // canvas units

    // ---- scene
    CanvasGroup* m_canvasGroup = nullptr;
    Text* m_message = nullptr;
    RectTransform* m_rect = nullptr;

    // Shows `text` for `time` seconds between a fade in and a fade out.
    void Show(std::string text, float time);

    bool IsShowing() const { return m_notifySq.IsActive(); }

  private:
    Sequence m_notifySq;
};

}  // namespace bf
