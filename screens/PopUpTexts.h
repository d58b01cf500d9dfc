// PopUpTexts: the words over the gun line after each beat ("Perfect x4", "Great", "Miss"). Their copies come
// from the match's object pool like every other short-lived object, but are held under this object so they
// draw on the HUD's canvas. A pop-up punches, flies up, hides and goes back to where it started. It sits on
// the HUD's own object, which stays on while the content hides, so its copies are made when the HUD starts.
// A recipe with a CanvasGroup fades under the next text, so two never overlap unreadably.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Template.h"

namespace bf {

class ObjectPooler;
class RectTransform;

class PopUpTexts : public Component {
  public:
    enum class Kind { Perfect, Great, Miss };

    static constexpr float kTopY = 550;  // where a pop-up flies to
    // The punch grows a text to 1 + kPunch times its size: a text wider than the screen over that is cut off.
    static constexpr float kPunch = 1.7f;
    static constexpr float kFadeUnder = 0.08f;  // how fast a text still flying fades under a new one

    // ---- scene
    ObjectPooler* m_pool = nullptr;
    RectTransform* m_parent = nullptr;  // where the texts show
    // Each recipe carries a ScoreText and the layout of a text at rest; counts are the copies made at start.
    Template m_perfect, m_great, m_miss;
    int m_perfectCount = 1, m_greatCount = 1, m_missCount = 1;

    RectTransform* SpawnPerfect(int combo);
    RectTransform* SpawnGreat();
    RectTransform* SpawnMiss();
    // The punch and the flight of a spawned text; it hides at the end.
    void Play(RectTransform* rect);

    const std::string& LastWords() const { return m_lastWords; }
    int MissTexts() const { return m_missTexts; }
    // The copies of one kind, free or busy, in the order they were made.
    std::vector<RectTransform*> Copies(Kind kind) const;

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnStart() override;

  private:
    const Template& Recipe(Kind kind) const;
    // A free copy, or a new one when all are busy (isNew); nullptr without a recipe.
    RectTransform* Spawn(Kind kind, bool& isNew);
    void SetWords(RectTransform& rect, std::string words);

    float m_restY = 0;
    int m_missTexts = 0;
    std::string m_lastWords;
};

}  // namespace bf
