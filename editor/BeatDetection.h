// BeatDetection: the tap-along recorder. While the song plays the designer presses the left arrow (or the
// panel's tap button) on each beat; the song times are collected and can be logged as a wrapper document.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace bf {

class AudioSource;

class BeatDetection : public Component {
  public:
    AudioSource* m_source = nullptr;
    // Space starts the song; off where another component (the timeline) owns the space key.
    bool m_playOnSpace = true;

    void OnBeat();
    // Logs the recorded times and returns the text logged.
    std::string Gen() const;
    // Without a player wired in the scene, take the one its owner shares (the editor's song).
    void Reset(AudioSource* owned);
    const std::vector<float>& Beats() const { return m_beats; }
    void ClearBeats() { m_beats.clear(); }

  protected:
    void OnUpdate() override;

  private:
    float CurrentTime() const;
    std::vector<float> m_beats;
};

}  // namespace bf
