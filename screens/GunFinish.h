// GunFinish: the results and revive screen, shown when a match is over. The waiting panel offers a revive
// by rewarded video with a five-second countdown; the done panel shows the song, the stars earned, the match
// points split a fifth to the player and four fifths to the gift box, and the claim buttons that split
// allows (FinishType). Claiming flies point icons to their counters, pays on landing and then sends the
// player back to the menu; a watched video for more points adds 200 at once and claims a little later.
//
// The screen decides the split, the finish type and the claim; the match controller decides when it opens,
// answers its static events and performs the revive. Every delayed step is a delayed call or a tween
// completion of the tween library and is never cancelled, so each one checks that the screen still exists.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "catalogue/Song.h"
#include "foundation/UIBase.h"
#include "match/MatchReport.h"
#include "match/MatchResults.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Template.h"
#include "platform/tween/Sequence.h"

namespace bf {

class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
class Toggle;
class Histogram;
class UINotify;

// Which claim buttons the done panel offers, from the points that go into the gift box.
enum class FinishType : int {
    Home = 0,    // 15 or fewer: home only
    GetNow = 1,  // 16 to 50: the large get-now
    Full = 2,    // above 50: more points by video; the small get-now follows after m_timeAmtDone
};

class GunFinish : public UIBase, public MatchResults {
  public:
    // The done panel opens: a chance for an interstitial, which the scene routes to the advertising.
    static inline Event<> onShowAds;

    static constexpr int kAdsBonus = 200;
    static constexpr int kMaxGiftBoxForHome = 15;
    static constexpr int kMaxGiftBoxForGetNow = 50;

    // ---- scene references
    GameObject* m_waitingContent = nullptr;
    Image* m_timerIcon = nullptr;
    Text* m_timeText = nullptr;
    Button* m_buttonContinue = nullptr;
    Button* m_buttonNoThanks = nullptr;
    Template m_fxFirework;  // optional
    GameObject* m_doneContent = nullptr;
    std::vector<GameObject*> m_listStars;
    Text* m_songNameText = nullptr;
    Text* m_songAuthorText = nullptr;
    Text* m_pointInGiftBoxText = nullptr;
    Text* m_pointForPlayerText = nullptr;
    Button* m_buttonAdsForMorePoint = nullptr;
    Button* m_buttonGetNowMini = nullptr;
    Button* m_buttonGetNowLarge = nullptr;
    Button* m_buttonHome = nullptr;
    Toggle* m_toggleFavorite = nullptr;
    Button* m_buttonReplay = nullptr;
    Image* m_giftBoxSilder = nullptr;
    RectTransform* m_giftBoxIcon = nullptr;
    std::vector<RectTransform*> m_listPointAds;
    std::vector<RectTransform*> m_listPointInGiftBox;
    std::vector<RectTransform*> m_listPointForPlayer;
    RectTransform* m_finishPointInGiftBox = nullptr;
    RectTransform* m_finishPointForPlayer = nullptr;
    std::vector<GameObject*> m_listEffectStar;
    GameObject* m_content = nullptr;
    CanvasGroup* m_canvasGroup = nullptr;
    Text* m_pointText = nullptr;
    AudioSource m_source;
    ClipPtr m_winningSound;
    ClipPtr m_coindSound;
    UINotify* m_notify = nullptr;
    // What the match teaches; each optional.
    Text* m_modeText = nullptr;      // "NORMAL · CLEARED"
    Text* m_countsText = nullptr;    // Perfect / Great / Miss
    Text* m_accuracyText = nullptr;  // accuracy and max combo
    GameObject* m_newBest = nullptr;
    Histogram* m_timingHistogram = nullptr;
    Histogram* m_positionHistogram = nullptr;
    Button* m_buttonTiming = nullptr;  // applies the suggested latency change
    Text* m_timingButtonText = nullptr;

    // ---- run-time state
    float timeAmt = 5;
    float time = 5;
    float m_timeAmtDone = 2;

