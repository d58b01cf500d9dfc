// GunMainGame: the in-match HUD over the play field. It shows everything of a match but the beats and the
// gun: the touch-to-start prompt with its sweeping hint, hearts, the progress bar with its stars, the point
// counters, the miss flash, the endless speed-up banner, the tutorial logo and, before the first press, the
// shop and settings buttons. Its parts do the rest: PopUpTexts the words of each beat, ScrollingLines the
// background lines, MatchPause the pause panel and its freeze. It decides nothing about the match: the match
// controller calls its operations, and the player's presses on the prompt and the pause panel go back out
// through the static events.
//
// Pausing freezes the match (game time and the music) until the player presses the prompt again, which then
// means FromPause; ending from the pause panel unfreezes first, so the results screen animates. The pause
// panel's PRACTICE opens the practice set-up (PracticePanel) over the frozen match; its START unfreezes
// without a prompt or countdown, since every loop opens with a lead-in.
#pragma once

#include <string>
#include <vector>

#include "foundation/UIBase.h"
#include "match/MatchHud.h"
#include "match/TouchToStartType.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace bf {

class Button;
class CanvasGroup;
class DragMovement;
class GameObject;
class Image;
class MatchPause;
class PracticePanel;
class PopUpTexts;
class RectTransform;
class ScrollingLines;
class Slider;
class Text;
struct ShopGunItem;

class GunMainGame : public UIBase, public MatchHud {
  public:
    // The player asks for a shop or the settings before the first press; the scene opens them and hands
    // back OnShopClosed / OnSettingClosed.
    static inline Event<GunMainGame&> onAskGunShop;
    static inline Event<GunMainGame&> onAskTileShop;
    static inline Event<GunMainGame&> onAskSetting;

    // ---- tuning
    static constexpr float kHintSweepX = 400;
    static constexpr float kHintSweepSeconds = 1.5f;
    // How far the miss tint goes with reduced flashing on (1 is the full red).
    static constexpr float kSoftMissAlpha = 0.3f;
    // Seconds counted down (3-2-1) before an interrupted match plays again.
    static constexpr float kResumeCountdown = 3;

    // ---- scene references
    GameObject* m_content = nullptr;
    MatchPause* m_pause = nullptr;
    ScrollingLines* m_lines = nullptr;
    PopUpTexts* m_popUps = nullptr;
    Slider* m_slider = nullptr;
    GameObject* m_starArea = nullptr;
    GameObject* m_bestScoreArea = nullptr;
    GameObject* m_totalPointContent = nullptr;
    std::vector<GameObject*> m_listStar;      // in the order they are earned
    std::vector<GameObject*> m_listHealth;    // index 0 first
    std::vector<GameObject*> m_listHealthBG;  // the empty frames behind the hearts; may be empty
    CanvasGroup* m_bgBeatMiss = nullptr;
    RectTransform* m_speedUp = nullptr;
    RectTransform* m_logo = nullptr;
    AudioSource m_source;
    ClipPtr m_gameOverClip;  // optional
    Text* m_timeline = nullptr;
    DragMovement* dragMovement = nullptr;  // optional: without it no reminder comes
    Text* m_pointTotalText = nullptr;
    Text* m_pointInMatchText = nullptr;
    Text* m_bestScoreText = nullptr;
    Button* m_pauseButton = nullptr;
    Button* m_continueButton = nullptr;
    Button* m_endButton = nullptr;
    Button* m_settingButton = nullptr;
    Button* m_gunShopButton = nullptr;
    Button* m_tileShopButton = nullptr;
    Button* m_backButton = nullptr;  // optional: shown with the shop buttons, before the first press
    GameObject* m_contentTouchToStart = nullptr;
    Button* m_touchButton = nullptr;  // the prompt; a click on it is Touch()
    Image* m_gunIcon = nullptr;
    Image* m_gunBorder = nullptr;
    GameObject* m_gunLine = nullptr;
    RectTransform* m_handIcon = nullptr;
    GameObject* m_coaching = nullptr;  // optional: the band that holds the coaching line
    Text* m_coachingText = nullptr;    // optional
    Text* m_countdownText = nullptr;   // optional: the digits of the resume countdown
    // optional: practice, from the pause panel's button through its set-up panel; the banner says it is on
    Button* m_practiceButton = nullptr;
    PracticePanel* m_practicePanel = nullptr;
    GameObject* m_practiceBanner = nullptr;
    Text* m_practiceText = nullptr;
    Text* m_pauseNote = nullptr;  // on the pause panel during practice

    // ---- run-time state
    float m_timeAmt = 0.7f;  // seconds without a finger on the screen before the reminder

