/*
 * Turns calls from the match and presses from the player into what the play screen shows, and
 * sends those presses back out as events. Two values steer it: m_touchType says what the next
 * press on the prompt means, and m_isTouchToStart says whether play has begun. OnStart wires the
 * buttons and measures the canvas before anything else can use them. OnUpdate then runs the timers
 * for coaching, the resume countdown and the reminder. A pause passes through ShowPauseMenu,
 * OnContinue and Touch, and the match stays frozen until Unfreeze, which may come after a
 * countdown.
 */
#include "screens/GunMainGame.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "foundation/Profile.h"
#include "foundation/ShopGunItem.h"
#include "match/DragMovement.h"
#include "match/Game.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Wiring.h"
#include "platform/render/Screen.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "screens/MatchPause.h"
#include "screens/PopUpTexts.h"
#include "screens/PracticePanel.h"
#include "screens/ScrollingLines.h"

namespace bf {

namespace {
void SetShown(GameObject* object, bool shown) {
    object->SetActive(shown);
}
void SetShown(const Component* component, bool shown) {
    component->GetGameObject().SetActive(shown);
}
bool Shown(const GameObject* object) {
    return object->ActiveSelf();
}

// The visible canvas in canvas units: the layout's frame for "off the left edge" and "off the top".
Vec2 CanvasUnits(const Component& component) {
    const Vec2 pixels = Screen::Size();
    const auto* rect = component.GetComponent<RectTransform>();
    const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return scale > 0 ? Vec2{pixels.x / scale, pixels.y / scale} : pixels;
}
}  // namespace

// ---- start

void GunMainGame::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_pause", m_pause)
        .Require("m_lines", m_lines)
        .Require("m_popUps", m_popUps)
        .Require("m_content", m_content)
        .Require("m_slider", m_slider)
        .Require("m_starArea", m_starArea)
        .Require("m_bestScoreArea", m_bestScoreArea)
        .Require("m_totalPointContent", m_totalPointContent)
        .Require("m_bgBeatMiss", m_bgBeatMiss)
        .Require("m_speedUp", m_speedUp)
        .Require("m_logo", m_logo)
        .Require("m_timeline", m_timeline)
        .Require("m_pointTotalText", m_pointTotalText)
        .Require("m_pointInMatchText", m_pointInMatchText)
        .Require("m_bestScoreText", m_bestScoreText)
        .Require("m_pauseButton", m_pauseButton)
        .Require("m_continueButton", m_continueButton)
        .Require("m_endButton", m_endButton)
        .Require("m_settingButton", m_settingButton)
        .Require("m_gunShopButton", m_gunShopButton)
        .Require("m_tileShopButton", m_tileShopButton)
        .Require("m_contentTouchToStart", m_contentTouchToStart)
        .Require("m_touchButton", m_touchButton)
        .Require("m_gunIcon", m_gunIcon)
        .Require("m_gunBorder", m_gunBorder)
        .Require("m_gunLine", m_gunLine)
        .Require("m_handIcon", m_handIcon)
        .RequireEach("m_listStar", m_listStar)
        .RequireEach("m_listHealth", m_listHealth);
}

