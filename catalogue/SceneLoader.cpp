#include "catalogue/SceneLoader.h"

#include <utility>

#include "catalogue/ListSong.h"
#include "catalogue/RemoteConfig.h"
#include "platform/core/Engine.h"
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
    StartRoutine(LoadNextScene());
}

Routine SceneLoader::LoadNextScene() {
    co_await Realtime{kSceneDelay};
    m_stage = Stage::SceneRequested;
    Engine::Current().LoadScene(m_nextScene);
}

}  // namespace bf
