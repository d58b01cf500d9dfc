/*
 * Switches the background between its menu and in-match looks and steps it through a list of hues.
 * ChangeBgColor spawns the burst at once, then leaves the hue to AdvanceHue 0.2 s later, which
 * walks m_listHueValue with m_indexHue. OnCreate has to fill that list first, since an empty one
 * leaves the hue as it is.
 */
#include "match/GunBG.h"

#include "foundation/Profile.h"
#include "match/Game.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"

namespace bf {

void GunBG::OnCreate() {
    m_listHueValue = {0, 185, 30, 120, 60};
    if (m_colorChangeEffect) {
        m_indexBrightness = m_colorChangeEffect->Brightness();
        // Each colour of the in-game cycle is made ahead, so a change of colour costs the match no frame.
        std::vector<SpriteEffect> colours;
        for (int hue : m_listHueValue) colours.push_back({.hueShift = static_cast<float>(hue)});
        m_colorChangeEffect->PrepareEffects(m_ingameSprite, std::move(colours));
    }
}

void GunBG::SetBgMenu() {
    if (m_colorChangeEffect) {
        m_colorChangeEffect->SetHueShift(static_cast<float>(m_listHueValue.empty() ? 0 : m_listHueValue[0]));
        m_colorChangeEffect->SetBrightness(1.1f);
    }
    if (m_sprRenderer) m_sprRenderer->SetSprite(m_menuSprite);
}

// Sets the hue directly and leaves m_indexHue alone, so the next AdvanceHue continues from the
// stored index.
void GunBG::SetBgInGame() {
    if (m_colorChangeEffect) {
        m_colorChangeEffect->SetHueShift(0);
        m_colorChangeEffect->SetBrightness(1);
    }
    if (m_sprRenderer) m_sprRenderer->SetSprite(m_ingameSprite);
}

void GunBG::ChangeBgColor() {
    // The burst at a change of colour is a full-screen flash; the hue change alone still tells the player.
    if (m_effectChanged && !Profile::ReducedFlashing()) {
        GameObject& effect = Instantiate(m_effectChanged);
        const Vec3 at = Game::GetInstance() ? Game::GetInstance()->GunPosition() : Vec3{};
        effect.GetTransform().SetPosition(at);
        Ref<GameObject> ref(effect);
        // The Ref is asked again after the second, so a burst that is already gone by then is not
        // destroyed again.
        Tween::DelayedCall(1.0f, [ref] {
            if (GameObject* e = ref.Get()) Destroy(*e);
        });
    }
    Tween::DelayedCall(0.2f, [this] { AdvanceHue(); }).SetLink(*this);
}

// From index 0, successive calls show 185, 30, 120, 60 and then wrap to 0.
void GunBG::AdvanceHue() {
    if (m_listHueValue.empty()) return;
    m_indexHue += 1;
    if (m_indexHue >= static_cast<int>(m_listHueValue.size())) m_indexHue = 0;
    if (m_colorChangeEffect)
        m_colorChangeEffect->SetHueShift(
            static_cast<float>(m_listHueValue[static_cast<std::size_t>(m_indexHue)]));
}

void GunBG::Clear() {
    m_indexHue = 0;
    ChangeBgColor();
}

void GunBG::BackgroundShake() {
    if (Profile::ReducedShake()) return;
    Transform& t = GetTransform();
    // Ends a shake still running from the previous hit, so quick hits do not pile punches on one
    // transform.
    Tweens::Kill(&t, true);
    PunchPosition(t, {0, 0.02f, 0}, 0.4f, 1, 0.01f);
}

}  // namespace bf
