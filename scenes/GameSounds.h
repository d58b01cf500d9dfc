// GameSounds: the sounds of the game scene, made by code once and shared: the four gun sounds of the beats,
// the reload click, the reward sounds, and the tutorial song with its chart.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"

namespace bf {

class GameSounds {
  public:
    static const ClipPtr& NormalGun();
    static const ClipPtr& ShotGunA();
    static const ClipPtr& ShotGunB();
    static const ClipPtr& MachineGun();  // loops while a held beat is held
    static const ClipPtr& Reload();
    static const ClipPtr& Coin();
    static const ClipPtr& PreReward();
    // The built-in tutorial song: a steady drum loop of kTutorialSeconds. Composing it takes a good part of
    // a frame; PrepareTutorialSong starts that on a worker early in start-up, and TutorialSong waits for it
    // (or composes it itself if nobody prepared it).
    static const ClipPtr& TutorialSong();
    static void PrepareTutorialSong();
    // Its chart document: a beat on every half bar, with a few held beats.
    static const std::string& TutorialChart();

    static constexpr double kTutorialSeconds = 24;
};

}  // namespace bf
