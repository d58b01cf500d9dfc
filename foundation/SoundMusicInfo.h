// SoundMusicInfo: one entry of the music player's clip table, set in the scene configuration.
#pragma once

#include "platform/audio/AudioClip.h"

namespace bf {

enum class SoundMusicType { MainMenu = 0, InGame = 1 };

struct SoundMusicInfo {
    SoundMusicType type = SoundMusicType::MainMenu;
    ClipPtr clip;
};

}  // namespace bf
