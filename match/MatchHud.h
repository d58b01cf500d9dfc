// MatchHud: what the match controller drives of the in-match HUD, and the presses on its prompt and pause
// panel that come back to the match. The HUD screen implements it; the match never knows the screen itself.
#pragma once

#include <string>

#include "match/TouchToStartType.h"
#include "platform/core/Event.h"

namespace bf {

class GameObject;
class RectTransform;

class MatchHud {
  public:
    static inline Event<> onTouchFromBegining;
    static inline Event<> onTouchFromTime;
    static inline Event<> onTouchFromPause;
    static inline Event<> onEnd;
    static inline Event<> onTutorial;
    // The player left the pre-match screen before the first press: no match was played.
    static inline Event<> onBackBeforeStart;
    // The countdown after an interruption is over: the match plays again.
    static inline Event<> onResumed;
    // The player starts practice from the pause panel: the section A-B in song seconds and the rate in
    // percent.
    static inline Event<double, double, int> onPractice;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetTouchType(TouchToStartType type) = 0;
    virtual float SpeedMovingLine() const = 0;
    virtual void SetSpeedMovingLine(float value) = 0;
    virtual void SetTimeLine(float songTime) = 0;
    virtual GameObject* GunIcon() const = 0;

    virtual void ResetAll() = 0;
    virtual void ResetHealth(int health, int healthBG) = 0;
    virtual void OnUpdateHealth(int health) = 0;
    virtual void OnUpdatePoint(int point) = 0;
    virtual void OnUpdateStar(int starCount) = 0;
    virtual void RunSlider(float currentPoint, float totalPoint) = 0;
    virtual void SetUpEndlessModeUI(bool isEndless) = 0;
    virtual RectTransform* SpawnScorePerfectText(int combo) = 0;
    virtual RectTransform* SpawnScoreGreatText() = 0;
    virtual RectTransform* SpawnMissText() = 0;
    virtual void EnableScore(RectTransform* rect) = 0;
    virtual void MovingLineShake() = 0;
    virtual void ChangeColorBGBeatMiss() = 0;
    virtual void EnableSpeedUp() = 0;
    virtual void EnableLogo() = 0;
    virtual void DisableLogo() = 0;
    virtual void EnableGameOverSound() = 0;
    virtual void SetUpButtonTutorial(bool isEnable) = 0;
    // A short line that explains what the player sees, gone after `seconds` (or the next line).
    virtual void ShowCoaching(const std::string& line, float seconds) = 0;
    // Freezes a match in play behind the pause panel, to be resumed through a countdown; false when nothing
    // was in play (or it was paused already).
    virtual bool PauseForInterruption() = 0;

  protected:
    ~MatchHud() = default;
};

}  // namespace bf
