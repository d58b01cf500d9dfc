// The whole game scene for the match controller's tests: the real scene builder on a headless engine stepped
// at 1/60 s (tweens, UI routing, the null audio device), a 1080 x 1920 screen, a fresh preference store with
// the tutorial done unless a test asks otherwise. Songs reach the controller through its loader; presses go
// through scripted input on the real buttons. An aimer puts the gun, every frame, where the test wants it for
// the beat that is due (the tests steer the gun directly; only the bot has to drag).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ListSong.h"
#include "catalogue/RemoteConfig.h"
#include "catalogue/SongLoader.h"
#include "foundation/Profile.h"
#include "foundation/SoundMusic.h"
#include "foundation/UIHandler.h"
#include "match/Game.h"
#include "match/Gun.h"
#include "match/GunBeat.h"
#include "match/GunMapLoader.h"
#include "match/GunMovement.h"
#include "match/PointReward.h"
#include "menus/DisplayAds.h"
#include "menus/ListSongLoader.h"
#include "menus/UI.h"
#include "menus/VidoraAds.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "platform/services/AdsService.h"
#include "platform/services/Vibration.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "scenes/GameScene.h"
#include "screens/GunFinish.h"
#include "screens/GunMainGame.h"
#include "tests/platform/core/EngineFixture.h"
#include "tests/platform/store/TempDataDir.h"

namespace bf::test {

// Notes at the given times; a negative time is a held note at its absolute value.
inline std::vector<Note> Chart(const std::vector<float>& times) {
    std::vector<Note> notes;
    for (float t : times) notes.push_back({std::abs(t), t < 0 ? 0.5f : 0.0f, 1, TypeNote::N});
    return notes;
}

// n notes from `first`, `gap` apart.
inline std::vector<Note> EvenChart(int n, float first = 2.0f, float gap = 0.5f) {
    std::vector<float> times;
    for (int i = 0; i < n; ++i) times.push_back(first + gap * static_cast<float>(i));
    return Chart(times);
}

inline ClipPtr SilentClip(double seconds) {
    const auto samples = static_cast<std::size_t>(seconds * AudioClip::kSampleRate) * AudioClip::kChannels;
    return AudioClip::FromSamples("song", std::vector<std::int16_t>(samples, 0));
}

class GameFixture : public EngineFixture {
  protected:
    // Where the gun goes for beat i: its own x for a perfect hit, 0.42 off for a great, far away for a miss.
    using Aim = std::function<float(int index, const BeatTime& beat, bool holding)>;

