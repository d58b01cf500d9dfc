/*
 * Clamps the output volume to 0..1, keeps it in a file-level variable for the getter and forwards
 * it to AudioSystem.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace bf {

namespace {
float s_volume = 1.0f;
}

void AudioListener::SetVolume(float volume) {
    s_volume = volume >= 0.0f ? (volume <= 1.0f ? volume : 1.0f) : 0.0f;  // NaN counts as 0
    AudioSystem::SetMasterVolume(s_volume);
}

float AudioListener::Volume() {
    return s_volume;
}

}  // namespace bf
