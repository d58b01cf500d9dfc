// MatchPause: the pause panel and the freeze behind it. A freeze stops game time and the music; the clock
// comes back whenever the freeze ends, the music only when play resumes. An object torn down while frozen
// gives the clock back, so the next scene does not start frozen.
#pragma once

#include "platform/core/Component.h"

namespace bf {

class GameObject;

class MatchPause : public Component {
  public:
    GameObject* m_panel = nullptr;

    // Shows the panel; freezes too when asked and not frozen already.
    void Open(bool freeze);
    void Close();
    bool IsOpen() const;
    bool IsPaused() const { return m_isPaused; }
    void Unfreeze(bool resumeMusic);

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnDestroy() override;

  private:
    void Freeze();

    bool m_isPaused = false;
    bool m_pausedMusic = false;
    float m_timeScaleBeforePause = 1;
};

}  // namespace bf