    bool IsRunTimer() const { return m_isRunTimer; }
    void SetIsRunTimer(bool value) override { m_isRunTimer = value; }

    // ---- screen
    void Show() override;
    void Hide() override;
    void Back() override {}
    // From Show until Hide is asked for (the fade out that follows still shows the content for 0.2 s).
    bool IsShown() const { return m_isShown; }

    // ---- called by the match controller
    void SetData(int point, int star, const Song& songInfo) override;
    void NoThanksButton() override;
    void Ending() override;
    void DisableSomeButtonForTutorial() override;
    void OfferRetry() override;
    void OnAdsGameOverFail() override;

    // ---- buttons and advertisement outcomes
    void ContinueButton();
    void ShowAdsForMoreMoneyButton();
    void GetNowButton();
    void GetReward();
    void HomeButton();
    void ReplayButton();
    void FavoriteSongToggle(bool isFavorite);
    void OnAdsForMoreMoneySucess();
    void OnUpdatePoint();
    // The latency moves by the shift the match's hits suggest, once.
    void ApplyTimingSuggestion();
    bool IsNewBest() const { return m_isNewBest; }
    std::optional<float> TimingSuggestion() const { return m_timingShift; }
    // "Perfect 12   Great 3   Miss 1" and the like, from the match controller's numbers.
    void ShowDetails();
    // The one-tap latency change, offered when these hits suggest one.
    void OfferTiming(const std::vector<MatchHit>& hits);

    // ---- parts of the flow, public for the scene and tests
    void SetPoint(int point);
    void SetStar(int star);
    void SetFinishType(FinishType type);
    void MakeAnimationStar(float delayTime);
    void SetGiftPointSlider();
    void AnimationPointForPlayer(std::function<void()> onComplete);
    void AnimationPointForGiftBox(std::function<void()> onComplete);
    void AnimationPointForAds(std::function<void()> onComplete);

    int PointForPlayer() const { return m_pointForPlayer; }
    int PointInGiftBox() const { return m_pointInGiftBox; }
    int FinalStar() const { return m_finalStar; }
    FinishType GetFinishType() const { return m_finishType; }
    float WaitingTime() const { return m_waitingTime; }
    const Song& GetSong() const { return m_song; }
    // A claim or a bonus is still flying, paying or about to return to the menu.
    bool IsClaiming() const { return m_pending > 0; }

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    void SetDefaultData();
    void SetReplayLabel(const char* label);
    void UpdateCountdown();
    void ShowButton(Button* button, bool shown);
    void ShowToggle(bool shown);
    void SetAcceptsInput(bool accepts);
    void PointMovingAnimation(const std::vector<RectTransform*>& listImage, RectTransform* finishPosition,
                              float timeDelay, std::function<void()> onComplete);
    void ResetList(const std::vector<RectTransform*>& list, Vec3 firstPosition);
    // Runs fn after `seconds` of game time if the screen still exists; counts as pending until then.
    void After(float seconds, std::function<void(GunFinish&)> fn);

    bool m_isNewBest = false;
    std::optional<float> m_timingShift;
    bool m_isRunTimer = false;
    bool m_isShown = false;
    FinishType m_finishType = FinishType::Home;
    int m_pointInGiftBox = 0;
    int m_pointForPlayer = 0;
    float m_timeDone = 2;
    bool m_isDone = false;
    bool m_isProcessing = false;
    int m_starCount = 0;
    float m_timeDelayAds = 0.05f;
    float m_timeDelayGiftBox = 0.05f;
    float m_timeDelayPlayer = 0.05f;
    Vec3 m_PointAdFirstPosition;
    Vec3 m_PointInGiftBoxFirstPosition;
    Vec3 m_PointForPlayerFirstPosition;
    Song m_song;
    float m_waitingTime = 1;
    int m_finalStar = 0;
    float m_waitingTimeStar = 0.1f;

    int m_pending = 0;  // delayed payouts and returns still to run
    Sequence m_showHide;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace bf