void GunMainGame::OnStart() {
    // RunSlider writes percentages and IsEnding compares with the maximum, so both depend on this
    // 0 to 100 range.
    m_slider->SetMinValue(0);
    m_slider->SetMaxValue(100);

    // Each handle goes into m_subscriptions, which keeps it for as long as this object lives. The
    // handlers capture this, so a subscription must not outlast the HUD.
    const auto bind = [this](Button* button, void (GunMainGame::*handler)()) {
        m_subscriptions.push_back(button->onClick.Subscribe([this, handler] { (this->*handler)(); }));
    };
    bind(m_touchButton, &GunMainGame::Touch);
    bind(m_pauseButton, &GunMainGame::ShowPauseMenu);
    bind(m_continueButton, &GunMainGame::OnContinue);
    bind(m_endButton, &GunMainGame::OnEnd);
    bind(m_gunShopButton, &GunMainGame::ShowGunShop);
    bind(m_tileShopButton, &GunMainGame::ShowTileShop);
    bind(m_settingButton, &GunMainGame::ShowSetting);
    if (m_backButton) bind(m_backButton, &GunMainGame::BackBeforeStart);
    if (m_practiceButton) bind(m_practiceButton, &GunMainGame::ShowPractice);
    // These events belong to the class, not to one panel, so StartPractice and BackFromPractice
    // first check that this HUD's own panel is open.
    m_subscriptions.push_back(PracticePanel::onStart.Subscribe([this] { StartPractice(); }));
    m_subscriptions.push_back(PracticePanel::onBack.Subscribe([this] { BackFromPractice(); }));
    m_subscriptions.push_back(Profile::onUpdatePoint.Subscribe([this] { OnUpdateTotalPoint(); }));
    if (dragMovement)
        m_subscriptions.push_back(
            dragMovement->onPointerUp.Subscribe([this](bool isPointerUp) { RemindTouch(isPointerUp); }));

    OnUpdateTotalPoint();
    Hide();

    // The origin is taken as the middle of the canvas, so the edges lie half a size away: a canvas
    // 1080 wide and 1920 high gives m_minX = -540 and m_maxY = 960.
    const Vec2 canvas = CanvasUnits(*this);
    m_minX = -canvas.x / 2;
    m_maxY = canvas.y / 2;
    m_speedUpWidth = m_speedUp->Size().x;
    m_speedUpHeight = m_speedUp->Size().y;
    // The resting places of the banner and the logo are read before any tween has moved them.
    // EnableSpeedUp and EnableLogo go back to these values on every run.
    m_defaultY = m_speedUp->GetTransform().LocalPosition().y;
    m_logoHome = m_logo->AnchoredPosition();
    SetShown(m_timeline, false);
}

// ---- every frame

void GunMainGame::OnUpdate() {
    // A non-empty line is the sign that coaching is on, so the timer runs only then. It uses game
    // time, which stands still while the match is frozen.
    if (!m_coachingLine.empty()) {
        m_coachingLeft -= Time::DeltaTime();
        if (m_coachingLeft <= 0) HideCoaching();
    }
    if (m_countdown > 0) {
        // Real time: the match stays frozen until the count is over.
        m_countdown -= Time::UnscaledDeltaTime();
        if (m_countdown > 0) {
            ShowCountdown();
        } else {
            // The count is cleared before the match is released and before onResumed goes out, so
            // a subscriber that asks IsCountingDown gets false.
            StopCountdown();
            if (m_pause->IsPaused()) Unfreeze(true);
            onResumed.Invoke();
        }
    }
    // Counts down the wait that RemindTouch set. m_isRemind is cleared when it fires, so one lift
    // of the finger gives at most one reminder.
    if (m_isRemind) {
        if (m_time > 0) {
            m_time -= Time::DeltaTime();
        } else {
            m_isRemind = false;
            // A prompt that is still waiting (the start, a revive, a pause) keeps its meaning: turning it
            // into a reminder would make its press raise nothing, and the match could never start.
            if (m_touchType == TouchToStartType::None) {
                m_touchType = TouchToStartType::FromRemind;
                EnableTouchToStart(true, false);
            }
        }
    }
    const Game* game = Game::GetInstance();
    if (game && game->IsInGame()) MovingLine();
    UpdatePracticeBanner();
}

void GunMainGame::UpdatePracticeBanner() {
    const Game* game = Game::GetInstance();
    // -1 stands for no practice, and game->Practice() is read only when loops is 0 or more, which
    // also proves that game is not null.
    const int loops = game && game->IsPractice() ? game->PracticeLoops() : -1;
    const int percent = loops >= 0 ? game->Practice()->percent : 0;
    // This runs every frame, so the text is rebuilt and the objects switched only when the loop or
    // the rate has changed.
    if (loops == m_bannerLoops && percent == m_bannerPercent) return;
    m_bannerLoops = loops;
    m_bannerPercent = percent;
    if (m_practiceBanner) m_practiceBanner->SetActive(loops >= 0);
    if (m_pauseNote) m_pauseNote->GetGameObject().SetActive(loops >= 0);
    if (loops < 0 || !m_practiceText) return;
    // The loop count starts at zero but is shown from one: loops = 0 reads as LOOP 1.
    m_practiceText->SetText("PRACTICE " + PracticePanel::FormatRate(percent) + "  LOOP " +
                            std::to_string(loops + 1) + "  nothing is saved");
}

