/*
 * Plays the reveal of a random unlock. Random stores the candidates and the winner, then either
 * starts the wheel, which OnUpdate turns on unscaled time, or settles at once when there is a
 * single candidate. Both paths end in ShowResult, which brings back the OK button that Random hid.
 * OK leads to Hide, which closes the panel, reports through onClosed and then destroys the object,
 * so an instance serves one reveal.
 */
#include "menus/ItemRandom.h"

#include "platform/ui/Text.h"

#include "foundation/ScreenPop.h"
#include "foundation/SoundFx.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Wiring.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"

namespace bf {

namespace {
constexpr float kPopFrom = 2;
constexpr float kPopSeconds = 0.3f;
}  // namespace

void ItemRandom::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_iconRandom", m_iconRandom)
        .Require("m_content", m_content)
        .Require("m_canvasGroup", m_canvasGroup)
        .Require("m_blurBg", m_blurBg)
        .Require("m_btnOk", m_btnOk)
        .Require("m_buttonOk", m_buttonOk);
}

void ItemRandom::OnCreate() {
    RequireWiring();
    SetAcceptsInput(false);
    m_canvasGroup->SetAlpha(0);
}

void ItemRandom::OnStart() {
    m_ok = m_buttonOk->onClick.Subscribe([this] { Hide(); });
}

void ItemRandom::SetAcceptsInput(bool accepts) {
    screenpop::SetAcceptsInput(*m_canvasGroup, accepts);
}

void ItemRandom::Play(const ClipPtr& clip) {
    if (SoundFx* fx = SoundFx::GetInstance()) fx->PlayOneShot(clip, 0, false);
}

const Sprite& ItemRandom::Shown() const {
    return m_iconRandom->GetSprite();
}

// ---- screen

void ItemRandom::Show() {
    GetTransform().SetAsLastSibling();
    m_blurBg->GetGameObject().SetActive(true);
    m_sequence.Kill();
    m_sequence = screenpop::Open(*this, m_content->GetTransform(), *m_canvasGroup, m_blurBg, 0.9f);
}

void ItemRandom::Hide() {
    if (m_hiding) return;  // one confirmation closes it, however many presses arrive
    m_hiding = true;
    m_sequence.Kill();
    SetAcceptsInput(false);
    m_sequence = screenpop::Close(*this, m_content->GetTransform(), *m_canvasGroup, m_blurBg, [this] {
        m_blurBg->GetGameObject().SetActive(false);
        // Moved into a local first, so the callback runs once and stays alive even if it replaces
        // onClosed. The object is destroyed only after it returns.
        if (auto closed = std::move(onClosed)) closed();
        Tween::DelayedCall(kDestroyDelay, [this] { Destroy(GetGameObject()); }).SetLink(*this);
    });
}

// ---- reveal

void ItemRandom::ShowPicture(const Sprite& sprite) {
    m_iconRandom->SetSprite(sprite);
    m_iconRandom->SetNativeSize();
}

void ItemRandom::Random(std::vector<Sprite> listRamdom, Sprite resultRandom) {
    // No OK until the result shows, so the button can't close a reveal still turning.
    m_btnOk->SetActive(false);
    m_listRamdom = std::move(listRamdom);
    m_resultRandom = std::move(resultRandom);
    m_elapsed = 0;
    m_steps = 0;
    m_wheel = 0;
    m_resultShown = false;
    m_effectSpawned = false;
    // Nothing is won until the wheel stops: the title waits for it.
    if (m_title) m_title->SetText("");
    // One candidate leaves nothing to turn through. An empty list does take the wheel path: it
    // ticks with sound but no pictures, then shows the winner.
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
    // Tested before the steps, so the winner is never followed by another wheel picture: a frame
    // going from 2.7 to 3.1 s skips the step due at 2.8.
    if (m_elapsed >= kResultAt) {
        m_turning = false;
        ShowResult();
        // The burst celebrates the item that settled, not the wheel still turning.
        if (!m_effectSpawned) SpawnEffect();
        Play(m_resultRandomsfx);
        return;
    }
    // The first step shows at once; each later one 0.2 s after the one before.
    while (m_elapsed >= m_nextStep) {
        // Wraps round: three candidates show as 0, 1, 2, 0, while m_steps keeps counting.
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
    if (m_title) m_title->SetText(m_resultName.empty() ? "YOU WON" : "YOU WON " + m_resultName);
    Transform& t = m_iconRandom->GetTransform();
    // From makes kPopFrom the starting scale, so the picture shrinks from 2 to the scale it
    // already had.
    ScaleTo(t, kPopFrom, kPopSeconds).From();
    m_btnOk->SetActive(true);
}

void ItemRandom::SpawnEffect() {
    // Set even when there is no prefab, so the flag means the burst was dealt with, not that one
    // is on screen.
    m_effectSpawned = true;
    if (!m_unlockfxPrefab) return;
    GameObject& effect = Instantiate(m_unlockfxPrefab, &m_iconRandom->GetTransform());
    Tween::DelayedCall(
        kEffectSeconds, [&effect] { Destroy(effect); }, true)
        .SetLink(effect);
}

}  // namespace bf
