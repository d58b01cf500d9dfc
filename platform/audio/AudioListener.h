// AudioListener: the global output volume, applied after all sources are mixed. It survives a restart of the
// audio system.
#pragma once

namespace bf {

class AudioListener {
  public:
    // 0..1; ramps over a few milliseconds so switching the sound off does not click.
    static void SetVolume(float volume);
    static float Volume();
};

}  // namespace bf
