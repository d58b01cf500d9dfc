// HandGunAnimator: the animation controller of the hand gun. It plays the two named states of the hand —
// "Fire" (a short recoil kick) and "Reload Ammo Left" (a tilt and back) — on its own transform, each from its
// start, and remembers what it played.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace bf {

class HandGunAnimator : public Component {
  public:
    // Plays the state from its start; an unknown state is remembered but moves nothing.
    void Play(std::string_view state);

    const std::string& LastState() const { return m_lastState; }
    int PlayCount() const { return m_plays; }

  private:
    std::string m_lastState;
    int m_plays = 0;
};

}  // namespace bf