void GunMainGame::MovingLine() {
    m_lines->Scroll();
}

float GunMainGame::SpeedMovingLine() const {
    return m_lines->SpeedFactor();
}

void GunMainGame::SetSpeedMovingLine(float value) {
    m_lines->SetSpeedFactor(value);
}

// ---- screen

void GunMainGame::Show() {
    if (const Game* game = Game::GetInstance()) SetSprite(game->gun);
    SetShown(m_content, true);
    EnableTouchToStart(true, true);
}

// Drops every pending resume step as well as the view, so no countdown or remembered prompt
// carries over into the next Show. Closing the pause panel does not end the freeze by itself,
// which is why IsPaused is still tested afterwards.
void GunMainGame::Hide() {
    HideCoaching();
    m_promptUnderPause = false;
    StopCountdown();
    m_countdownOnResume = false;
    EnableTouchToStart(false, true);
    SetShown(m_content, false);
    m_pause->Close();
    if (m_practicePanel) m_practicePanel->Close();
    // Whoever hides the HUD owns the music from here; only the clock is given back.
    if (m_pause->IsPaused()) Unfreeze(false);
}

GameObject* GunMainGame::GunIcon() const {
    return &m_gunIcon->GetGameObject();
}

void GunMainGame::SetTimeLine(float songTime) {
    m_timeLineValue = songTime;
    // The shortest form that reads back the same ("12.5"), without a stream, as this runs every frame.
    char buffer[32];
    // The shortest form of a float fits easily in 32 characters, so the error code is not
    // examined. to_chars writes no terminating zero, hence the string is built from the two
    // pointers.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, songTime).ptr;
    m_timeline->SetText(std::string(buffer, end));
}

// ---- match controls

void GunMainGame::ResetAll() {
    HideCoaching();
    if (m_practicePanel) m_practicePanel->Close();
    StopCountdown();
    m_countdownOnResume = false;
    ResetSlider();
    ResetStar();
    m_isTouchToStart = false;
    HandleButton(false);
    SetUpEndlessModeUI(false);
    // SetUpButtonTutorial hides this button and HandleButton does not touch it, so it has to be
    // brought back here.
    SetShown(m_endButton, true);
}

// A second call replaces the line and restarts its time; lines are not queued.
void GunMainGame::ShowCoaching(const std::string& line, float seconds) {
    m_coachingLine = line;
    m_coachingLeft = seconds;
    if (m_coachingText) m_coachingText->SetText(line);
    if (m_coaching) m_coaching->SetActive(true);
}

void GunMainGame::HideCoaching() {
    m_coachingLine.clear();
    m_coachingLeft = 0;
    if (m_coaching) m_coaching->SetActive(false);
}

// Hearts fill from index 0: with three hearts and health = 2, indexes 0 and 1 are shown and 2 is
// hidden. The frames behind them follow healthBG on their own, so the two counts may differ.
void GunMainGame::ResetHealth(int health, int healthBG) {
    for (std::size_t i = 0; i < m_listHealth.size(); ++i)
        SetShown(m_listHealth[i], static_cast<int>(i) < health);
    for (std::size_t i = 0; i < m_listHealthBG.size(); ++i)
        SetShown(m_listHealthBG[i], static_cast<int>(i) < healthBG);
}

// Takes the health left after a loss and hides the one heart at that index: going from 3 to 2
// hides index 2. It hides a single heart and shows none, so losses must be reported one at a time
// and gains go through ResetHealth.
void GunMainGame::OnUpdateHealth(int health) {
    if (health >= 0 && health < static_cast<int>(m_listHealth.size()))
        SetShown(m_listHealth[static_cast<std::size_t>(health)], false);
}

