#include "app/game/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "app/game/BotSteps.h"
#include "foundation/Profile.h"
#include "foundation/SoundMusic.h"
#include "foundation/UIHandler.h"
#include "match/DragMovement.h"
#include "match/Game.h"
#include "match/Gun.h"
#include "match/GunBeat.h"
#include "match/GunMapLoader.h"
#include "match/GunMovement.h"
#include "match/PointReward.h"
#include "menus/RateUs.h"
#include "menus/UI.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Interruption.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/services/AdsService.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "screens/GunFinish.h"
#include "screens/GunMainGame.h"
#include "screens/MatchPause.h"
#include "screens/PracticePanel.h"

namespace bf {

namespace {
bool Shown(const GameObject* object) {
    return object && object->ActiveInHierarchy();
}
bool Shown(const Component* component) {
    return component && component->GetGameObject().ActiveInHierarchy();
}

// Where the finger rests on the drag area: low on the screen, clear of every HUD control.
Vec2 GripPoint() {
    return {Screen::Size().x * 0.5f, Screen::Size().y * 0.12f};
}

// Screen pixels per world unit, 0 without a camera.
float PixelsPerUnit() {
    const Camera* camera = Camera::Main();
    return camera ? camera->PixelsPerUnit() : 0.0f;
}
}  // namespace

char AutoPlayer::LetterFor(int beatIndex) const {
    if (pattern.empty() || beatIndex < 0) return 'P';
    return pattern[static_cast<std::size_t>(beatIndex) % pattern.size()];
}

bool AutoPlayer::CatchesRewards() const {
    return pattern.find_first_of("PG") != std::string::npos;
}

void AutoPlayer::OnStart() {
    auto mark = [this](GunBeat& beat, BeatState state) {
        const int i = beat.IndexInMap();
        if (i >= 0 && i < static_cast<int>(m_beats.size())) m_beats[static_cast<std::size_t>(i)] = state;
    };
    m_subscriptions.push_back(
        GunBeat::onBeatEnter.Subscribe([mark](GunBeat& b) { mark(b, BeatState::Done); }));
    m_subscriptions.push_back(
        GunBeat::onBeatMiss.Subscribe([mark](GunBeat& b) { mark(b, BeatState::Done); }));
    m_subscriptions.push_back(
        GunBeat::onSpecialBeatEnter.Subscribe([mark](GunBeat& b) { mark(b, BeatState::Holding); }));
}

bool AutoPlayer::TapObject(GameObject* object) {
    if (!Shown(object) || m_cooldown > 0) return false;
    auto* rect = object->GetComponent<RectTransform>();
    if (!rect) return false;
    if (m_fingerDown) {
        ReleaseFinger();
        return false;
    }
    ScriptedInput::Tap(rect->ScreenCenter());
    m_cooldown = 3;  // the release lands next frame; the screens react after it
    return true;
}

bool AutoPlayer::TapButton(Button* button) {
    if (!button || !button->IsInteractable()) return false;
    return TapObject(&button->GetGameObject());
}

void AutoPlayer::ReleaseFinger() {
    if (!m_fingerDown) return;
    ScriptedInput::Release(m_finger);
    m_fingerDown = false;
    m_cooldown = 2;
}

void AutoPlayer::OnUpdate() {
    // The window let go of the press (it lost the focus): the finger counts as lifted, to be put down again.
    if (m_fingerDown && Input::PointerCancelled()) m_fingerDown = false;
    if (suspended) return;
    if (m_cooldown > 0) --m_cooldown;
    Game* game = Game::GetInstance();
    if (!game) return;
    // The visit's load has started this match, perhaps before the pilot saw it (a cached song loads within
    // a frame): the visit is over, or it would answer the next request for a match with its stale result.
    if (game->IsInGame() && playFromMenu) {
        playFromMenu = false;
        m_piloting = false;
    }
    if (!game->IsInGame()) m_practised = false;
    if (HandleRatingPrompt() || HandleAds() || HandleResults(*game) || HandlePractice(*game) ||
        HandlePause(*game) || HandlePrompt(*game))
        return;
    if (game->IsRunning()) {
        WatchMatch(*game);
        Steer(*game);
        return;
    }
    m_wasRunning = false;
    if (game->IsInGame()) {
        // Between endless passes, before the results of a loss, a resume countdown: the match goes on by
        // itself.
        BotSteps::On(BotSteps::kAutoplay, "wait for the match to go on", 30);
        return;
    }
    if (m_fingerDown) ReleaseFinger();
    if (!playFromMenu) {
        BotSteps::Off(BotSteps::kAutoplay);  // the match director waits for the menu
        return;
    }
    if (!m_piloting) {
        pilot.Begin();
        m_piloting = true;
    }
    if (pilot.Step([this](Button* button) { return TapButton(button); })) {
        playFromMenu = false;
        m_piloting = false;
        BotSteps::Off(BotSteps::kAutoplay);
    }
}

void AutoPlayer::WatchMatch(Game& game) {
    // A pass lasts its song and the reward column after it; the margin covers a revive and the rewards.
    const ClipPtr& clip = game.Source() ? game.Source()->m_audioSource.Clip() : ClipPtr{};
    const double song = clip ? clip->Length() : 0.0;
    // Named every frame: built in storage kept from frame to frame, so a steady frame does not allocate.
    std::string& name = m_stepName;
    name.clear();
    name.append("play ").append(game.m_currentSong.key).append(" in ").append(ModeName(game.mode));
    name.append(" (pass ").append(std::to_string(game.Stats().endlessPasses + 1)).append(")");
    if (game.IsPractice()) name.append(" practice loop ").append(std::to_string(game.PracticeLoops() + 1));
    BotSteps::On(BotSteps::kAutoplay, name, song + 90);
}

bool AutoPlayer::HandleRatingPrompt() {
    RateUs* rate = RateUs::GetInstance();
    if (!rate || !rate->IsShown()) return false;
    // It covers whatever is under it; "later" keeps it coming, as a passing player would.
    BotSteps::On(BotSteps::kAutoplay, "answer the rating prompt with LATER", 15);
    if (m_fingerDown) {
        ReleaseFinger();
        return true;
    }
    const CanvasGroup* group = rate->m_canvasGroup;
    if (group && group->Interactable() && group->BlocksRaycasts() && group->Alpha() > 0.99f)
        TapButton(rate->m_laterButton);
    return true;
}

bool AutoPlayer::HandleAds() {
    if (!AdsService::IsShowing()) return false;
    BotSteps::On(BotSteps::kAutoplay, "watch the advertisement", 120);
    // The overlay takes every press: lift the finger, watch videos to the end, close interstitials as soon
    // as their close control is there.
    if (m_fingerDown) {
        ReleaseFinger();
        return true;
    }
    if (AdsService::ShowingKind() != AdsOverlayKind::Interstitial || m_cooldown > 0) return true;
    if (const auto close = AdsService::ControlRect()) {
        ScriptedInput::Tap({close->x + close->w / 2, close->y + close->h / 2});
        m_cooldown = 3;
    }
    return true;
}

bool AutoPlayer::HandleResults(Game&) {
    GunFinish* finish = UIHandler::Active() ? UIHandler::I().GetUI<GunFinish>() : nullptr;
    if (!finish || !Shown(finish->m_content)) {
        m_acceptedRevive = false;
        return false;
    }
    if (m_fingerDown) {
        ReleaseFinger();
        return true;
    }
    if (Shown(finish->m_waitingContent)) {
        BotSteps::On(BotSteps::kAutoplay, revive ? "accept the revive offer" : "decline the revive offer",
                     30);
        if (revive && !m_acceptedRevive) {
            if (TapButton(finish->m_buttonContinue)) m_acceptedRevive = true;
        } else if (!revive && Shown(finish->m_buttonNoThanks)) {
            TapButton(finish->m_buttonNoThanks);
        }
        return true;
    }
    BotSteps::On(BotSteps::kAutoplay, "claim on the results screen", 60);
    if (Shown(finish->m_doneContent) && !finish->IsClaiming()) {
        // The first get-now shown claims; home only when it is all there is. A full gift box offers the
        // small get-now a moment after the more-points button, so the bot waits for it.
        if (Shown(finish->m_buttonGetNowLarge)) {
            TapButton(finish->m_buttonGetNowLarge);
        } else if (Shown(finish->m_buttonGetNowMini)) {
            TapButton(finish->m_buttonGetNowMini);
        } else if (Shown(finish->m_buttonHome) && !Shown(finish->m_buttonAdsForMorePoint)) {
            TapButton(finish->m_buttonHome);
        }
    }
    return true;
}

bool AutoPlayer::HandlePrompt(Game&) {
    GunMainGame* hud = UI::Active() ? UI::I().mainGame : nullptr;
    if (!hud || !Shown(hud->m_contentTouchToStart)) return false;
    const TouchToStartType type = hud->TouchType();
    if (type != TouchToStartType::FromBegining && type != TouchToStartType::FromTime &&
        type != TouchToStartType::Tutorial)
        return false;
    BotSteps::On(BotSteps::kAutoplay, "press the start prompt", 15);
    TapButton(hud->m_touchButton);
    return true;
}

bool AutoPlayer::HandlePractice(Game& game) {
    GunMainGame* hud = UI::Active() ? UI::I().mainGame : nullptr;
    if (!practice || !hud || !hud->m_practicePanel) return false;
    if (game.IsPractice()) m_practised = true;
    PracticePanel& panel = *hud->m_practicePanel;
    if (panel.IsOpen()) {
        BotSteps::On(BotSteps::kAutoplay, "start practice on its set-up", 15);
        if (m_fingerDown) {
            ReleaseFinger();
            return true;
        }
        // The ends are set as a drag would leave them; the rate through its buttons' steps.
        panel.SetSection(practice->from, practice->to);
        if (panel.Percent() > practice->percent) {
            TapButton(panel.m_slowerButton);
        } else if (panel.Percent() < practice->percent) {
            TapButton(panel.m_fasterButton);
        } else {
            TapButton(panel.m_startButton);
        }
        return true;
    }
    const bool goIn = !m_practised && game.State() == Game::MatchState::Running && game.CanPractice();
    const bool goOut = game.IsPractice() && game.PracticeLoops() >= practiceLoops;
    if ((!goIn && !goOut) || Interruption::Away() || hud->IsCountingDown()) return false;
    BotSteps::On(BotSteps::kAutoplay,
                 goIn ? "go into practice from the pause panel" : "leave practice by END", 15);
    if (m_fingerDown) {
        ReleaseFinger();
        return true;
    }
    if (hud->m_pause && Shown(hud->m_pause->m_panel)) {
        TapButton(goIn ? hud->m_practiceButton : hud->m_endButton);
    } else {
        TapButton(hud->m_pauseButton);
    }
    return true;
}

bool AutoPlayer::HandlePause(Game& game) {
    GunMainGame* hud = UI::Active() ? UI::I().mainGame : nullptr;
    if (!hud || !hud->IsPaused() || !game.IsRunning()) return false;
    if (hud->IsCountingDown()) {
        BotSteps::On(BotSteps::kAutoplay, "wait for the resume countdown", 15);
        Steer(game);
        return true;
    }
    // Away, the window has the press to let go of, as it would a player's.
    if (Interruption::Away()) {
        BotSteps::On(BotSteps::kAutoplay, "wait for the window to come back", 30);
        return true;
    }
    if (m_fingerDown) {
        ReleaseFinger();
        return true;
    }
    BotSteps::On(BotSteps::kAutoplay, "resume the paused match", 15);
    if (hud->m_pause && Shown(hud->m_pause->m_panel)) {
        TapButton(hud->m_continueButton);
    } else if (hud->TouchType() == TouchToStartType::FromPause && Shown(hud->m_contentTouchToStart)) {
        TapButton(hud->m_touchButton);
    }
    return true;
}

void AutoPlayer::ResetBeats(Game& game) {
    const std::size_t n = game.m_mapLoader ? game.m_mapLoader->ListBeatTime().size() : 0;
    m_beats.assign(n, BeatState::Pending);
}

bool AutoPlayer::TargetX(Game& game, float& target) {
    GunMapLoader* map = game.m_mapLoader;
    if (!map) return false;
    const float gunY = game.GunPosition().y;
    if (game.IsReceivePreReward() || game.IsReceiveReward()) {
        if (!CatchesRewards()) {
            // Beyond the reach of every reward point, which fall within one unit of the centre.
            target = 100;
            return true;
        }
        const PointReward* next = nullptr;
        for (PointReward* point : map->ListPointReward()) {
            if (!point || !point->GetGameObject().ActiveInHierarchy() || !point->m_isCollide) continue;
            const float y = point->GetTransform().Position().y;
            if (y < gunY - point->m_deltaCollisionY) continue;
            if (!next || y < next->GetTransform().Position().y) next = point;
        }
        if (!next) return false;
        target = next->GetTransform().Position().x;
        return true;
    }
    const auto& beats = map->ListBeatTime();
    if (m_beats.size() != beats.size()) ResetBeats(game);
    const double songTime = game.Source() ? game.Source()->m_audioSource.Time() : 0.0;
    const float speed = std::max(map->speed, 0.1f);
    // A beat is out of reach once it is below the band (spawns are up to a frame late: allow two).
    const double bandExit = 0.25 / speed + 2.0 / 60.0;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        const BeatState state = m_beats[i];
        if (state == BeatState::Done) continue;
        if (state == BeatState::Pending && songTime > beats[i].beat.timestamp + bandExit) continue;
        const float x = beats[i].posX;
        switch (LetterFor(static_cast<int>(i))) {
            case 'G':
                target = x + (x > 0 ? -kGreatOffset : kGreatOffset);
                break;
            case 'M':
                target = x + (x > 0 ? -kMissOffset : kMissOffset);
                break;
            default:
                target = x;
                break;
        }
        return true;
    }
    return false;
}

