// GameTemplates: the object templates of the game scene — the pooled beat, reward markers and effects, the
// effects made at a colour change and a game over, and the hand gun's casing. Each builds a complete object
// (renderers, particles, the component and its references) from the game's code-drawn art and sounds.
#pragma once

#include "platform/core/Template.h"

namespace bf {

class GameTemplates {
  public:
    static Template GunBeat();
    static Template PointPreReward();
    static Template PointReward();
    static Template TileEffect();  // the chosen tile's hit effect, pooled as "Effect"
    static Template HitCombo();
    static Template BrokenGlass();
    static Template GetCoin();
    static Template ColorChanged();
    static Template DeadEffect();
    static Template Casing();

    // Sorting orders of the play field, back to front.
    static constexpr int kBackgroundOrder = -100;
    static constexpr int kLaneOrder = -50;
    static constexpr int kEffectOrder = 5;
    static constexpr int kBeatOrder = 10;
    static constexpr int kRewardOrder = 12;
    static constexpr int kGunOrder = 20;
    static constexpr int kHandOrder = 30;
};

}  // namespace bf
