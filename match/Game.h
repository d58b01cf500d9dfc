// Game: the match controller. It runs a match from the moment a song's audio and chart are loaded until the
// player is back in the menu: the per-mode settings, the match state (one MatchState), points, combo, stars
// and health, the flow between the in-match HUD and the results screen, the feedback effects and vibrations,
// and the tutorial run. It drives the beat map builder, the gun, the HUD (MatchHud) and the results
// (MatchResults) every frame, and hears the beats, the reward points and the screens through their events.
// What it needs of the menus and the advertising it asks for by its own events, which the scene routes.
//
// Public fields are the ones the scene wires (declared once in DeclareWiring, then trusted) and the ones the
// song list, mode selection, shop and beat map builder set as their flows name (m_currentSong, mode, gun,
// tile, notes); the match's own numbers and state are private and read through the properties. The
// definitions are split by concern: Game.cpp (match flow), Game.Scoring.cpp (hits, misses, health, revive),
// Game.Feedback.cpp (effects, vibrations, colour points), Game.Tutorial.cpp (tutorial run).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Song.h"
#include "chart/Note.h"
#include "foundation/Mode.h"
#include "foundation/Singleton.h"
#include "foundation/TypeShowAds.h"
#include "match/MatchReport.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Event.h"
#include "platform/core/Interruption.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace bf {

class AutomaticGunScriptKestrel;
class Gun;
class GunBeat;
class GunBG;
class GunMapLoader;
class MatchHud;
class MatchResults;
class PointReward;
struct ShopGunItem;
struct ShopTileItem;
class SongLoader;
class SoundMusic;
class Tutorial;

class Game : public Singleton<Game> {
  public:
    static constexpr std::string_view kClassName = "Game";

    // ---- scoring constants
    static constexpr float kPerfectDistance = 0.35f;
    // With the wider-Perfect assist on.
    static constexpr float kAssistPerfectDistance = 0.5f;
    static constexpr int kGreatPointsNormal = 1;
    static constexpr int kGreatPointsHeld = 3;

    // ---- developer switches and test content (off in normal play)
    bool isTestingTutorial = false;
    bool isTestEndlessMode = false;
    bool isTesting = false;
    ClipPtr clipTesting;
    std::string textAsset;  // a chart document
    bool isunlockAll = false;

    // ---- the song being played
    Song m_currentSong;
    Mode mode = Mode::Normal;
    ClipPtr m_clip;
    SongLoader* songLoader = nullptr;  // scene
    std::vector<Note> notes;           // kept for replays and endless loops
    ShopGunItem* gun = nullptr;        // the chosen gun skin (set by the shop)
    ShopTileItem* tile = nullptr;      // the chosen tile: icon is the beat sprite, effect the hit effect

    // ---- match state
    // Where the match is, in the order a song goes through them. Running, Ending and both reward phases all
    // play the song; Stopped is any end (finished, lost, ended) until a revive runs again or a reset.
    enum class MatchState {
        Menu,       // no match set up
        Ready,      // set up (or between endless passes): the song waits
        Running,    // the song plays and the beats fall
        Ending,     // the last beat was dealt with; the pre-reward starts next frame
        PreReward,  // the marker falls to the gun line
        Reward,     // the reward points fall
        Stopped,
    };
    MatchState State() const { return m_state; }
    // For a field driven without the match flow (the beat, reward and map tests).
    void SetState(MatchState state) { m_state = state; }
    // The song has looped once in an endless match: stars and progress are over. Not a phase: a lost endless
    // match that is revived goes on looping.
    bool IsEndless() const { return m_isEndless; }

    // ---- scene references
    GunMapLoader* m_mapLoader = nullptr;
    bf::Gun* m_gun = nullptr;
    bf::GunBG* m_bg = nullptr;
    Tutorial* m_tutorial = nullptr;
    AutomaticGunScriptKestrel* m_handGun = nullptr;

    // ---- numbers of the match
    float m_timeBetween = 0.6f;
    float m_beatColor = 0;                // the hue shift new beats take; the colour points move it
    MatchHud* m_gunMainGame = nullptr;    // scene: the in-match HUD
    MatchResults* m_gunFinish = nullptr;  // scene: the results screen