void GunMainGame::Punch(Text* counter) {
    // One handle for both counters: a new punch on either finishes the running one first, so neither is
    // left stuck at a swollen scale.
    m_tweenPoint.Kill(true);
    // With no counter the call just finishes the running punch.
    if (!counter) return;
    m_tweenPoint = PunchScale(counter->GetTransform(), {0.5f, 0.5f, 0.5f}, 0.5f, 1, 0.05f);
}

void GunMainGame::OnUpdatePoint(int point) {
    m_pointInMatchText->SetText(std::to_string(point));
    Punch(m_pointInMatchText);
}

void GunMainGame::OnUpdateTotalPoint() {
    m_pointTotalText->SetText(std::to_string(Profile::TotalPoint()));
    Punch(m_pointTotalText);
}

// starCount is the running total, and only the star at starCount - 1 is lit: a count of 2 lights
// index 1. Each count therefore has to be reported in turn. Zero or less clears the row, and a
// count beyond the list is ignored.
void GunMainGame::OnUpdateStar(int starCount) {
    if (starCount <= 0) {
        for (GameObject* star : m_listStar) {
            if (!star) continue;
            star->SetActive(false);
            star->GetTransform().SetLocalScale({0, 0, 0});
        }
        return;
    }
    if (starCount > static_cast<int>(m_listStar.size())) return;
    GameObject* star = m_listStar[static_cast<std::size_t>(starCount - 1)];
    if (!star) return;
    star->SetActive(true);
    Transform& t = star->GetTransform();
    // The star reaches 0.3, jumps to three times its size and settles at 1, about 0.56 seconds in
    // all. The last step fixes the final scale, whatever scale it began with.
    Sequence::Create()
        .Append(ScaleTo(t, Vec3{0.3f, 0.3f, 0.3f}, 0.05f))
        .Append(ScaleTo(t, Vec3{3, 3, 3}, 0.01f))
        .Append(ScaleTo(t, Vec3{1, 1, 1}, 0.5f))
        .SetLink(*star, &t);
}

void GunMainGame::ResetStar() {
    for (GameObject* star : m_listStar) SetShown(star, false);
}

void GunMainGame::RunSlider(float currentPoint, float totalPoint) {
    // Scaled to the slider's range: 30 of 120 points gives 25. A total of zero leaves the bar
    // where it is instead of dividing by it.
    if (totalPoint != 0) m_slider->SetValue(currentPoint * 100 / totalPoint);
}

void GunMainGame::ResetSlider() {
    m_slider->SetValue(0);
}

bool GunMainGame::IsEnding() const {
    // An exact comparison, so a bar at 99.9 does not count as the end.
    return m_slider->Value() == m_slider->MaxValue();
}

void GunMainGame::SetUpEndlessModeUI(bool isEndless) {
    SetShown(m_slider, !isEndless);
    SetShown(m_starArea, !isEndless);
    SetShown(m_bestScoreArea, isEndless);
    // The best score belongs to the current song and mode of the running Game, so those must be
    // set before this call. Without a Game it shows 0.
    const Game* game = Game::GetInstance();
    const int best = game ? Profile::GetBestEndlessScore(game->m_currentSong.key, game->mode) : 0;
    m_bestScoreText->SetText(std::to_string(best));
}

// ---- pop-ups

RectTransform* GunMainGame::SpawnScorePerfectText(int combo) {
    return m_popUps->SpawnPerfect(combo);
}

RectTransform* GunMainGame::SpawnScoreGreatText() {
    return m_popUps->SpawnGreat();
}

RectTransform* GunMainGame::SpawnMissText() {
    return m_popUps->SpawnMiss();
}

void GunMainGame::EnableScore(RectTransform* rect) {
    m_popUps->Play(rect);
}

const std::string& GunMainGame::LastScoreText() const {
    return m_popUps->LastWords();
}

int GunMainGame::MissTexts() const {
    return m_popUps->MissTexts();
}

// ---- effects

