// SoundClickedButton: plays its clip through the effect player when the object is clicked (pressed and
// released on it), so the click takes the effect channel and cuts the effect before it.
#pragma once

#include <utility>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"

namespace bf {

class SoundClickedButton : public Component, public IPointerClickHandler {
  public:
    SoundClickedButton() = default;
    explicit SoundClickedButton(ClipPtr clip) : m_clip(std::move(clip)) {}

    void OnPointerClick(const PointerEventData& data) override;

    // May be empty: the click is then silent.
    ClipPtr m_clip;
};

}  // namespace bf