    // Raised after a revive: every beat that has passed the gun line removes itself.
    static inline Event<> onRemoveAllMissedBeat;

    // ---- what the match did, for the command line's report and tests
    enum class Outcome { None, Finished, Lost, Ended };
    struct MatchStats {
        int perfect = 0;
        int great = 0;
        int miss = 0;
        int maxCombo = 0;
        int coins = 0;               // reward points caught
        int endlessPasses = 0;       // times the song started over
        bool assisted = false;       // the wider Perfect was on at the start or at some hit
        int interruptions = 0;       // times the match stopped because the player's attention went away
        std::vector<MatchHit> hits;  // every catch, a held beat's at the start of its hold
    };
    Outcome GetOutcome() const { return m_outcome; }
    const MatchStats& Stats() const { return m_stats; }
    // An assisted match shows its result but never stores stars, completion or a best score.
    bool IsAssisted() const { return m_stats.assisted; }
    // Raised when the player leaves the results of a match (to the menu or to a replay), before the reset.
    static inline Event<Game&> onMatchLeft;
    // Raised as a match is set up, before its map is built from the loaded notes.
    static inline Event<Game&> onMatchStarting;

    // ---- what the match asks of the menus and the advertising; the scene routes each to its screen
    // A match or the tutorial run takes the screen: the song list and the menu HUD step aside.
    static inline Event<> onHideMenus;
    // Every reset, after the chosen gun (gun) is in place.
    static inline Event<Game&> onReset;
    // The match is over and reset: the menus come back.
    static inline Event<Game&> onBackToMenu;
    // Back in the menu after a match's results: the moment to ask for a rating.
    static inline Event<bool> onShowRate;  // true when the match left was cleared
    // A rewarded video for this purpose; its outcome comes back through OnAdsGameOverSucess / ...Fail.
    static inline Event<TypeShowAds> onAskVideo;
    // An interstitial whatever the cadence says.
    static inline Event<> onForceShowAd;

    // ---- read-only properties
    bf::Gun* Gun() const { return m_gun; }
    bf::Gun* GunTarget() const { return m_gun; }
    bool IsRunning() const {
        return m_state == MatchState::Running || m_state == MatchState::Ending || IsReceivePreReward() ||
               IsReceiveReward();
    }
    bool IsInGame() const { return m_state != MatchState::Menu; }
    bool IsDone() const { return m_state == MatchState::Stopped; }
    int BeatInMatch() const { return m_beatInMatch; }
    int Combo() const { return m_combo; }
    bool IsImmortal() const { return m_isImmortal; }
    float CurrentTime() const { return m_currentTime; }  // where a lost match stopped the song
    SoundMusic* Source() const { return m_source; }
    int HealthInMatch() const { return m_healthInMatch; }
    int PointInMatch() const { return m_pointInMatch; }
    int StarInMatch() const { return m_starInMatch; }
    bf::GunBG* GunBG() const { return m_bg; }
    MatchHud* MainGame() const { return m_gunMainGame; }
    float BeatColor() const { return m_beatColor; }
    // World position of the player's gun (the origin when the scene has none).
    Vec3 GunPosition() const;
    // ---- read and write
    // Setting a phase enters it; clearing it, while in it, goes back to running.
    bool IsReceiveReward() const { return m_state == MatchState::Reward; }
    void SetIsReceiveReward(bool value) { SetPhase(MatchState::Reward, value); }
    bool IsReceivePreReward() const { return m_state == MatchState::PreReward; }
    void SetIsReceivePreReward(bool value) { SetPhase(MatchState::PreReward, value); }

    // ---- match flow (Game.cpp)
    void StartLoadSong();
    void OnSongLoaded(ClipPtr clip, std::vector<Note> loaded);
    void StartGame();
    void ResetAll();
    void OnTouchToStart();
    void PlayEndless();
    void OnStop();
    void OnCaculatePointAndStart();
    void OnEnd();
    void OnReplay();
    void OnBackToMainMenu();
    // The pre-match screen left before the first press: back to the song list, no match and no advertisement.
    void OnLeaveBeforeStart();
    void OnClaimPointAndBackToMenu();
    void OnPointRewardEnter(PointReward& point);
    void OnPointRewardMissed(PointReward& point);
    // Developer control: erases every persisted preference.
    void ClearCache();