void GunMainGame::MovingLineShake() {
    // The player's setting drops the shake altogether, while reduced flashing below only softens
    // its effect.
    if (Profile::ReducedShake()) return;
    m_lines->Shake();
}

void GunMainGame::ChangeColorBGBeatMiss() {
    if (Profile::ReducedFlashing()) {
        // A slow, faint tint instead of a full red blink.
        Sequence::Create()
            .Append(FadeTo(*m_bgBeatMiss, kSoftMissAlpha, 0.3f))
            .Append(FadeTo(*m_bgBeatMiss, 0, 0.4f));
        return;
    }
    // The full blink takes 0.25 seconds and reaches full opacity; the reduced one takes 0.7
    // seconds and stops at kSoftMissAlpha. Both end at zero, so the tint does not stay on screen.
    Sequence::Create().Append(FadeTo(*m_bgBeatMiss, 1, 0.15f)).Append(FadeTo(*m_bgBeatMiss, 0, 0.1f));
}

void GunMainGame::EnableSpeedUp() {
    ++m_speedUpBanners;
    Transform& t = m_speedUp->GetTransform();
    // Puts the banner just outside the left edge, half its width beyond it: with m_minX = -540 and
    // a width of 400 it starts at x = -740. Height and depth are reset too, because the last run
    // left it above the screen.
    t.SetLocalPosition({m_minX - m_speedUpWidth / 2, m_defaultY, t.LocalPosition().z});
    m_speedUp->GetGameObject().SetActive(true);
    // Read after the banner is back on its row, so the slide to the middle stays level. Read
    // earlier, it could be the height at which the last run ended.
    const float y = m_speedUp->AnchoredPosition().y;
    RectTransform* banner = m_speedUp;
    // Slides in over 1.5 seconds, slowing towards the middle, then leaves upwards in 0.15. Its
    // target is two banner heights above the top edge, so it is out of view before it is switched
    // off.
    Sequence::Create()
        .Append(AnchorPosTo(*banner, {0, y}, 1.5f).SetEase(Ease::OutQuart))
        .Append(AnchorPosTo(*banner, {0, m_maxY + 2 * m_speedUpHeight}, 0.15f).SetEase(Ease::Linear))
        .SetLink(*banner, TweenKey(*banner))
        .OnComplete([banner] { banner->GetGameObject().SetActive(false); });
}

void GunMainGame::EnableLogo() {
    // Back from wherever the last fly-off left it, so a second tutorial run shows it too.
    Tweens::Kill(TweenKey(*m_logo));
    m_logo->SetAnchoredPosition(m_logoHome);
    m_logo->GetGameObject().SetActive(true);
}

void GunMainGame::DisableLogo() {
    RectTransform* logo = m_logo;
    // Keeps its column and rises to 100 units above the top edge, for example to y = 1060 when
    // m_maxY is 960.
    AnchorPosTo(*logo, {logo->AnchoredPosition().x, m_maxY + 100}, 0.2f)
        .SetEase(Ease::Linear)
        .SetLink(*logo, TweenKey(*logo))
        .OnComplete([logo] { logo->GetGameObject().SetActive(false); });
}

void GunMainGame::EnableGameOverSound() {
    if (m_gameOverClip) m_source.PlayOneShot(m_gameOverClip);
}

// ---- layouts

void GunMainGame::HandleButton(bool isPlaying) {
    SetShown(m_totalPointContent, isPlaying);
    SetShown(m_settingButton, !isPlaying);
    SetShown(m_gunShopButton, !isPlaying);
    SetShown(m_tileShopButton, !isPlaying);
    if (m_backButton) SetShown(m_backButton, !isPlaying);
    // Pausing stays through play (a tutorial run hides it on its own); before the first press it is the way
    // out of the match.
    if (!isPlaying) SetShown(m_pauseButton, true);
}

