/*
 * Takes a finished match from its score to the payout. SetData splits the points, keeps the stars
 * and writes the profile; it has to come before Show, which displays the new-best mark SetData
 * worked out. NoThanksButton, pressed or reached by the countdown, picks the finish type and
 * starts the stars. GetReward launches icon flights whose completions add the points, while
 * m_pending counts the callbacks still due and m_waitingTime sets how long the return to the menu
 * waits. OnUpdate acts on flags the other methods raise, and Hide ends in SetDefaultData, which
 * prepares the next match.
 */
#include "screens/GunFinish.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "catalogue/RemoteConfig.h"
#include "foundation/Profile.h"
#include "foundation/ScreenPop.h"
#include "match/Game.h"
#include "match/MatchReport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Wiring.h"
#include "platform/services/AdsService.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTweens.h"
#include "screens/Histogram.h"
#include "screens/UINotify.h"

namespace bf {

namespace {
constexpr float kFireworkSeconds = 3.0f;
constexpr float kFlightWaiting = 0.8f;  // every icon flight delays the end of a claim by this much
constexpr float kGiftBoxFlightDelay = 0.5f;

void SetShown(GameObject* object, bool shown) {
    object->SetActive(shown);
}
void SetLabel(Text* text, std::string value) {
    text->SetText(std::move(value));
}
}  // namespace

// ---- lifecycle

void GunFinish::DeclareWiring(Wiring& wiring) const {
    // References used without a null check belong in this list. Optional ones, such as m_modeText
    // and m_buttonTiming, are left out and tested before use instead.
    wiring.Require("m_waitingContent", m_waitingContent)
        .Require("m_timerIcon", m_timerIcon)
        .Require("m_timeText", m_timeText)
        .Require("m_buttonContinue", m_buttonContinue)
        .Require("m_buttonNoThanks", m_buttonNoThanks)
        .Require("m_doneContent", m_doneContent)
        .Require("m_songNameText", m_songNameText)
        .Require("m_songAuthorText", m_songAuthorText)
        .Require("m_pointInGiftBoxText", m_pointInGiftBoxText)
        .Require("m_pointForPlayerText", m_pointForPlayerText)
        .Require("m_buttonAdsForMorePoint", m_buttonAdsForMorePoint)
        .Require("m_buttonGetNowMini", m_buttonGetNowMini)
        .Require("m_buttonGetNowLarge", m_buttonGetNowLarge)
        .Require("m_buttonHome", m_buttonHome)
        .Require("m_toggleFavorite", m_toggleFavorite)
        .Require("m_buttonReplay", m_buttonReplay)
        .Require("m_giftBoxSilder", m_giftBoxSilder)
        .Require("m_giftBoxIcon", m_giftBoxIcon)
        .Require("m_finishPointInGiftBox", m_finishPointInGiftBox)
        .Require("m_finishPointForPlayer", m_finishPointForPlayer)
        .Require("m_content", m_content)
        .Require("m_canvasGroup", m_canvasGroup)
        .Require("m_pointText", m_pointText)
        .Require("m_notify", m_notify)
        .RequireEach("m_listStars", m_listStars);
}

void GunFinish::OnStart() {
    Hide();
    // Each subscription is stored in m_subscriptions, a member, so the handlers, which capture
    // this, are held together with the screen.
    auto bind = [this](Button* button, void (GunFinish::*handler)()) {
        m_subscriptions.push_back(button->onClick.Subscribe([this, handler] { (this->*handler)(); }));
    };
    bind(m_buttonNoThanks, &GunFinish::NoThanksButton);
    bind(m_buttonContinue, &GunFinish::ContinueButton);
    bind(m_buttonAdsForMorePoint, &GunFinish::ShowAdsForMoreMoneyButton);
    bind(m_buttonGetNowMini, &GunFinish::GetNowButton);
    bind(m_buttonGetNowLarge, &GunFinish::GetNowButton);
    bind(m_buttonHome, &GunFinish::HomeButton);
    bind(m_buttonReplay, &GunFinish::ReplayButton);
    if (m_buttonTiming) bind(m_buttonTiming, &GunFinish::ApplyTimingSuggestion);
    // The toggle's event carries a bool, so it can't go through bind, which takes handlers without
    // arguments.
    m_subscriptions.push_back(
        m_toggleFavorite->onValueChanged.Subscribe([this](bool on) { FavoriteSongToggle(on); }));

    m_subscriptions.push_back(Profile::onUpdatePoint.Subscribe([this] { OnUpdatePoint(); }));

    Transform& icon = m_giftBoxIcon->GetTransform();
    // The punch is a tenth of the icon's own scale, so the pulse looks the same whatever size the
    // scene gives the icon.
    PunchScale(icon, icon.LocalScale() * 0.1f, 0.7f, 1, 0.05f).SetLoops(-1, LoopType::Restart);
}

void GunFinish::OnUpdate() {
    if (m_isRunTimer) UpdateCountdown();
    // Set by SetFinishType for the Full type. The small get-now button appears once m_timeDone
    // runs out, and clearing the flag makes that happen once.
    if (m_isDone) {
        m_timeDone -= Time::DeltaTime();
        if (m_timeDone <= 0) {
            ShowButton(m_buttonGetNowMini, true);
            m_isDone = false;
        }
    }
    // A star that finishes its animation raises this flag, and the next update shows the effect
    // with the same position in the order of landing. There may be fewer effects than stars; the
    // count still advances.
    if (m_isProcessing) {
        const auto index = static_cast<std::size_t>(m_starCount);
        if (index < m_listEffectStar.size()) SetShown(m_listEffectStar[index], true);
        m_isProcessing = false;
        ++m_starCount;
    }
}

void GunFinish::UpdateCountdown() {
    // The frame that takes time to zero or below still draws an empty dial and "0"; the following
    // frame takes the other branch and closes the offer.
    if (time > 0) {
        // A device pauses the game under a full-screen video; the desktop network does not, so the offer
        // holds its countdown while one covers the screen instead of running out under the revive video.
        if (!AdsService::IsShowing()) time -= Time::DeltaTime();
        // A timeAmt of zero would divide by zero, so the dial is then simply empty.
        m_timerIcon->SetFillAmount(timeAmt > 0 ? time / timeAmt : 0);
        SetLabel(m_timeText, std::to_string(std::lround(std::max(time, 0.0f))));
    } else {
        NoThanksButton();
        m_isRunTimer = false;
    }
    // The label rounds to the nearest second, so "3" first appears when time drops below 3.5,
    // about 1.5 s into a five-second countdown. Nothing hides the button again until the reset.
    if (m_timeText->GetText() == "3") ShowButton(m_buttonNoThanks, true);
}

// ---- screen

void GunFinish::Show() {
    ShowDetails();
    m_isShown = true;
    // Show leaves the countdown stopped, so SetIsRunTimer(true) has to follow it, not precede it.
    m_isRunTimer = false;
    SetShown(m_content, true);
    // Stops a close that is still running; its callback would otherwise switch off the content
    // just shown and reset the labels.
    m_showHide.Kill();
    m_showHide = screenpop::Open(*this, m_content->GetTransform(), *m_canvasGroup);
}

void GunFinish::Hide() {
    m_isShown = false;
    m_showHide.Kill();
    // The reset waits for the end of the close, so labels and stars don't vanish while the panel
    // is still fading. The fill tween is killed first because its image goes inactive with the
    // content.
    m_showHide = screenpop::Close(*this, m_content->GetTransform(), *m_canvasGroup, nullptr, [this] {
        Tweens::Kill(m_giftBoxSilder);
        SetShown(m_content, false);
        SetDefaultData();
    });
}

void GunFinish::SetAcceptsInput(bool accepts) {
    screenpop::SetAcceptsInput(*m_canvasGroup, accepts);
}

void GunFinish::ShowButton(Button* button, bool shown) {
    button->GetGameObject().SetActive(shown);
}

void GunFinish::ShowToggle(bool shown) {
    m_toggleFavorite->GetGameObject().SetActive(shown);
}

// Linking the call to the screen is what makes capturing this valid. The function leaves m_pending
// alone: a caller that wants the wait counted raises it before the call and lowers it inside fn.
void GunFinish::After(float seconds, std::function<void(GunFinish&)> fn) {
    Tween::DelayedCall(seconds, [this, fn = std::move(fn)] { fn(*this); }).SetLink(*this);
}

// ---- reset

void GunFinish::SetDefaultData() {
    SetGiftPointSlider();
    m_isProcessing = false;
    m_starCount = 0;
    m_waitingTimeStar = 0.1f;
    // Base wait before the return to the menu. Flights add to it and only this line takes it back,
    // so without the reset the wait would grow from match to match.
    m_waitingTime = 1.5f;

    // Only the first icon's place is remembered for each list, and ResetList later puts the whole
    // list there. It is read here, before a new claim moves the icons.
    if (!m_listPointAds.empty())
        m_PointAdFirstPosition = m_listPointAds.front()->GetTransform().LocalPosition();
    if (!m_listPointInGiftBox.empty())
        m_PointInGiftBoxFirstPosition = m_listPointInGiftBox.front()->GetTransform().LocalPosition();
    if (!m_listPointForPlayer.empty())
        m_PointForPlayerFirstPosition = m_listPointForPlayer.front()->GetTransform().LocalPosition();

    m_timeDelayAds = m_timeDelayGiftBox = m_timeDelayPlayer = 0.05f;
    OnUpdatePoint();

    m_isRunTimer = false;
    // Refills both countdowns, the revive offer here and the delay of the small get-now button
    // below. UpdateCountdown and OnUpdate only ever lower them.
    time = timeAmt;
    SetLabel(m_timeText, "");
    m_isDone = false;
    m_timeDone = m_timeAmtDone;
    SetLabel(m_pointInGiftBoxText, "");
    SetLabel(m_pointForPlayerText, "");

    SetShown(m_waitingContent, true);
    SetShown(m_doneContent, false);
    ShowButton(m_buttonNoThanks, false);
    ShowButton(m_buttonAdsForMorePoint, true);
    ShowButton(m_buttonGetNowMini, false);
    ShowButton(m_buttonHome, false);
    ShowButton(m_buttonGetNowLarge, false);
    ShowToggle(true);
    ShowButton(m_buttonReplay, true);
    // Undoes the "RETRY" that OfferRetry may have written for the previous match.
    SetReplayLabel("REPLAY");
    SetLabel(m_songNameText, "");
    SetLabel(m_songAuthorText, "");

    for (GameObject* star : m_listStars) SetShown(star, false);
    for (GameObject* effect : m_listEffectStar) SetShown(effect, false);
}

// ---- data

void GunFinish::SetData(int point, int star, const Song& songInfo) {
    {
        // Against what was stored before this match writes its own.
        const Game* game = Game::GetInstance();
        const Mode mode = game ? game->mode : Mode::Normal;
        const bool endless = mode == Mode::Endless || (game && game->isTestEndlessMode);
        const bool tutorial = mode == Mode::Tutorial || (game && game->IsTutorialRun());
        // Endless runs compare points and other runs compare stars, both strictly: with 2 stars
        // stored, another 2 is no new best but 3 is. Tutorial and assisted runs never count. This
        // must stay above SetStarMode, or the result would be compared with itself.
        m_isNewBest = !tutorial && !(game && game->IsAssisted()) &&
                      (endless ? point > Profile::GetBestEndlessScore(songInfo.key, mode)
                               : star > Profile::GetStarMode(songInfo.key, mode));
    }
    m_song = songInfo;
    SetLabel(m_songNameText, m_song.name);
    SetLabel(m_songAuthorText, m_song.author);
    SetPoint(point);
    SetStar(star);
    // Setting the toggle with its event would call FavoriteSongToggle and write the value just
    // read back into the profile.
    m_toggleFavorite->SetIsOnWithoutNotify(Profile::GetFavorite(m_song.key));
    const Mode mode = Game::GetInstance() ? Game::GetInstance()->mode : Mode::Normal;
    // An assisted run is displayed like the others but leaves no stars and no completion in the
    // profile. A tutorial run isn't stopped here.
    if (Game::GetInstance() && Game::GetInstance()->IsAssisted()) return;
    Profile::SetStarMode(m_song.key, mode, star);
    Profile::SetCompletedMode(m_song.key, mode);
}

void GunFinish::ShowDetails() {
    const Game* game = Game::GetInstance();
    // The figures come from the running game, so without one the detail labels keep their text and
    // no timing change is offered.
    if (!game) return;
    const Game::MatchStats& stats = game->Stats();
    if (m_modeText) {
        // A tutorial can reach the Finished outcome and still have failed, so both are checked.
        // Whatever is neither cleared, lost nor a failed tutorial reads "ENDED", in the same
        // colour as a failure.
        const bool cleared = game->GetOutcome() == Game::Outcome::Finished && !game->TutorialFailed();
        const char* result = cleared                                     ? "CLEARED"
                             : game->GetOutcome() == Game::Outcome::Lost ? "FAILED"
                             : game->TutorialFailed()                    ? "FAILED"
                                                                         : "ENDED";
        std::string mode = ModeName(game->mode);
        // std::toupper is undefined for negative values other than EOF, hence the unsigned char
        // parameter.
        std::ranges::transform(mode, mode.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        SetLabel(m_modeText, mode + "  \u00b7  " + result + (game->IsAssisted() ? "  \u00b7  ASSISTED" : ""));
        m_modeText->SetColor(cleared ? Color::Hex(0x5dffb0) : Color::Hex(0xff4f7a));
    }
    if (m_countsText)
        SetLabel(m_countsText, "Perfect " + std::to_string(stats.perfect) + "     Great " +
                                   std::to_string(stats.great) + "     Miss " + std::to_string(stats.miss));
    if (m_accuracyText) {
        char accuracy[64];
        std::snprintf(accuracy, sizeof accuracy, "Accuracy %.1f%%     Max combo %d",
                      static_cast<double>(MatchReport::Accuracy(stats.perfect, stats.great, stats.miss)),
                      stats.maxCombo);
        SetLabel(m_accuracyText, accuracy);
    }
    if (m_newBest) SetShown(m_newBest, m_isNewBest);
    if (m_timingHistogram) m_timingHistogram->SetCounts(MatchReport::TimingBins(stats.hits));
    if (m_positionHistogram) m_positionHistogram->SetCounts(MatchReport::PositionBins(stats.hits));
    OfferTiming(stats.hits);
}

void GunFinish::OfferTiming(const std::vector<MatchHit>& hits) {
    const Game* game = Game::GetInstance();
    // Kept even when there is no button or no offer, since TimingSuggestion reports it.
    m_timingShift = MatchReport::SuggestedShift(hits);
    if (m_buttonTiming) {
        // Compares the latency as it would be stored, after snapping. A shift too small to survive
        // the snap gives the present value again, and then no offer is made for a tap that would
        // change nothing. Without a suggestion the shift counts as zero.
        const float to = MatchReport::SnapLatency(Profile::Latency() + m_timingShift.value_or(0));
        const bool offer = m_timingShift && to != Profile::Latency() && !(game && game->IsTutorialRun());
        ShowButton(m_buttonTiming, offer);
        if (offer && m_timingButtonText) {
            // The shift is in seconds and its sign becomes a word: 0.02 reads "20 ms late", -0.015
            // reads "15 ms early". The label shows the suggested shift itself, not the snapped
            // change.
            const long ms = std::lround(static_cast<double>(*m_timingShift) * 1000);
            SetLabel(m_timingButtonText, std::string("You caught beats ") + std::to_string(std::labs(ms)) +
                                             " ms " + (ms > 0 ? "late" : "early") + ": tap to adjust timing");
        }
    }
}

void GunFinish::ApplyTimingSuggestion() {
    if (!m_timingShift) return;
    Profile::SetLatency(MatchReport::SnapLatency(Profile::Latency() + *m_timingShift));
    // Clearing the suggestion makes another call return at the top, so the same shift can't be
    // added twice.
    m_timingShift.reset();
    if (m_buttonTiming) ShowButton(m_buttonTiming, false);
    char text[64];
    // Read back from the profile, so the message shows the latency now in force. Only positive
    // values need a sign added, as the number format already prints a minus: 0.04 gives "+40 ms".
    const long ms = std::lround(static_cast<double>(Profile::Latency()) * 1000);
    std::snprintf(text, sizeof text, "Latency set to %s%ld ms", ms > 0 ? "+" : "", ms);
    if (m_notify) m_notify->Show(text, 2);
}

void GunFinish::SetPoint(int point) {
    // Integer division rounds the player's share down and the gift box takes the rest, so no point
    // is lost: 103 splits into 20 and 83.
    m_pointForPlayer = point / 5;
    m_pointInGiftBox = point - m_pointForPlayer;
    SetLabel(m_pointForPlayerText, std::to_string(m_pointForPlayer));
    SetLabel(m_pointInGiftBoxText, std::to_string(m_pointInGiftBox));
}

void GunFinish::SetStar(int star) {
    // The raw count is kept for FinalStar and the animation, while the display is clamped to the
    // star objects there are.
    m_finalStar = star;
    const int shown = std::clamp(star, 0, static_cast<int>(m_listStars.size()));
    for (int i = 0; i < shown; ++i) {
        GameObject* object = m_listStars[static_cast<std::size_t>(i)];
        if (!object) continue;
        object->SetActive(true);
        // The stars are active but have no size, so they stay invisible until MakeAnimationStar
        // scales them up.
        object->GetTransform().SetLocalScale({0, 0, 0});
    }
}

// ---- revive and result

void GunFinish::ContinueButton() {
    // Only reports the wish to continue. The countdown isn't stopped here; UpdateCountdown holds
    // it while a video is showing.
    onContinue.Invoke();
}

// Moves from the revive offer to the results. The button, the expired countdown and the match
// controller all come through here, and SetData must have run, since the stars and the finish type
// rest on its numbers.
void GunFinish::NoThanksButton() {
    m_isRunTimer = false;
    SetShown(m_waitingContent, false);
    SetShown(m_doneContent, true);
    // A new player's first results are never covered by an advertisement.
    const Game* game = Game::GetInstance();
    if (!(game && (game->mode == Mode::Tutorial || game->IsTutorialRun()))) onShowAds.Invoke();
    MakeAnimationStar(0.5f);
    // The limits apply to the gift share, not to the whole score. 18 points leave 15 in the box
    // and give Home, 19 leave 16 and give GetNow; 62 leave 50 and still give GetNow, 63 leave 51
    // and give Full.
    m_finishType = m_pointInGiftBox <= kMaxGiftBoxForHome     ? FinishType::Home
                   : m_pointInGiftBox <= kMaxGiftBoxForGetNow ? FinishType::GetNow
                                                              : FinishType::Full;
    SetFinishType(m_finishType);
}

void GunFinish::SetFinishType(FinishType type) {
    // Starts the wait for the small get-now button, which isn't shown here; OnUpdate brings it in
    // when m_timeDone has passed.
    m_isDone = type == FinishType::Full;
    ShowButton(m_buttonAdsForMorePoint, type == FinishType::Full);
    ShowButton(m_buttonGetNowLarge, type == FinishType::GetNow);
    ShowButton(m_buttonHome, type == FinishType::Home);
}

// The short way to the done panel: no advertisement event, no star animation and no finish type,
// just the home button.
void GunFinish::Ending() {
    SetShown(m_waitingContent, false);
    SetShown(m_doneContent, true);
    ShowButton(m_buttonAdsForMorePoint, false);
    ShowButton(m_buttonHome, true);
}

void GunFinish::DisableSomeButtonForTutorial() {
    ShowToggle(false);
    ShowButton(m_buttonReplay, false);
}

// Brings back the replay button that DisableSomeButtonForTutorial hides, so it has to be called
// after that one when both apply.
void GunFinish::OfferRetry() {
    ShowButton(m_buttonReplay, true);
    SetReplayLabel("RETRY");
}

void GunFinish::SetReplayLabel(const char* label) {
    // A button without a text child keeps its look; the label is simply not written.
    if (Text* text = m_buttonReplay->GetGameObject().GetComponentInChildren<Text>(true))
        SetLabel(text, label);
}

// Touches neither the panels nor the countdown, so the offer goes on as before.
void GunFinish::OnAdsGameOverFail() {
    m_notify->Show("Ads is not available", 1);
    Log::Error("Ads fail");
}

// ---- stars

void GunFinish::MakeAnimationStar(float delayTime) {
    // Without stars there is no sound and no firework either.
    if (m_finalStar == 0) return;
    if (m_winningSound) m_source.PlayOneShot(m_winningSound);
    if (m_fxFirework) {
        GameObject& firework = Instantiate(m_fxFirework);
        firework.GetTransform().SetPosition({0, 0, 0});
        // Linked to the firework itself, not the screen: the lambda holds a reference to that
        // object, and the firework is cleaned up even if the screen goes first.
        Tween::DelayedCall(kFireworkSeconds, [&firework] { Destroy(firework); }).SetLink(firework);
    }
    After(delayTime, [](GunFinish& screen) {
        const int count = std::min(screen.m_finalStar, static_cast<int>(screen.m_listStars.size()));
        for (int i = 0; i < count; ++i) {
            GameObject* star = screen.m_listStars[static_cast<std::size_t>(i)];
            if (!star) continue;
            Transform& t = star->GetTransform();
            // Each star swells to 0.3, jumps to 5.5 times its size within 0.01 s and drops to
            // normal in 0.4 s, as if stamped on. That takes 0.46 s, so with a delayTime of 0.5 and
            // a fresh start delay of 0.1 the first star lands after about 1.06 s.
            Sequence::Create()
                .Append(ScaleTo(t, Vec3{0.3f, 0.3f, 0.3f}, 0.05f))
                .Append(ScaleTo(t, Vec3{5.5f, 5.5f, 5.5f}, 0.01f))
                .Append(ScaleTo(t, Vec3::One(), 0.4f))
                .SetLink(screen)
                .OnComplete([s = &screen] { s->m_isProcessing = true; })
                .SetDelay(screen.m_waitingTimeStar);
            // Spaces the stars, with start delays of 0.1, 0.4 and 0.7 s after a reset. It also
            // keeps the landings apart, which matters because m_isProcessing is a single flag and
            // OnUpdate shows one effect per frame.
            screen.m_waitingTimeStar += 0.3f;
        }
    });
}

// ---- claim

void GunFinish::GetNowButton() {
    GetReward();
}

// Hides the get-now buttons before anything flies, so the same points can't be claimed by a second
// press, then starts up to three pending steps: the player's flight, the gift flight and the
// return to the menu.
void GunFinish::GetReward() {
    m_isRunTimer = false;
    ShowButton(m_buttonAdsForMorePoint, false);
    ShowButton(m_buttonGetNowMini, false);
    ShowButton(m_buttonGetNowLarge, false);
    ShowToggle(false);
    ShowButton(m_buttonReplay, false);
    Ref<GunFinish> self(this);

    // The amounts are taken now: the next match's SetData must not change what this claim pays.
    if (m_pointForPlayer != 0) {
        const int points = m_pointForPlayer;
        ++m_pending;
        AnimationPointForPlayer([self, points] {
            // The profile is paid first and unconditionally. Only the label and the pending count
            // need the screen, so only they sit behind the handle.
            Profile::AddTotalPoint(points);
            if (GunFinish* screen = self.Get()) {
                SetLabel(screen->m_pointForPlayerText, "0");
                --screen->m_pending;
            }
        });
    }
    if (m_pointInGiftBox != 0) {
        const int gift = m_pointInGiftBox;
        ++m_pending;
        // The gift icons leave half a second after the player's, so the two flights can be told
        // apart.
        After(kGiftBoxFlightDelay, [gift](GunFinish& screen) {
            Ref<GunFinish> alive(&screen);
            screen.AnimationPointForGiftBox([alive, gift] {
                // The stored gift points are read on landing, not at the start of the claim, so a
                // change made during the flight isn't overwritten.
                Profile::SetGiftPoint(Profile::SaturatedAdd(Profile::GiftPoint(), gift));
                if (GunFinish* s = alive.Get()) {
                    // Has to follow the payment, because the bar is filled from the stored gift
                    // points.
                    s->SetGiftPointSlider();
                    SetLabel(s->m_pointInGiftBoxText, "0");
                    --s->m_pending;
                }
            });
        });
    }
    ++m_pending;
    // The wait is read at this moment. It holds the 0.8 s that the player's flight has just added,
    // 2.3 s in all after a reset, but not the gift flight's share, since that flight starts later.
    After(m_waitingTime, [](GunFinish& screen) {
        // Lowered before the event, so a listener that asks IsClaiming no longer counts this
        // return.
        --screen.m_pending;
        onClaimPointAndBackToMenu.Invoke();
    });
}

void GunFinish::ShowAdsForMoreMoneyButton() {
    onShowAdsForMoreMoney.Invoke();
}

void GunFinish::OnAdsForMoreMoneySucess() {
    // The bonus is paid before its icons fly, which is why the flight gets an empty callback and
    // can't pay again.
    Profile::AddTotalPoint(kAdsBonus);
    AnimationPointForAds([] {});
    // Stops the wait for the small get-now button; otherwise OnUpdate could show it again while
    // the bonus is still flying.
    m_isDone = false;
    m_isRunTimer = false;
    ShowButton(m_buttonGetNowMini, false);
    ShowButton(m_buttonAdsForMorePoint, false);
    ShowToggle(false);
    ShowButton(m_buttonReplay, false);
    ++m_pending;
    // The bonus flight has already added its 0.8 s, so the claim starts 2.3 s after a reset value
    // of 1.5. GetReward then raises m_pending for its own steps.
    After(m_waitingTime, [](GunFinish& screen) {
        --screen.m_pending;
        screen.GetReward();
    });
}

void GunFinish::SetGiftPointSlider() {
    // No fill tween is started on hidden content; in the reset after a close the content is
    // already off.
    if (!m_content->ActiveInHierarchy()) return;
    const int max = RemoteConfig::I().remoteData.maxPointInGifxbox;
    // A configured maximum of zero or less shows a full bar instead of dividing by it. Gift points
    // can exceed the maximum, hence the clamp: 125 of 500 fills a quarter, 600 of 500 fills it
    // whole.
    const float fill = max > 0 ? static_cast<float>(Profile::GiftPoint()) / static_cast<float>(max) : 1.0f;
    FillAmountTo(*m_giftBoxSilder, Clamp01(fill), 0.2f);
}

// ---- icon flights

// The end of a flight pays (onComplete) even when the screen has gone meanwhile, so these keep a handle on
// the screen rather than binding the flight to it.
void GunFinish::AnimationPointForPlayer(std::function<void()> onComplete) {
    Ref<GunFinish> self(this);
    PointMovingAnimation(m_listPointForPlayer, m_finishPointForPlayer, m_timeDelayPlayer,
                         [self, onComplete = std::move(onComplete)] {
                             // The icons are hidden and put back before the payment callback runs,
                             // so the list is ready for another flight by then.
                             if (GunFinish* s = self.Get())
                                 s->ResetList(s->m_listPointForPlayer, s->m_PointForPlayerFirstPosition);
                             if (onComplete) onComplete();
                         });
}

void GunFinish::AnimationPointForGiftBox(std::function<void()> onComplete) {
    Ref<GunFinish> self(this);
    PointMovingAnimation(m_listPointInGiftBox, m_finishPointInGiftBox, m_timeDelayGiftBox,
                         [self, onComplete = std::move(onComplete)] {
                             if (GunFinish* s = self.Get())
                                 s->ResetList(s->m_listPointInGiftBox, s->m_PointInGiftBoxFirstPosition);
                             if (onComplete) onComplete();
                         });
}

void GunFinish::AnimationPointForAds(std::function<void()> onComplete) {
    Ref<GunFinish> self(this);
    // The bonus has its own icons but lands on the player's counter, as its points go to the same
    // total.
    PointMovingAnimation(m_listPointAds, m_finishPointForPlayer, m_timeDelayAds,
                         [self, onComplete = std::move(onComplete)] {
                             if (GunFinish* s = self.Get())
                                 s->ResetList(s->m_listPointAds, s->m_PointAdFirstPosition);
                             if (onComplete) onComplete();
                         });
}

// Sends the icons off one after another, each first to a random spot nearby and then to
// finishPosition. m_waitingTime grows by one flight however many icons there are, even when
// nothing flies.
void GunFinish::PointMovingAnimation(const std::vector<RectTransform*>& listImage,
                                     RectTransform* finishPosition, float timeDelay,
                                     std::function<void()> onComplete) {
    if (listImage.empty() || !finishPosition) {
        // Nothing to fly: land at once, so the payout is never lost.
        m_waitingTime += kFlightWaiting;
        if (onComplete) onComplete();
        return;
    }
    // The landing is a world position because the icons and the counter may have different
    // parents; the scatter before it is in the icon's local space.
    const Vec3 landing = finishPosition->GetTransform().Position();
    float delay = timeDelay;
    for (std::size_t i = 0; i < listImage.size(); ++i) {
        RectTransform* icon = listImage[i];
        if (!icon) continue;
        Transform& t = icon->GetTransform();
        icon->GetGameObject().SetActive(true);
        const Vec3 local = t.LocalPosition();
        const float x = Random::Range(local.x - 100, local.x + 100);
        // The scatter leans towards the landing: an icon level with it or below goes up by 20 to
        // 120 units, one above goes down by as much.
        const float y = t.Position().y <= landing.y ? Random::Range(local.y + 20, local.y + 120)
                                                    : Random::Range(local.y - 120, local.y - 20);
        // One second per icon, 0.3 s of scatter and 0.7 s of speeding up towards the counter.
        // Starts are 0.05 s apart, so with a first delay of 0.05 the third icon leaves at 0.15 s
        // and lands at 1.15 s.
        Sequence sequence = Sequence::Create()
                                .Append(LocalMoveTo(t, {x, y, 0}, 0.3f))
                                .Append(MoveTo(t, landing, 0.7f).SetEase(Ease::InCubic))
                                .SetDelay(delay);
        // The last icon leaves last and each flight is equally long, so its landing ends the whole
        // group and onComplete runs once, not once per icon.
        if (i + 1 == listImage.size()) sequence.OnComplete(onComplete);
        delay += 0.05f;
        if (m_coindSound) m_source.PlayOneShot(m_coindSound);
    }
    m_waitingTime += kFlightWaiting;
}

// All icons of the list return to one common place, from which the random scatter spreads them
// again.
void GunFinish::ResetList(const std::vector<RectTransform*>& list, Vec3 firstPosition) {
    for (RectTransform* icon : list) {
        if (!icon) continue;
        icon->GetGameObject().SetActive(false);
        icon->GetTransform().SetLocalPosition(firstPosition);
    }
}

// ---- other

void GunFinish::HomeButton() {
    ShowButton(m_buttonHome, false);
    ShowToggle(false);
    ShowButton(m_buttonReplay, false);
    onClaimPointAndBackToMenu.Invoke();
}

// Takes away every way out of the done panel before the event, so a second press can't ask for
// another exit while the replay is being set up. Nothing is paid here.
void GunFinish::ReplayButton() {
    ShowToggle(false);
    ShowButton(m_buttonReplay, false);
    ShowButton(m_buttonGetNowMini, false);
    ShowButton(m_buttonGetNowLarge, false);
    ShowButton(m_buttonAdsForMorePoint, false);
    ShowButton(m_buttonHome, false);
    onReplay.Invoke();
}

void GunFinish::FavoriteSongToggle(bool isFavorite) {
    // Works on the song from the latest SetData, so the toggle means nothing before that call.
    Profile::SetFavorite(m_song.key, isFavorite);
}

// Reads the total afresh instead of adding to the label, so it is right after the profile's event
// as well as after a reset.
void GunFinish::OnUpdatePoint() {
    SetLabel(m_pointText, std::to_string(Profile::TotalPoint()));
}

}  // namespace bf
