/*
 * Registers one pool entry per kind of text at start, each under a holder named after its recipe,
 * and finds the copies again by that name. Spawning takes a copy from the pool and sets its words;
 * Play then fades the other active texts and runs the animation, whose end switches the copy off.
 * A spawned text therefore has to be passed to Play, since nothing else here hides it.
 */
#include "screens/PopUpTexts.h"

#include <utility>

#include "foundation/ObjectPooler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Wiring.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "screens/ScoreText.h"

namespace bf {

void PopUpTexts::DeclareWiring(Wiring& wiring) const {
    wiring.Require("m_pool", m_pool).Require("m_parent", m_parent);
}

void PopUpTexts::OnStart() {
    const auto add = [&](const Template& recipe, int count) {
        if (!recipe) return;
        // A holder filling the parent, so the copies lay out against the HUD as their recipe says.
        RectTransform& holder = RectTransform::Create(recipe.name, *m_parent);
        // Anchors on opposite corners with a zero size delta make the holder exactly as large as
        // its parent, and keep it so when the parent changes size.
        holder.SetAnchors({0, 0}, {1, 1});
        holder.SetSizeDelta({0, 0});
        ObjectPoolItem item;
        item.name = recipe.name;
        item.objectToPool = recipe;
        item.amountToPool = count;
        item.parentInPool = &holder.GetGameObject();
        m_pool->AddEntry(std::move(item));
    };
    add(m_perfect, m_perfectCount);
    add(m_great, m_greatCount);
    add(m_miss, m_missCount);
    const std::vector<RectTransform*> perfect = Copies(Kind::Perfect);
    // This one height is the rest position for all three kinds. It stays 0 when there is no
    // perfect copy to read it from.
    if (!perfect.empty()) m_restY = perfect.front()->AnchoredPosition().y;
}

const Template& PopUpTexts::Recipe(Kind kind) const {
    switch (kind) {
        case Kind::Perfect:
            return m_perfect;
        case Kind::Great:
            return m_great;
        case Kind::Miss:
            break;
    }
    return m_miss;
}

std::vector<RectTransform*> PopUpTexts::Copies(Kind kind) const {
    std::vector<RectTransform*> copies;
    const Template& recipe = Recipe(kind);
    if (!recipe) return copies;
    for (const ObjectToPool& record : m_pool->pooledObjects) {
        // The holder's name is the only link between a copy and its kind, so the recipes need
        // different names, or one kind's copies would be listed under another.
        if (record.parentName != recipe.name) continue;
        if (GameObject* copy = record.gameObject.Get())
            if (auto* rect = copy->GetComponent<RectTransform>()) copies.push_back(rect);
    }
    return copies;
}

RectTransform* PopUpTexts::Spawn(Kind kind, bool& isNew) {
    isNew = false;
    const Template& recipe = Recipe(kind);
    if (!recipe) return nullptr;
    const std::size_t before = m_pool->pooledObjects.size();
    GameObject* copy = m_pool->SpawnObjectPool(recipe.name);
    if (!copy) return nullptr;
    // A list that grew during the call means that the pool had to make a copy instead of reusing
    // one.
    isNew = m_pool->pooledObjects.size() > before;
    return copy->GetComponent<RectTransform>();
}

void PopUpTexts::SetWords(RectTransform& rect, std::string words) {
    // Copied before the string is moved away below, and kept even when the text has no ScoreText.
    m_lastWords = words;
    if (auto* score = rect.GetComponent<ScoreText>()) score->ChangeText(std::move(words));
}

RectTransform* PopUpTexts::SpawnPerfect(int combo) {
    bool isNew = false;
    RectTransform* rect = Spawn(Kind::Perfect, isNew);
    if (!rect) return nullptr;
    // A fresh copy counts a combo of 1 where a reused text does not.
    const bool plain = isNew ? combo == 0 : combo < 2;
    // A combo of 1 reads "Perfect x1" on a new copy and "Perfect" on a reused one; 4 reads
    // "Perfect x4" on both.
    SetWords(*rect, plain ? std::string("Perfect") : "Perfect x" + std::to_string(combo));
    return rect;
}

RectTransform* PopUpTexts::SpawnGreat() {
    bool isNew = false;
    RectTransform* rect = Spawn(Kind::Great, isNew);
    if (rect) SetWords(*rect, "Great");
    return rect;
}

RectTransform* PopUpTexts::SpawnMiss() {
    // Counted before spawning, so a miss counts even when no text can be shown.
    ++m_missTexts;
    bool isNew = false;
    RectTransform* rect = Spawn(Kind::Miss, isNew);
    if (rect) SetWords(*rect, "Miss");
    return rect;
}

void PopUpTexts::Play(RectTransform* rect) {
    if (!rect) return;
    // One text readable at a time: the ones still flying fade out under the new one, keeping their timing.
    for (const Kind kind : {Kind::Perfect, Kind::Great, Kind::Miss}) {
        for (RectTransform* other : Copies(kind)) {
            if (other == rect || !other->GetGameObject().ActiveInHierarchy()) continue;
            if (auto* group = other->GetComponent<CanvasGroup>())
                FadeTo(*group, 0, kFadeUnder).SetLink(*other, group);
        }
    }
    if (auto* group = rect->GetComponent<CanvasGroup>()) {
        // A reused copy may still have a fade from an earlier Play running, which would pull the
        // new text back to transparent after the alpha is set to 1.
        Tweens::Kill(group);
        group->SetAlpha(1);
    }
    const float x = rect->AnchoredPosition().x;
    // Copied to a local so that the completion callback does not need this component. The punch
    // takes 0.3 s and the flight 0.2 s, so the callback comes after 0.5 s of tween time.
    const float homeY = m_restY;
    Sequence::Create()
        .Append(PunchScale(rect->GetTransform(), {kPunch, kPunch, kPunch}, 0.3f, 1, 0.05f))
        .Append(AnchorPosTo(*rect, {x, kTopY}, 0.2f).SetEase(Ease::Linear))
        .SetLink(*rect, TweenKey(*rect))
        .OnComplete([rect, x, homeY] {
            // Switched off while still ready: the pool hands it out again at once.
            rect->GetGameObject().SetActive(false);
            // Moved only once hidden, so the jump back down is not seen.
            rect->SetAnchoredPosition({x, homeY});
        });
}

}  // namespace bf