// The buttons that lead out of the run go away whatever isEnable is; the flag decides between the
// match readouts and the settings button. ResetAll brings the hidden buttons back.
void GunMainGame::SetUpButtonTutorial(bool isEnable) {
    SetShown(m_pauseButton, false);
    // An interrupted tutorial can only be continued: it has no way out before its finish.
    SetShown(m_endButton, false);
    SetShown(m_gunShopButton, false);
    SetShown(m_tileShopButton, false);
    if (m_backButton) SetShown(m_backButton, false);
    SetShown(m_pointTotalText, true);
    SetShown(m_pointInMatchText, isEnable);
    SetShown(m_starArea, isEnable);
    SetShown(m_slider, isEnable);
    SetShown(m_settingButton, !isEnable);
}

// The two flags are independent: (false, true) removes the prompt but leaves the gun's border and
// line on, and (true, false) shows the prompt without them.
void GunMainGame::EnableTouchToStart(bool isOn, bool isWithGunIcon) {
    SetShown(m_contentTouchToStart, isOn);
    SetShown(m_gunBorder, isWithGunIcon);
    SetShown(m_gunLine, isWithGunIcon);
}

void GunMainGame::SetSprite(const ShopGunItem* gun) {
    // Without a gun the old sprites stay, but the sweep below still starts afresh.
    if (gun) {
        m_gunIcon->SetSprite(gun->target_center);
        m_gunIcon->SetNativeSize();
        m_gunBorder->SetSprite(gun->player);
        m_gunBorder->SetNativeSize();
    }
    // The sweep loops without end, so the old one must be killed first, or two tweens would drive
    // the same position.
    m_gunTween.Kill();
    if (RectTransform* border = m_gunBorder->GetRectTransform()) {
        // Starts at -400 and runs to 400 in 1.5 seconds, then back, so a full cycle takes 3. The
        // hand below gets the same values at the same moment, which keeps the two in step.
        border->SetAnchoredPosition({-kHintSweepX, border->AnchoredPosition().y});
        m_gunTween = AnchorPosXTo(*border, kHintSweepX, kHintSweepSeconds)
                         .SetEase(Ease::Linear)
                         .SetLoops(-1, LoopType::Yoyo);
        if (auto* line = m_gunLine->GetComponent<RectTransform>())
            line->SetAnchoredPosition({line->AnchoredPosition().x, border->AnchoredPosition().y});
    }
    m_handTween.Kill();
    m_handIcon->SetAnchoredPosition({-kHintSweepX, m_handIcon->AnchoredPosition().y});
    m_handTween = AnchorPosXTo(*m_handIcon, kHintSweepX, kHintSweepSeconds)
                      .SetEase(Ease::Linear)
                      .SetLoops(-1, LoopType::Yoyo);
}

// ---- player's presses

void GunMainGame::Touch() {
    // The event goes out before this screen changes, so subscribers still see the pending type.
    switch (m_touchType) {
        case TouchToStartType::None:
            return;
        case TouchToStartType::FromBegining:
            onTouchFromBegining.Invoke();
            break;
        case TouchToStartType::FromTime:
            onTouchFromTime.Invoke();
            break;
        case TouchToStartType::FromPause:
            onTouchFromPause.Invoke();
            // After an interruption the match stays frozen while the digits run, and OnUpdate
            // releases it at zero. After an ordinary pause it is released at once.
            if (m_countdownOnResume && m_pause->IsPaused()) {
                StartCountdown();
            } else if (m_pause->IsPaused()) {
                Unfreeze(true);
            }
            break;
        case TouchToStartType::FromRemind:
            EnableTouchToStart(false, true);
            break;
        case TouchToStartType::Tutorial:
            onTutorial.Invoke();
            break;
    }
    // This runs after the event, so a touch type set by a subscriber during the event is
    // overwritten with None here.
    m_isTouchToStart = true;
    m_touchType = TouchToStartType::None;
    HandleButton(true);
    EnableTouchToStart(false, true);
}

// The prompt must be visible as well as pending: ShowPauseMenu hides it while the panel is open,
// and going back is refused then.
bool GunMainGame::CanGoBackBeforeStart() const {
    return m_touchType == TouchToStartType::FromBegining && Shown(m_contentTouchToStart) &&
           !m_pause->IsPaused();
}

