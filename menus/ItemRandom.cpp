#include "menus/ItemRandom.h"

#include "foundation/SoundFx.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"

namespace bf {

namespace {
constexpr float kFade = 0.2f;
constexpr float kPopFrom = 2;
constexpr float kPopSeconds = 0.3f;
}  // namespace

void ItemRandom::OnCreate() {
    SetAcceptsInput(false);
    if (m_canvasGroup) m_canvasGroup->SetAlpha(0);
}

void ItemRandom::OnStart() {
    if (m_buttonOk) m_ok = m_buttonOk->onClick.Subscribe([this] { Hide(); });
}

void ItemRandom::SetAcceptsInput(bool accepts) {
    if (!m_canvasGroup) return;
    m_canvasGroup->SetInteractable(accepts);
    m_canvasGroup->SetBlocksRaycasts(accepts);
}

void ItemRandom::Play(const ClipPtr& clip) {
    if (SoundFx* fx = SoundFx::GetInstance()) fx->PlayOneShot(clip, 0, false);
}

const Sprite& ItemRandom::Shown() const {
    static const Sprite none;
    return m_iconRandom ? m_iconRandom->GetSprite() : none;
}

// ---- screen

void ItemRandom::Show() {
    GetTransform().SetAsLastSibling();
    if (m_blurBg) m_blurBg->GetGameObject().SetActive(true);
    m_sequence.Kill();
    Sequence sequence = Sequence::Create();
    if (m_content) sequence.Append(ScaleTo(m_content->GetTransform(), 0.5f, 0));
    if (m_canvasGroup) sequence.Append(FadeTo(*m_canvasGroup, 1, kFade));
    if (m_content) sequence.Join(ScaleTo(m_content->GetTransform(), 1, kFade));
    if (m_blurBg) sequence.Join(FadeTo(*m_blurBg, 0.9f, kFade));
    sequence.SetLink(*this).OnComplete([this] { SetAcceptsInput(true); });
    m_sequence = sequence;
}

void ItemRandom::Hide() {
    if (m_hiding) return;  // one confirmation closes it, however many presses arrive
    m_hiding = true;
    m_sequence.Kill();
    SetAcceptsInput(false);
    Sequence sequence = Sequence::Create();
    if (m_canvasGroup) sequence.Append(FadeTo(*m_canvasGroup, 0, kFade));
    if (m_content) sequence.Join(ScaleTo(m_content->GetTransform(), 1.3f, kFade));
    if (m_blurBg) sequence.Join(FadeTo(*m_blurBg, 0, kFade));
    sequence.SetLink(*this).OnComplete([this] {
        if (m_blurBg) m_blurBg->GetGameObject().SetActive(false);
        if (auto closed = std::move(onClosed)) closed();
        Tween::DelayedCall(kDestroyDelay, [this] { Destroy(GetGameObject()); }).SetLink(*this);
    });
    m_sequence = sequence;
}

// ---- reveal

void ItemRandom::ShowPicture(const Sprite& sprite) {
    if (!m_iconRandom) return;
    m_iconRandom->SetSprite(sprite);
    m_iconRandom->SetNativeSize();
}

void ItemRandom::Random(std::vector<Sprite> listRamdom, Sprite resultRandom) {
    if (m_btnOk) m_btnOk->SetActive(false);
    m_listRamdom = std::move(listRamdom);
    m_resultRandom = std::move(resultRandom);
    m_elapsed = 0;
    m_steps = 0;
    m_wheel = 0;
    m_resultShown = false;
    m_effectSpawned = false;
    if (m_listRamdom.size() != 1) {
        m_turning = true;
        m_nextStep = 0;
        return;
    }
    m_turning = false;
    ShowResult();
    SpawnEffect();
    Tween::DelayedCall(
        kSingleSoundDelay, [this] { Play(m_resultRandomsfx); }, true)
        .SetLink(*this);
}

void ItemRandom::OnUpdate() {
    if (!m_turning) return;
    m_elapsed += Time::UnscaledDeltaTime();
    if (!m_effectSpawned && m_elapsed >= kEffectAt) SpawnEffect();
    if (m_elapsed >= kResultAt) {
        m_turning = false;
        ShowResult();
        Play(m_resultRandomsfx);
        return;
    }
    // The first step shows at once; each later one 0.2 s after the one before.
    while (m_elapsed >= m_nextStep) {
        if (m_wheel >= m_listRamdom.size()) m_wheel = 0;
        if (!m_listRamdom.empty()) ShowPicture(m_listRamdom[m_wheel]);
        Play(m_drawsfx);
        ++m_wheel;
        ++m_steps;
        m_nextStep += kStepSeconds;
    }
}

void ItemRandom::ShowResult() {
    ShowPicture(m_resultRandom);
    m_resultShown = true;
    if (m_iconRandom) {
        Transform& t = m_iconRandom->GetTransform();
        ScaleTo(t, kPopFrom, kPopSeconds).From();
    }
    if (m_btnOk) m_btnOk->SetActive(true);
}

void ItemRandom::SpawnEffect() {
    m_effectSpawned = true;
    if (!m_unlockfxPrefab || !m_iconRandom) return;
    Ref<GameObject> effect(Instantiate(m_unlockfxPrefab, &m_iconRandom->GetTransform()));
    Tween::DelayedCall(
        kEffectSeconds,
        [effect] {
            if (GameObject* e = effect.Get()) Destroy(*e);
        },
        true);
}

}  // namespace bf
