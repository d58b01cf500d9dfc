/*
 * Turns a click into one unlooped playback from time 0, creating the SoundFx player on demand.
 */
#include "foundation/SoundClickedButton.h"

#include "foundation/SoundFx.h"

namespace bf {

void SoundClickedButton::OnPointerClick(const PointerEventData&) {
    if (m_clip) SoundFx::I().PlayOneShot(m_clip, 0, false);
}

}  // namespace bf