void GunMainGame::BackBeforeStart() {
    if (!CanGoBackBeforeStart()) return;
    m_touchType = TouchToStartType::None;  // a second press in the same moment finds nothing to leave
    onBackBeforeStart.Invoke();
}

// Each lift restarts the full wait of m_timeAmt, and putting the finger down cancels it. The wait
// is set before PauseOnLift, which clears it again if it opens the panel.
void GunMainGame::RemindTouch(bool isPointerUp) {
    m_isRemind = isPointerUp;
    if (isPointerUp) m_time = m_timeAmt;
    if (isPointerUp && Profile::PauseOnLift()) PauseOnLift();
}

void GunMainGame::PauseOnLift() {
    const Game* game = Game::GetInstance();
    // Only a running match with nothing waiting on the screen: a prompt or an open panel keeps its meaning.
    if (!game || !game->IsInGame() || m_pause->IsPaused()) return;
    // Stricter than InPlay: a reminder already on the screen also blocks the automatic pause.
    if (!m_isTouchToStart || m_touchType != TouchToStartType::None) return;
    m_isRemind = false;  // the pause panel takes the reminder's place
    ShowPauseMenu();
}

// A reminder does not stop the match, so it still counts as play. The result is also true during
// the resume countdown, when the type is None but the match is frozen.
bool GunMainGame::InPlay() const {
    return m_isTouchToStart &&
           (m_touchType == TouchToStartType::None || m_touchType == TouchToStartType::FromRemind);
}

void GunMainGame::ShowPauseMenu() {
    // Paused again mid-countdown: the match is still frozen and resumes through a fresh count.
    if (m_countdown > 0) {
        StopCountdown();
        m_countdownOnResume = true;
    }
    // Before the first press there is nothing to freeze, and a waiting prompt keeps its meaning.
    m_pause->Open(InPlay());
    const Game* game = Game::GetInstance();
    if (m_practiceButton) SetShown(m_practiceButton, game && game->CanPractice());
    // The panel's words would sit over the prompt's: it comes back when the panel closes.
    m_promptUnderPause = Shown(m_contentTouchToStart);
    if (m_promptUnderPause) SetShown(m_contentTouchToStart, false);
}

void GunMainGame::OnContinue() {
    m_pause->Close();
    // A prompt waiting for the start comes back with its old type, since the match was not frozen.
    // Only a frozen match has its type changed to FromPause.
    if (m_promptUnderPause) SetShown(m_contentTouchToStart, true);
    m_promptUnderPause = false;
    // A frozen match waits for a press on the prompt, so the player's finger is back before anything moves.
    if (m_pause->IsPaused()) {
        m_touchType = TouchToStartType::FromPause;
        EnableTouchToStart(true, false);
    }
}

void GunMainGame::OnEnd() {
    m_pause->Close();
    // The freeze ends before onEnd goes out, so subscribers run with the clock moving. The music
    // is not resumed.
    if (m_pause->IsPaused()) Unfreeze(false);
    onEnd.Invoke();
}

void GunMainGame::ShowPractice() {
    const Game* game = Game::GetInstance();
    if (!m_practicePanel || !game || !game->CanPractice() || !m_pause->IsOpen()) return;
    // A practice already on reopens with its own section and rate; otherwise the section is
    // derived from where the song stands. The freeze is left in place while the panels change
    // over.
    const Game::PracticeSection section =
        game->IsPractice() ? *game->Practice() : game->DefaultPractice(game->SongTime());
    m_pause->Close();
    m_practicePanel->Open(game->SongLength(), game->SongTime(), section.from, section.to, section.percent);
}

void GunMainGame::StartPractice() {
    if (!m_practicePanel || !m_practicePanel->IsOpen()) return;
    // The choices are read before the panel closes, and the guard above makes sure they come from
    // an open one.
    const double from = m_practicePanel->From(), to = m_practicePanel->To();
    const int percent = m_practicePanel->Percent();
    m_practicePanel->Close();
    // The loop's lead-in is the player's moment to put a finger down: no prompt, no countdown.
    StopCountdown();
    m_countdownOnResume = false;
    m_promptUnderPause = false;
    if (m_pause->IsPaused()) Unfreeze(false);
    // The state is set as if the first press had been made, since no Touch will follow. Unlike in
    // Touch, the event goes out last, so subscribers find the playing layout already in place.
    m_touchType = TouchToStartType::None;
    m_isTouchToStart = true;
    HandleButton(true);
    EnableTouchToStart(false, true);
    onPractice.Invoke(from, to, percent);
}

