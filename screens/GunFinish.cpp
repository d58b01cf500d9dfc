#include "screens/GunFinish.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/Profile.h"
#include "match/Game.h"
#include "menus/DisplayAds.h"
#include "menus/VidoraAds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace bf {

namespace {
constexpr float kWaitingTime = 1.5f;   // before a claim returns to the menu
constexpr float kPlayerFlight = 0.8f;  // the player's points fly to the counter first
constexpr float kTimeAmtDone = 2.0f;   // before the small get-now of a full gift box shows
constexpr int kAdsBonus = 200;

void SetShown(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void GunFinish::ShowButton(Button* button, bool shown) {
    if (button) button->GetGameObject().SetActive(shown);
}

void GunFinish::OnStart() {
    Hide();
    auto bind = [this](Button* button, auto handler) {
        if (button) m_clicks.push_back(button->onClick.Subscribe(handler));
    };
    bind(m_buttonNoThanks, [this] { NoThanksButton(); });
    bind(m_buttonContinue, [] { onContinue.Invoke(); });
    bind(m_buttonAdsForMorePoint, [] { onShowAdsForMoreMoney.Invoke(); });
    bind(m_buttonGetNowLarge, [this] { GetReward(); });
    bind(m_buttonHome, [this] { HomeButton(); });
    bind(m_buttonReplay, [this] { ReplayButton(); });
    if (Game* game = Game::GetInstance(); game && game->VidoraAds()) {
        bf::VidoraAds& ads = *game->VidoraAds();
        m_clicks.push_back(ads.onAdsForMoreMoneySuccess.Subscribe([this] { OnAdsForMoreMoneySucess(); }));
        m_clicks.push_back(ads.onAdsForMoreMoneyFail.Subscribe([this] { OnAdsGameOverFail(); }));
    }
}

void GunFinish::Show() {
    m_isRunTimer = false;
    SetShown(m_content, true);
}

void GunFinish::Hide() {
    SetShown(m_content, false);
    SetDefaultData();
}

void GunFinish::SetDefaultData() {
    m_isRunTimer = false;
    time = timeAmt;
    m_isDone = false;
    m_timeDone = kTimeAmtDone;
    m_isClaiming = false;
    if (m_timeText) m_timeText->SetText("");
    SetShown(m_waitingContent, true);
    SetShown(m_doneContent, false);
    ShowButton(m_buttonNoThanks, false);
    ShowButton(m_buttonAdsForMorePoint, true);
    ShowButton(m_buttonGetNowLarge, false);
    ShowButton(m_buttonHome, false);
    ShowButton(m_buttonReplay, true);
}

void GunFinish::SetData(int point, int star, const Song& songInfo) {
    m_song = songInfo;
    m_pointForPlayer = point / 5;
    m_pointInGiftBox = point - m_pointForPlayer;
    m_finalStar = star;
    const Mode mode = Game::GetInstance() ? Game::GetInstance()->mode : Mode::Normal;
    Profile::SetStarMode(m_song.key, mode, star);
    Profile::SetCompletedMode(m_song.key, mode);
    RefreshResult();
}

void GunFinish::RefreshResult() {
    if (!m_resultText) return;
    std::string stars;
    for (int i = 0; i < m_finalStar; ++i) stars += "* ";
    m_resultText->SetText(m_song.name + "\n" + stars + "\n+" + std::to_string(m_pointForPlayer) +
                          "   gift +" + std::to_string(m_pointInGiftBox));
}

void GunFinish::OnUpdate() {
    if (m_isRunTimer) {
        if (time > 0) {
            time -= Time::DeltaTime();
            if (m_timeText)
                m_timeText->SetText(std::to_string(static_cast<int>(std::lround(std::max(time, 0.0f)))));
        } else {
            NoThanksButton();
            m_isRunTimer = false;
        }
        if (m_timeText && m_timeText->GetText() == "3") ShowButton(m_buttonNoThanks, true);
    }
    if (m_isDone) {
        m_timeDone -= Time::DeltaTime();
        if (m_timeDone <= 0) {
            ShowButton(m_buttonGetNowLarge, true);
            m_isDone = false;
        }
    }
}

void GunFinish::NoThanksButton() {
    m_isRunTimer = false;
    SetShown(m_waitingContent, false);
    SetShown(m_doneContent, true);
    DisplayAds::I().ShowAds();
    m_finishType = m_pointInGiftBox <= 15   ? FinishType::Home
                   : m_pointInGiftBox <= 50 ? FinishType::GetNow
                                            : FinishType::Full;
    SetFinishType(m_finishType);
}

void GunFinish::SetFinishType(FinishType type) {
    m_isDone = type == FinishType::Full;
    ShowButton(m_buttonAdsForMorePoint, type == FinishType::Full);
    ShowButton(m_buttonGetNowLarge, type == FinishType::GetNow);
    ShowButton(m_buttonHome, type == FinishType::Home);
}

void GunFinish::Ending() {
    SetShown(m_waitingContent, false);
    SetShown(m_doneContent, true);
    ShowButton(m_buttonAdsForMorePoint, false);
    ShowButton(m_buttonHome, true);
}

void GunFinish::DisableSomeButtonForTutorial() {
    ShowButton(m_buttonReplay, false);
}

void GunFinish::OnAdsGameOverFail() {
    Log::Info("Ads fail");
}

void GunFinish::OnAdsForMoreMoneySucess() {
    Profile::SetTotalPoint(Profile::TotalPoint() + kAdsBonus);
    m_isDone = false;
    m_isRunTimer = false;
    ShowButton(m_buttonGetNowLarge, false);
    ShowButton(m_buttonAdsForMorePoint, false);
    ShowButton(m_buttonReplay, false);
    m_isClaiming = true;
    StartRoutine(RewardAfter(kWaitingTime + kPlayerFlight));
}

Routine GunFinish::RewardAfter(float seconds) {
    co_await Seconds{seconds};
    GetReward();
}

void GunFinish::GetReward() {
    m_isRunTimer = false;
    ShowButton(m_buttonAdsForMorePoint, false);
    ShowButton(m_buttonGetNowLarge, false);
    ShowButton(m_buttonReplay, false);
    float waiting = kWaitingTime;
    // Paid at once; the flights of the full screen only delay the return to the menu.
    if (m_pointForPlayer != 0) {
        Profile::SetTotalPoint(Profile::TotalPoint() + m_pointForPlayer);
        waiting += kPlayerFlight;
    }
    if (m_pointInGiftBox != 0) Profile::SetGiftPoint(Profile::GiftPoint() + m_pointInGiftBox);
    m_pointForPlayer = m_pointInGiftBox = 0;
    RefreshResult();
    m_isClaiming = true;
    StartRoutine(ClaimThenBack(waiting));
}

Routine GunFinish::ClaimThenBack(float seconds) {
    co_await Seconds{seconds};
    m_isClaiming = false;
    onClaimPointAndBackToMenu.Invoke();
}

void GunFinish::HomeButton() {
    ShowButton(m_buttonHome, false);
    ShowButton(m_buttonReplay, false);
    onClaimPointAndBackToMenu.Invoke();
}

void GunFinish::ReplayButton() {
    ShowButton(m_buttonReplay, false);
    ShowButton(m_buttonGetNowLarge, false);
    ShowButton(m_buttonAdsForMorePoint, false);
    ShowButton(m_buttonHome, false);
    onReplay.Invoke();
}

}  // namespace bf
