// SoundFxInfo: one entry of the effect player's clip table, set in the scene configuration.
#pragma once

#include "platform/audio/AudioClip.h"

namespace bf {

enum class SoundFxType { ClickButton = 0, StartGame = 1, Unlock = 2, Dead = 3, Level = 4 };

struct SoundFxInfo {
    SoundFxType type = SoundFxType::ClickButton;
    ClipPtr clip;
};

}  // namespace bf