    // ---- hits, misses, health and revive (Game.Scoring.cpp)
    void OnBeatEnter(GunBeat& beat);
    void OnBeatMiss(GunBeat& beat);
    void OnSpecialBeatEnter(GunBeat& beat);
    void OnSpecialBeatExit();
    void HandleStar(GunBeat& beat);
    void UpdateGameSlider();
    void OnContinue();
    void OnAdsGameOverSucess();
    void OnAdsGameOverFail();
    void OnTouchToRevive();
    void OnShowAdsForMoreMoney();

    // ---- interruptions (Game.cpp)
    // How far back the song starts again after an interruption.
    static constexpr double kResumeRewind = 2.0;
    // The match in play stops at once behind the pause panel.
    void OnInterrupted(Interruption::Cause cause);
    // The player resumes an interrupted match: the song goes back kResumeRewind seconds (still paused, the
    // countdown runs first). Beats already judged stay judged; the others fall again from where they were.
    void OnResumeAfterInterruption();

    // ---- practice (Game.Practice.cpp)
    // A section A-B of the song looped from the pause panel, at a rate, each loop from kPracticeLeadIn
    // before A. The match it was entered from is given up, and nothing of practice is kept: no points,
    // coins, stars, best score or completion, no results, no advertisement or rating prompt. A miss costs a
    // heart as feedback but a loop never ends by losing, and every loop starts with full hearts.
    struct PracticeSection {
        double from = 0;    // A, song seconds
        double to = 0;      // B
        int percent = 100;  // playback rate
    };
    struct PracticeLoop {
        int loop = 0;  // 1 for the first
        int beats = 0;
        int perfect = 0;
        int great = 0;
        int miss = 0;
        int maxCombo = 0;
        double endedAt = 0;  // the song time at which it went back to the lead-in
    };
    static constexpr double kPracticeLeadIn = 2.0;
    static constexpr double kPracticeMinLength = 1.0;
    static constexpr double kPracticeMaxLength = 30.0;
    static constexpr double kPracticeDefaultLength = 8.0;
    static constexpr int kPracticeRateStep = 5;  // percent
    // Music kept past B, so the beats due just before it are judged before the loop starts over.
    static constexpr double kPracticeTail = 1.0;
    // A loop has ended, with what it judged.
    static inline Event<Game&, const PracticeLoop&> onPracticeLoop;
    // The player leaves practice for the song list.
    static inline Event<Game&> onPracticeLeft;
    // A match in play (or waiting for its first press) of a song long enough for a section.
    bool CanPractice() const;
    // The section offered first: kPracticeDefaultLength around `songTime`, at full rate.
    PracticeSection DefaultPractice(double songTime) const;
    // The section fitted to the song: A inside it, B after A by the minimum to the maximum length, the rate
    // snapped to a step in 50..100 %.
    PracticeSection FitPractice(PracticeSection section) const { return FitSection(section, SongLength()); }
    // The same for a song of `songLength` seconds; a section moved inside the song keeps its length.
    static PracticeSection FitSection(PracticeSection section, double songLength);
    // Starts looping the section, or starts over with a new one; false (nothing changes) when practice
    // is not possible now.
    bool StartPractice(PracticeSection section);
    void LeavePractice();
    bool IsPractice() const { return m_practice.has_value(); }
    const std::optional<PracticeSection>& Practice() const { return m_practice; }
    int PracticeLoops() const { return m_practiceLoops; }  // loops finished
    double SongLength() const;
    // The music's song time now.
    double SongTime() const;

    // ---- feedback (Game.Feedback.cpp)
    void EnableEffectSpecial(Vec2 position, float time);
    void EnableEffectBeatCollision(Vec2 position);
    void EnableEffectBrokenGlass(Vec2 position);
    void EnableEffectGetCoin(Vec2 position);
    void VibrateNormal();
    void VibrateLoop();
    void VibratePattern();
    void VibrateHardcore();
    void CancelVibrate();
    void DetectChangeColor();

