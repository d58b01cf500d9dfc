#include "catalogue/SceneLoader.h"

#include <string>
#include <utility>

#include "catalogue/ListSong.h"
#include "catalogue/RemoteConfig.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTweens.h"

namespace bf {

namespace {
// A fade of the layer, or the same time of nothing when the scene has no such layer, so the timing never
// depends on the art.
void AppendFade(Sequence& sequence, CanvasGroup* group, float alpha, float duration, bool linear = false) {
    if (!group) {
        sequence.AppendInterval(duration);
        return;
    }
    Tween fade = FadeTo(*group, alpha, duration);
    if (linear) fade.SetEase(Ease::Linear);
    sequence.Append(fade);
}
}  // namespace

void SceneLoader::OnCreate() {
    m_fetchCompleted = RemoteConfig::I().onFetchDataCompleted.Subscribe([this] { OnFetchDataCompleted(); });
}

void SceneLoader::OnDestroy() {
    // Dropping the subscription is safe even when the remote configuration went first.
    m_fetchCompleted.Reset();
    m_logoSq.Kill();
}

void SceneLoader::OnFetchDataCompleted() {
    // One fetch drives start-up; a later one must not replay the logo or load the game twice.
    if (m_stage != Stage::WaitingForRemote) return;
    m_stage = Stage::Logo;
    PlayLogoSequence();
}

void SceneLoader::PlayLogoSequence() {
    m_waitStart = std::chrono::steady_clock::now();
    m_logoSq = Sequence::Create();
    AppendFade(m_logoSq, m_logoCanvasGroup, 1, kLogoFadeIn);
    m_logoSq.AppendInterval(kLogoHold);
    AppendFade(m_logoSq, m_logoCanvasGroup, 0, kLogoFadeOut, true);
    m_logoSq.AppendInterval(kLogoPause);
    AppendFade(m_logoSq, m_loaderCanvasGroup, 1, kLoaderFadeIn);
    Ref<SceneLoader> self(*this);
    m_logoSq.OnComplete([self] {
        SceneLoader* loader = self.Get();
        if (loader && !loader->IsPendingDestroy()) loader->OnLogoDone();
    });
}

void SceneLoader::OnLogoDone() {
    m_waited += std::chrono::steady_clock::now() - m_waitStart;
    m_stage = Stage::Catalogue;
    if (!m_songs) {
        OnCatalogueLoaded();
        return;
    }
    // The routine belongs to this component, so the callback never outlives it.
    StartRoutine(m_songs->IELoader([this] { OnCatalogueLoaded(); }));
}

void SceneLoader::OnCatalogueLoaded() {
    m_stage = Stage::WaitingForScene;
    m_waitStart = std::chrono::steady_clock::now();
    StartRoutine(LoadNextScene());
}

Routine SceneLoader::LoadNextScene() {
    co_await Realtime{kSceneDelay};
    m_waited += std::chrono::steady_clock::now() - m_waitStart;
    Log::Info("Start-up spent " + std::to_string(m_waited.count()) +
              " s in the logo sequence and the wait before the Game scene");
    m_stage = Stage::SceneRequested;
    Engine::Current().LoadScene(m_nextScene);
}

}  // namespace bf