    void SetUp() override {
        m_data = std::make_unique<TempDataDir>();
        Screen::SetSize(1080, 1920);
        Screen::SetWindowSize({1080, 1920});
        AudioListener::SetVolume(1.0f);
        AudioSystem::Init(AudioBackend::Null);
        EngineFixture::SetUp();
        UiSystem::Install(GetEngine());
        Input::SetWindowLayout(Screen::WindowSize(), Screen::Size());
        GetEngine().AddHook(FramePhase::Tweens,
                            [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
        GetEngine().AddHook(FramePhase::Audio, [] { AudioSystem::Update(Time::UnscaledDeltaTime()); });
        Random::Seed(7);
        // Interstitial chances under the cadence never come due here (the results screen's own tests cover
        // them), so an interstitial on screen is one the controller forced.
        GetEngine().AddHook(FramePhase::Input, [] {
            if (DisplayAds* ads = DisplayAds::GetInstance()) ads->m_Count = 0;
        });
    }

    void TearDown() override {
        m_subscriptions.clear();
        EngineFixture::TearDown();
        AudioSystem::Shutdown();
        m_data.reset();
        EXPECT_FALSE(GunBeat::onBeatEnter.HasSubscribers()) << "a listener outlived the scene";
        EXPECT_FALSE(GunMainGame::onTouchFromBegining.HasSubscribers());
        EXPECT_FALSE(GunFinish::onReplay.HasSubscribers());
        EXPECT_FALSE(Game::onMatchLeft.HasSubscribers());
    }

    // The scene, with the tutorial recorded as done unless `tutorialPending`.
    void BuildScene(bool tutorialPending = false) {
        Profile::SetTutorial(tutorialPending ? 0 : 1);
        GameScene::Build(Main(), &catalogue);
        DisplayAds::I().m_NumberToShow = kNeverDue;
        game = &Game::I();
        hud = UI::I().mainGame;
        results = UIHandler::I().GetUI<GunFinish>();
        loader = game->songLoader;
        map = game->m_mapLoader;
        m_subscriptions.push_back(GunBeat::onBeatEnter.Subscribe([this](GunBeat& b) { Resolve(b, kDone); }));
        m_subscriptions.push_back(GunBeat::onBeatMiss.Subscribe([this](GunBeat& b) { Resolve(b, kDone); }));
        m_subscriptions.push_back(
            GunBeat::onSpecialBeatEnter.Subscribe([this](GunBeat& b) { Resolve(b, kHolding); }));
    }
    void Start() {
        BuildScene();
        Step(2);  // everything has started and the tutorial check has looked
    }

    // Loads a song through the controller's loader, as mode selection does; the match waits for the press.
    void Load(Mode mode, const std::vector<Note>& notes, const std::string& key = "song") {
        const float last = notes.empty() ? 0 : notes.back().timestamp;
        loader->Provide(key, SilentClip(last + 4), notes);
        game->m_currentSong = Song{key, key, "Artist"};
        game->mode = mode;
        game->StartLoadSong();
        Step(2);
        m_state.assign(map->ListBeatTime().size(), kPending);
    }

    // A press and release on a button's centre through the pointer, and the frames for it to land. As a
    // player would, it first closes an interstitial over the screen and waits while the results screen
    // fades in or out.
    void Tap(Button* button) {
        ASSERT_NE(button, nullptr);
        CloseInterstitial();
        for (int i = 0; i < 30 && (!button->IsInteractable() || ResultsFadingOut()); ++i) Step();
        ASSERT_TRUE(button->GetGameObject().ActiveInHierarchy())
            << button->GetGameObject().Name() << " is hidden";
        auto* rect = button->GetGameObject().GetComponent<RectTransform>();
        ScriptedInput::Tap(rect->ScreenCenter());
        Step(3);
    }
    void PressPrompt() { Tap(hud->m_touchButton); }

    // Steps with the gun aimed for the due beat until `done` holds or the frame budget runs out.
    bool PlayUntil(const Aim& aim, const std::function<bool()>& done, int maxFrames = 4000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            AimNow(aim);
            Step();
        }
        return done();
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 4000) {
        return PlayUntil(nullptr, done, maxFrames);
    }
    // Aims by a pattern over P (perfect), G (great, 0.42 off) and M (miss), as beat i = pattern[i mod n].
    static Aim Pattern(std::string pattern) {
        return [pattern](int i, const BeatTime& beat, bool) {
            const char c = pattern[static_cast<std::size_t>(i) % pattern.size()];
            const float x = beat.posX;
            if (c == 'G') return x + (x > 0 ? -0.42f : 0.42f);
            if (c == 'M') return x + (x > 0 ? -1.5f : 1.5f);
            return x;
        };
    }
    // Plays the whole map by the pattern, until the results screen shows.
    void PlayToResults(const std::string& pattern) {
        ASSERT_TRUE(PlayUntil(Pattern(pattern), [this] { return ResultsShown(); }));
    }

    bool ResultsShown() const { return results && results->IsShown(); }
    bool ResultsFadingOut() const {
        return results && !results->IsShown() && results->m_content->ActiveInHierarchy();
    }
    bool InterstitialShown() const { return AdsService::ShowingKind() == AdsOverlayKind::Interstitial; }
    void CloseInterstitial() {
        if (!InterstitialShown()) return;
        for (int i = 0; i < 200 && !AdsService::ControlRect(); ++i) Step();
        ASSERT_TRUE(AdsService::ControlRect());
        const Rect close = *AdsService::ControlRect();
        ScriptedInput::Tap({close.x + close.w / 2, close.y + close.h / 2});
        Step(2);
        ASSERT_FALSE(AdsService::IsShowing());
    }
    double SongTime() const { return SoundMusic::I().m_audioSource.Time(); }
    void SetGunX(float x) {
        if (GunMovement* movement = game->m_gun->GunMovement()) movement->SetPositionX({x, 0, 0});
    }
    GunFinish& Finish() const { return *results; }

    ListSong catalogue;  // what the song list shows; filled before the scene is built
    Game* game = nullptr;
    GunMainGame* hud = nullptr;
    GunFinish* results = nullptr;
    SongLoader* loader = nullptr;
    GunMapLoader* map = nullptr;
    bool catchRewards = true;

    // Forgets which beats were dealt with (a replay plays the same map again).
    void ResetAim() { m_state.assign(map->ListBeatTime().size(), kPending); }

  private:
    static constexpr char kPending = 0, kHolding = 1, kDone = 2;
    static constexpr int kNeverDue = 1000;

    void Resolve(GunBeat& beat, char state) {
        const int i = beat.IndexInMap();
        if (i >= 0 && i < static_cast<int>(m_state.size())) m_state[static_cast<std::size_t>(i)] = state;
    }

    // The gun under the first beat that is still to be dealt with; in the reward phase under the next point
    // to fall, or out of reach of them all.
    void AimNow(const Aim& aim) {
        if (!aim || !game->IsRunning()) return;
        if (game->IsReceivePreReward() || game->IsReceiveReward()) {
            SetGunX(catchRewards ? NextRewardX() : 2.5f);
            return;
        }
        const auto& beats = map->ListBeatTime();
        // A new pass, or a new practice loop, plays the map from its first beat again.
        const int pass = game->Stats().endlessPasses + game->PracticeLoops();
        if (m_state.size() != beats.size() || pass != m_passes) {
            m_state.assign(beats.size(), kPending);
            m_passes = pass;
        }
        const double t = SongTime();
        const double bandExit = 0.25 / map->speed + 2.0 / 60.0;
        for (std::size_t i = 0; i < beats.size(); ++i) {
            if (m_state[i] == kDone) continue;
            if (m_state[i] == kPending && t > beats[i].beat.timestamp + bandExit) continue;
            SetGunX(aim(static_cast<int>(i), beats[i], m_state[i] == kHolding));
            return;
        }
    }
    float NextRewardX() const {
        const float gunY = game->GunPosition().y;
        const PointReward* next = nullptr;
        for (PointReward* p : map->ListPointReward()) {
            if (!p || !p->GetGameObject().ActiveInHierarchy() || !p->m_isCollide) continue;
            const float y = p->GetTransform().Position().y;
            if (y >= gunY - 0.2f && (!next || y < next->GetTransform().Position().y)) next = p;
        }
        return next ? next->GetTransform().Position().x : game->GunPosition().x;
    }

    std::unique_ptr<TempDataDir> m_data;
    std::vector<Subscription> m_subscriptions;
    std::vector<char> m_state;
    int m_passes = 0;
};

}  // namespace bf::test