void AutoPlayer::Steer(Game& game) {
    if (!m_wasRunning) {
        // A fresh pass starts from its first beat; a revive carries on where the match stopped.
        if (game.BeatInMatch() == 0) ResetBeats(game);
        m_wasRunning = true;
    }
    if (game.Stats().endlessPasses != m_lastPasses) {
        m_lastPasses = game.Stats().endlessPasses;
        ResetBeats(game);
    }
    const int practiceLoop = game.IsPractice() ? game.PracticeLoops() : -1;
    if (practiceLoop != m_lastPracticeLoop) {
        m_lastPracticeLoop = practiceLoop;
        ResetBeats(game);
    }
    if (m_cooldown > 0) return;
    if (!m_fingerDown) {
        m_finger = GripPoint();
        ScriptedInput::Press(m_finger);
        m_fingerDown = true;
        m_movedLastFrame = true;
        return;
    }
    // A move lands in the gun at the end of the next frame: wait for it before measuring again.
    if (m_movedLastFrame) {
        m_movedLastFrame = false;
        return;
    }
    float target = 0;
    if (!TargetX(game, target) || !game.m_gun || !game.m_gun->GunMovement()) return;
    const GunMovement& movement = *game.m_gun->GunMovement();
    target = std::clamp(target, movement.m_minX, movement.m_maxX);
    const float error = target - game.GunPosition().x;
    const float ppu = PixelsPerUnit();
    const float sensitivity = Profile::Sensitive();
    if (std::abs(error) < 1e-3f || ppu <= 0 || sensitivity <= 0) return;
    float dx = error / sensitivity * ppu;
    GunMainGame* hud = UI::Active() ? UI::I().mainGame : nullptr;
    DragMovement* drag = hud ? hud->dragMovement : nullptr;
    // Until the drag has begun the pointer must travel past the threshold; the overshoot is corrected next.
    if (drag && !drag->m_drag && std::abs(dx) < 12) dx = dx < 0 ? -12.0f : 12.0f;
    const float width = Screen::Size().x;
    const float room = dx > 0 ? width * 0.97f - m_finger.x : m_finger.x - width * 0.03f;
    if (room < 1) {
        // Out of room: lift the finger and take a fresh grip in the middle.
        ReleaseFinger();
        return;
    }
    dx = std::clamp(dx, -room, room);
    const Vec2 next{m_finger.x + dx, m_finger.y};
    ScriptedInput::MoveTo(next);
    m_finger = next;
    m_movedLastFrame = true;
}

}  // namespace bf
