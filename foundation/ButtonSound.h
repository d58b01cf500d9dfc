// ButtonSound: makes the Button on its object click audibly through a channel of its own, so a click never
// cuts the music or an effect. The channel is made when the component starts.
#pragma once

#include <optional>
#include <utility>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"

namespace bf {

class ButtonSound : public Component {
  public:
    ButtonSound() = default;
    explicit ButtonSound(ClipPtr sound) : m_sound(std::move(sound)) {}

    // The button's own channel; nullptr until the component has started.
    AudioSource* Source() { return m_source ? &*m_source : nullptr; }
    // The Button found at start, or nullptr (none on the object, or gone since).
    Button* GetButton() const { return m_button.Get(); }

    ClipPtr m_sound;

  protected:
    void OnStart() override;

  private:
    std::optional<AudioSource> m_source;
    Ref<Button> m_button;
    Subscription m_click;
};

}  // namespace bf
