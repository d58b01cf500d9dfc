#include "foundation/ButtonSound.h"

namespace bf {

void ButtonSound::OnStart() {
    m_button = GetComponent<Button>();
    m_source.emplace(m_sound);
    if (Button* button = m_button.Get()) {
        // The subscription is a member: it ends with this component, so the handler never outlives it.
        m_click = button->onClick.Subscribe([this] { m_source->PlayOneShot(m_sound); });
    }
}

}  // namespace bf