void GunMainGame::BackFromPractice() {
    if (!m_practicePanel || !m_practicePanel->IsOpen()) return;
    m_practicePanel->Close();
    // False because no new freeze is wanted: one made by the first pause still holds.
    // m_promptUnderPause is kept too, so OnContinue can still restore a prompt that was up.
    m_pause->Open(false);
}

// Returns whether the match is now frozen by this call. False means there was nothing to
// interrupt: no play, or a pause already on, which keeps its resume without a countdown. A running
// countdown is accepted although the match is frozen, because it was about to play again.
bool GunMainGame::PauseForInterruption() {
    if (m_countdown <= 0 && (!InPlay() || m_pause->IsPaused())) return false;
    ShowPauseMenu();
    m_countdownOnResume = true;
    return m_pause->IsPaused();
}

void GunMainGame::StartCountdown() {
    // The flag is used up here, so each interruption earns one countdown.
    m_countdownOnResume = false;
    m_countdown = kResumeCountdown;
    ShowCountdown();
}

void GunMainGame::StopCountdown() {
    m_countdown = 0;
    if (m_countdownText) SetShown(m_countdownText, false);
}

void GunMainGame::ShowCountdown() {
    if (!m_countdownText) return;
    // Rounded up, so each digit lasts a full second: 2.4 shows 3, 2.0 shows 2 and 0.2 shows 1. The
    // lower limit keeps a 0 off the screen.
    const int digit = std::max(1, static_cast<int>(std::ceil(m_countdown)));
    SetShown(m_countdownText, true);
    m_countdownText->SetText(std::to_string(digit));
}

bool GunMainGame::IsPaused() const {
    return m_pause->IsPaused();
}

void GunMainGame::Unfreeze(bool resumeMusic) {
    m_pause->Unfreeze(resumeMusic);
    // FromPause means nothing once the freeze is over. Left set by Hide, OnEnd or StartPractice,
    // it would keep InPlay false and block later pauses.
    if (m_touchType == TouchToStartType::FromPause) m_touchType = TouchToStartType::None;
}

// ---- shop and settings

void GunMainGame::ShowGunShop() {
    // With no one to open the shop, hiding the content would leave an empty screen, so the press
    // is dropped. The subscriber gets this HUD and hands control back through OnShopClosed. The
    // tile shop and the settings follow the same pattern.
    if (!onAskGunShop.HasSubscribers()) return;
    onAskGunShop.Invoke(*this);
    SetShown(m_content, false);
}

void GunMainGame::ShowTileShop() {
    if (!onAskTileShop.HasSubscribers()) return;
    onAskTileShop.Invoke(*this);
    SetShown(m_content, false);
}

// Serves both shops. The touch type was not changed on the way out, so a waiting prompt still
// means what it did.
void GunMainGame::OnShopClosed() {
    SetShown(m_content, true);
}

void GunMainGame::ShowSetting() {
    if (!onAskSetting.HasSubscribers()) return;
    onAskSetting.Invoke(*this);
    SetShown(m_content, false);
}

void GunMainGame::OnSettingClosed() {
    SetShown(m_content, true);
}

// ---- readouts

int GunMainGame::Health() const {
    int shown = 0;
    for (const GameObject* heart : m_listHealth) shown += Shown(heart) ? 1 : 0;
    return shown;
}

int GunMainGame::Stars() const {
    int shown = 0;
    for (const GameObject* star : m_listStar) shown += Shown(star) ? 1 : 0;
    return shown;
}

float GunMainGame::SliderValue() const {
    return m_slider->Value();
}

bool GunMainGame::IsEndlessUI() const {
    return Shown(m_bestScoreArea);
}

}  // namespace bf
