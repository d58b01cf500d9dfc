// ItemRandom: the reveal of a random unlock. The shop has already decided and saved the win; the reveal
// turns through the candidates' pictures like a slot wheel for three seconds, stops on the winner with a pop,
// a burst and a sound, and waits for the player's OK. Each reveal is a fresh copy, used once: hiding it
// notifies the shop and removes it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/UIBase.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Event.h"
#include "platform/core/Template.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Sequence.h"

namespace bf {

class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;

class ItemRandom : public UIBase {
  public:
    static constexpr float kStepSeconds = 0.2f;
    static constexpr float kResultAt = 3;
    static constexpr float kEffectSeconds = 3;
    static constexpr float kSingleSoundDelay = 1;
    static constexpr float kDestroyDelay = 0.5f;

    // ---- scene
    Image* m_iconRandom = nullptr;
    GameObject* m_content = nullptr;
    CanvasGroup* m_canvasGroup = nullptr;
    Image* m_blurBg = nullptr;
    GameObject* m_btnOk = nullptr;
    Button* m_buttonOk = nullptr;  // bound to Hide when the reveal starts
    ClipPtr m_drawsfx;
    ClipPtr m_resultRandomsfx;
    Template m_unlockfxPrefab;  // optional
    Text* m_title = nullptr;    // optional: names the win once the wheel has settled
    // What was won, as the title names it ("GUN 3"); set before Random.
    std::string m_resultName;

    // Invoked once the reveal has finished hiding.
    std::function<void()> onClosed;

    void Show() override;
    void Hide() override;
    void Back() override {}
    void Random(std::vector<Sprite> listRamdom, Sprite resultRandom);

    // ---- state, for the shop's callers and tests
    bool IsTurning() const { return m_turning; }
    bool IsResultShown() const { return m_resultShown; }
    int WheelSteps() const { return m_steps; }
    const Sprite& Shown() const;

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    void ShowPicture(const Sprite& sprite);
    void ShowResult();
    void SpawnEffect();
    void Play(const ClipPtr& clip);
    void SetAcceptsInput(bool accepts);

    std::vector<Sprite> m_listRamdom;
    Sprite m_resultRandom;
    bool m_turning = false;
    bool m_resultShown = false;
    bool m_effectSpawned = false;
    bool m_hiding = false;
    float m_elapsed = 0;   // unscaled seconds since Random
    float m_nextStep = 0;  // when the wheel turns next
    std::size_t m_wheel = 0;
    int m_steps = 0;
    Sequence m_sequence;
    Subscription m_ok;
};

}  // namespace bf