    // ---- tutorial run (Game.Tutorial.cpp)
    Routine CheckTutorial();
    void StartTutorial();
    void OnTouchTutorial();
    // Profile.Tutorial is 0, the developer switch is on, or the player asked for the tutorial again (from
    // the settings or the retry on its results).
    bool IsTutorialRun() const;
    // The built-in song set up again as the tutorial run, whatever the counter says. False (and nothing
    // changes) during a match or without the tutorial's song and chart.
    bool ReplayTutorial();
    // The tutorial run's hearts ran out: it still plays to the end, but its results offer a retry.
    bool TutorialFailed() const { return m_tutorialFailed; }
    // Seconds a coaching line stays up in the tutorial run.
    static constexpr float kCoachingSeconds = 3.5f;

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnSingletonDestroy() override;
    void OnStart() override;
    void OnUpdate() override;

  public:
    // The song time that places the beats of this frame, one value for the whole frame: the music's time
    // while it plays, held while it is paused, and carried on by frame time once the song has run out (or
    // wrapped) before the last beats have left, so a falling beat never jumps back up.
    double BeatClock();

  private:
    // The last beat of the map was dealt with without ending the match.
    void OnLastBeatDone();
    // The song starts (or resumes) its pass; a map without beats goes straight to its ending.
    void Run();
    void LoseMatch(GunBeat& beat);
    void RecordHit(GunBeat& beat);
    void ApplyModeSettings();
    void BuildMap();
    void HideMenus();
    void PlaceGunAtIcon();
    void SetBeatHolderActive(bool active);
    void SetHandGunShown(bool shown);
    void FinishAfterReward();
    void ShowFinishAfterReward();
    void ReloadEndlessPass();
    void RestartEndlessPass();
    void ReportLeaving();
    void ReturnToMenu();
    bool IsLastBeat(const GunBeat& beat) const;
    bool IsLastRewardPoint(const PointReward& point) const;
    int BeatIndex(const GunBeat& beat) const;
    int BeatCount() const;
    bool BehavesEndless() const;
    void SubscribeMatchEvents();
    void BuildMap(const std::vector<Note>& chart);
    void BeginPracticeLoop();
    // Every running frame of practice: past B with every beat judged, the loop starts over.
    void CheckPracticeLoop();
    void EndPracticeLoop(double endedAt);
    static std::vector<Note> ReadChart(std::string_view text);
    // Drops the notes the audio never reaches, with a log line: the song would end and leave them unplayed.
    static void DropNotesPastAudio(std::vector<Note>& notes, const AudioClip& clip, const std::string& song);

    void SetPhase(MatchState phase, bool on) {
        if (on) {
            m_state = phase;
        } else if (m_state == phase) {
            m_state = MatchState::Running;
        }
    }

    MatchState m_state = MatchState::Menu;
    bool m_isEndless = false;
    float m_currentTime = 0;
    SoundMusic* m_source = nullptr;  // taken at start
    int m_pointInMatch = 0;
    int m_beatInMatch = 0;
    int m_healthInMatch = 0;
    int m_starInMatch = 0;
    int m_healthBasedOnMode = 0;
    bool m_isImmortal = false;
    float m_time = 0;
    float m_timeImmortal = 3;
    int m_combo = 0;
    Outcome m_outcome = Outcome::None;
    MatchStats m_stats;
    double m_resumeFrom = -1;       // where an interrupted song starts again; negative when none is pending
    int m_passSerial = 0;           // advanced by every reset: endless restarts check it
    bool m_tutorialAgain = false;   // a tutorial run asked for after the tutorial was done
    bool m_tutorialFailed = false;  // hearts ran out in this tutorial run
    unsigned m_coached = 0;         // the beat kinds already explained in this tutorial run
    int m_coachedUpTo = 0;          // beats of the map looked at for coaching so far
    void CoachNewBeats();
    std::optional<PracticeSection> m_practice;
    ClipPtr m_practiceClip;             // the section and its lead-in at the rate
    std::vector<Note> m_practiceNotes;  // the chart's notes inside the section
    int m_practiceLoops = 0;
    double m_beatClock = 0;
    std::int64_t m_beatClockFrame = -1;
    bool m_beatClockFresh = true;  // a new map: the next reading is taken as it is, even if earlier
    Subscription m_songLoadedSubscription;
    std::vector<Subscription> m_subscriptions;  // made once at start, kept for the component's life
};

}  // namespace bf
