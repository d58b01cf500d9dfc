// SceneLoader: the start-up sequence of the start-up scene. It waits for the remote configuration to finish
// its fetch (successful or not), plays the logo sequence, runs the catalogue download and then, a second of
// real time later, loads the scene "Game". Every step goes on whatever the one before it met — no remote
// values, no catalogue — so the game scene is always reached once the fetch has come back. The singletons
// marked to survive scene changes carry over to it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/tween/Sequence.h"

namespace bf {

class CanvasGroup;
class ListSong;

class SceneLoader : public Component {
  public:
    static constexpr std::string_view kGameScene = "Game";
    // The logo sequence, in seconds: fade in, hold, fade out, pause, then the loading indicator fades in.
    static constexpr float kLogoFadeIn = 0.3f;
    static constexpr float kLogoHold = 1;
    static constexpr float kLogoFadeOut = 0.3f;
    static constexpr float kLogoPause = 0.5f;
    static constexpr float kLoaderFadeIn = 0.3f;
    static constexpr float kLogoSequence =
        kLogoFadeIn + kLogoHold + kLogoFadeOut + kLogoPause + kLoaderFadeIn;
    // Real time between the end of the catalogue step and the scene change.
    static constexpr float kSceneDelay = 1;

    CanvasGroup* m_logoCanvasGroup = nullptr;    // scene: the logo layer
    CanvasGroup* m_loaderCanvasGroup = nullptr;  // scene: the loading indicator layer
    ListSong* m_songs = nullptr;                 // scene: the application's catalogue
    std::string m_nextScene{kGameScene};

    // Where the sequence stands, for the program's diagnostics and tests.
    enum class Stage { WaitingForRemote, Logo, Catalogue, WaitingForScene, SceneRequested };
    Stage CurrentStage() const { return m_stage; }

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    void OnFetchDataCompleted();
    void PlayLogoSequence();
    void OnLogoDone();
    void OnCatalogueLoaded();
    Routine LoadNextScene();

    Subscription m_fetchCompleted;
    Sequence m_logoSq;
    Stage m_stage = Stage::WaitingForRemote;
    // Wall time spent in the designed waits (the logo sequence, the second before the scene change), logged
    // so start-up can be measured without them.
    std::chrono::steady_clock::time_point m_waitStart;
    std::chrono::duration<double> m_waited{0};
};

}  // namespace bf