    // ---- properties
    // What the next press on the prompt means.
    TouchToStartType TouchType() const { return m_touchType; }
    void SetTouchType(TouchToStartType type) override { m_touchType = type; }
    float SpeedMovingLine() const override;
    void SetSpeedMovingLine(float value) override;
    void SetTimeLine(float songTime) override;
    GameObject* Content() const { return m_content; }
    GameObject* GunIcon() const override;

    // ---- screen
    void Show() override;
    void Hide() override;
    void Back() override {}

    // ---- operations of the match controller
    void ResetAll() override;
    void ResetHealth(int health, int healthBG) override;
    void OnUpdateHealth(int health) override;
    void OnUpdatePoint(int point) override;
    void OnUpdateTotalPoint();
    void OnUpdateStar(int starCount) override;
    void ResetStar();
    void RunSlider(float currentPoint, float totalPoint) override;
    void ResetSlider();
    bool IsEnding() const;
    void SetUpEndlessModeUI(bool isEndless) override;
    RectTransform* SpawnScorePerfectText(int combo) override;
    RectTransform* SpawnScoreGreatText() override;
    RectTransform* SpawnMissText() override;
    void EnableScore(RectTransform* rect) override;
    void MovingLineShake() override;
    void ChangeColorBGBeatMiss() override;
    void EnableSpeedUp() override;
    void EnableLogo() override;
    void DisableLogo() override;
    void EnableGameOverSound() override;
    void SetUpButtonTutorial(bool isEnable) override;
    void ShowCoaching(const std::string& line, float seconds) override;
    bool PauseForInterruption() override;
    void EnableTouchToStart(bool isOn, bool isWithGunIcon);
    void SetSprite(const ShopGunItem* gun);
    // Every frame of a match: the background lines move down and wrap to the top.
    void MovingLine();

    // ---- the player's presses
    void Touch();
    // isPointerUp: a finger left the drag area (true) or went down on it (false).
    void RemindTouch(bool isPointerUp);
    void ShowPauseMenu();
    // With the assist on, lifting the finger mid-match opens the pause panel.
    void PauseOnLift();
    void OnContinue();
    void OnEnd();
    // The pause panel's practice button: the set-up, with the section of the practice on or one around
    // where the song stopped.
    void ShowPractice();
    // The set-up's START: the panel closes, the freeze ends and the loop begins.
    void StartPractice();
    // The set-up's BACK: the pause panel again.
    void BackFromPractice();
    void ShowGunShop();
    void ShowTileShop();
    void ShowSetting();
    void OnShopClosed();
    void OnSettingClosed();
    // Back to the song list, only while the match waits for its first press.
    void BackBeforeStart();
    bool CanGoBackBeforeStart() const;

    // ---- what the HUD shows, for tests and the bot
    int Health() const;  // hearts shown
    int Stars() const;   // stars shown
    float SliderValue() const;
    bool IsEndlessUI() const;
    bool IsPaused() const;
    bool IsCountingDown() const { return m_countdown > 0; }
    bool IsTouchToStart() const { return m_isTouchToStart; }
    int SpeedUpBanners() const { return m_speedUpBanners; }
    const std::string& LastScoreText() const;
    int MissTexts() const;
    float TimeLine() const { return m_timeLineValue; }
    // The coaching line on screen, or "" when none is.
    const std::string& CoachingLine() const { return m_coachingLine; }

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    // The playing layout (true) or the pre-start layout with the shop and settings buttons (false).
    void HandleButton(bool isPlaying);
    void Punch(Text* counter);
    void Unfreeze(bool resumeMusic);
    // The first press was made and no prompt waits to start or resume anything.
    bool InPlay() const;
    void StartCountdown();
    void StopCountdown();
    void ShowCountdown();

    void HideCoaching();
    void UpdatePracticeBanner();

    float m_timeLineValue = 0;
    std::string m_coachingLine;
    float m_coachingLeft = 0;
    float m_minX = 0, m_maxY = 0;
    float m_speedUpWidth = 0, m_speedUpHeight = 0;
    float m_defaultY = 0;
    Vec2 m_logoHome;
    TouchToStartType m_touchType = TouchToStartType::None;
    bool m_isTouchToStart = false;
    bool m_isRemind = false;
    bool m_promptUnderPause = false;   // the prompt was up when the pause panel opened over it
    bool m_countdownOnResume = false;  // the frozen match was interrupted: its resume counts down first
    float m_countdown = 0;             // unscaled seconds left of the resume countdown
    float m_time = 0;
    Tween m_tweenPoint;
    Tween m_gunTween, m_handTween;

    int m_speedUpBanners = 0;
    // The loop and rate the practice banner shows; loop -1 while it is hidden.
    int m_bannerLoops = -1;
    int m_bannerPercent = 0;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace bf
