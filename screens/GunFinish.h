// GunFinish: the results and revive screen. This is the least results screen that lets a match end and pay
// out: a waiting panel (revive countdown with continue and no-thanks) and a done panel (points split a fifth
// to the player and four fifths to the gift box, with home, get-now and replay), all as real buttons.
// Claiming pays both parts into the profile at once instead of flying icons; the full screen replaces it
// behind the same operations and events.
#pragma once

#include <vector>

#include "catalogue/Song.h"
#include "foundation/UIBase.h"
#include "platform/core/Event.h"

namespace bf {

class Button;
class GameObject;
class Text;

enum class FinishType : int { Home = 0, GetNow = 1, Full = 2 };

class GunFinish : public UIBase {
  public:
    static inline Event<> onContinue;
    static inline Event<> onClaimPointAndBackToMenu;
    static inline Event<> onShowAdsForMoreMoney;
    static inline Event<> onReplay;

    // ---- scene references ----
    GameObject* m_content = nullptr;
    GameObject* m_waitingContent = nullptr;
    GameObject* m_doneContent = nullptr;
    Text* m_timeText = nullptr;
    Text* m_resultText = nullptr;
    Button* m_buttonContinue = nullptr;
    Button* m_buttonNoThanks = nullptr;
    Button* m_buttonAdsForMorePoint = nullptr;
    Button* m_buttonGetNowLarge = nullptr;
    Button* m_buttonHome = nullptr;
    Button* m_buttonReplay = nullptr;

    float timeAmt = 5;
    float time = 5;

    bool IsRunTimer() const { return m_isRunTimer; }
    void SetIsRunTimer(bool value) { m_isRunTimer = value; }

    void Show() override;
    void Hide() override;
    void Back() override {}

    void SetData(int point, int star, const Song& songInfo);
    void NoThanksButton();
    void Ending();
    void DisableSomeButtonForTutorial();
    void OnAdsGameOverFail();
    void GetReward();
    void HomeButton();
    void ReplayButton();
    void OnAdsForMoreMoneySucess();

    int PointForPlayer() const { return m_pointForPlayer; }
    int PointInGiftBox() const { return m_pointInGiftBox; }
    FinishType GetFinishType() const { return m_finishType; }
    // A claim is paying out or about to return to the menu.
    bool IsClaiming() const { return m_isClaiming; }

  protected:
    void OnStart() override;
    void OnUpdate() override;

  private:
    void SetDefaultData();
    void SetFinishType(FinishType type);
    void ShowButton(Button* button, bool shown);
    Routine ClaimThenBack(float seconds);
    Routine RewardAfter(float seconds);
    void RefreshResult();

    bool m_isRunTimer = false;
    int m_pointForPlayer = 0;
    int m_pointInGiftBox = 0;
    int m_finalStar = 0;
    FinishType m_finishType = FinishType::Home;
    bool m_isClaiming = false;
    bool m_isDone = false;  // the small get-now delay of a full gift box runs
    float m_timeDone = 2;
    Song m_song;
    std::vector<Subscription> m_clicks;
};

}  // namespace bf
