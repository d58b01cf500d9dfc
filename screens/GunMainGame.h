// GunMainGame: the in-match HUD. This is the least HUD that lets a match run: the touch-to-start prompt is a
// real button (so players and the bot press it), the drag area is the scene's DragMovement, and the
// operations the match controller calls keep the numbers they are given (hearts, stars, points, progress) in
// plain labels. The animated HUD replaces it behind the same operations.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/UIBase.h"
#include "platform/core/Event.h"
#include "screens/TouchToStartType.h"

namespace bf {

class Button;
class DragMovement;
class GameObject;
class RectTransform;
class Text;
struct ShopGunItem;

class GunMainGame : public UIBase {
  public:
    static inline TouchToStartType TouchType = TouchToStartType::None;
    static inline Event<> onTouchFromBegining;
    static inline Event<> onTouchFromTime;
    static inline Event<> onTouchFromPause;
    static inline Event<> onEnd;
    static inline Event<> onTutorial;

    // ---- scene references ----
    GameObject* m_content = nullptr;
    GameObject* m_pauseContent = nullptr;
    GameObject* m_contentTouchToStart = nullptr;
    Button* m_touchButton = nullptr;  // the prompt; its click calls Touch()
    Button* m_pauseButton = nullptr;
    Button* m_continueButton = nullptr;
    Button* m_endButton = nullptr;
    GameObject* m_gunIcon = nullptr;
    DragMovement* dragMovement = nullptr;
    Text* m_pointInMatchText = nullptr;
    Text* m_pointTotalText = nullptr;
    std::vector<GameObject*> m_listHealth;  // the hearts, index 0 first
    Text* m_starText = nullptr;
    Text* m_progressText = nullptr;
    Text* m_scoreText = nullptr;   // the Perfect / Great / Miss pop-up
    Text* m_bannerText = nullptr;  // the endless speed-up banner and the tutorial logo

    // ---- properties ----
    float SpeedMovingLine() const { return m_speedMovingLine; }
    void SetSpeedMovingLine(float value) { m_speedMovingLine = value; }
    void SetTimeLine(float songTime) { m_timeLine = songTime; }
    float TimeLine() const { return m_timeLine; }
    GameObject* Content() const { return m_content; }
    GameObject* GunIcon() const { return m_gunIcon; }

    // ---- screen ----
    void Show() override;
    void Hide() override;
    void Back() override {}

    // ---- operations of the match controller ----
    void ResetAll();
    void ResetHealth(int health, int healthBG);
    void OnUpdateHealth(int health);
    void OnUpdatePoint(int point);
    void OnUpdateStar(int starCount);
    void ResetStar();
    void RunSlider(float currentPoint, float totalPoint);
    void ResetSlider();
    bool IsEnding() const;
    void SetUpEndlessModeUI(bool isEndless);
    RectTransform* SpawnScorePerfectText(int combo);
    RectTransform* SpawnScoreGreatText();
    RectTransform* SpawnMissText();
    void EnableScore(RectTransform* rect);
    void MovingLineShake();
    void ChangeColorBGBeatMiss();
    void EnableSpeedUp();
    void EnableLogo();
    void DisableLogo();
    void EnableGameOverSound();
    void SetUpButtonTutorial(bool isEnable);
    void EnableTouchToStart(bool isOn, bool isWithGunIcon);
    void SetSprite(const ShopGunItem* gun);

    // The press on the prompt.
    void Touch();

    // ---- what the HUD shows, for tests and the bot ----
    int Health() const { return m_health; }
    int Stars() const { return m_stars; }
    float SliderValue() const { return m_slider; }
    bool IsEndlessUI() const { return m_isEndlessUI; }
    int SpeedUpBanners() const { return m_speedUpBanners; }
    const std::string& LastScoreText() const { return m_lastScoreText; }
    int MissTexts() const { return m_missTexts; }

  protected:
    void OnStart() override;

  private:
    RectTransform* PopUp(std::string_view words);
    void Refresh();

    float m_speedMovingLine = 2;
    float m_timeLine = 0;
    bool m_isTouchToStart = false;
    int m_health = 0;
    int m_stars = 0;
    int m_point = 0;
    float m_slider = 0;
    bool m_isEndlessUI = false;
    int m_speedUpBanners = 0;
    std::string m_lastScoreText;
    int m_missTexts = 0;
    Subscription m_touchClick, m_pauseClick, m_continueClick, m_endClick;
};

}  // namespace bf
