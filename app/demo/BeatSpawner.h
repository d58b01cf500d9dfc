// BeatSpawner: drops a beat on a random lane every half second, from a template, and answers hits with a
// burst of sparks at the gun and a punch of its scale.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Template.h"

namespace bf {

class DemoBeat;
class Transform;

class BeatSpawner : public Component {
  public:
    static constexpr float kInterval = 0.5f;
    static constexpr float kFallSeconds = 1.6f;  // from the top of the view to the gun line
    static constexpr std::array<float, 4> kLanes{-3, -1, 1, 3};

    void Setup(Transform* gun, float topY, float gunLineY, float bottomY);
    // Every beat, falling and future, turns by this hue.
    void ShiftHue(float degrees);
    float Hue() const { return m_hue; }

  protected:
    void OnStart() override;

  private:
    Routine SpawnLoop();
    void Spawn();
    void OnHit(DemoBeat& beat);
    static void BuildBeat(GameObject& object);

    Template m_beatTemplate{"Beat", &BeatSpawner::BuildBeat};
    Transform* m_gun = nullptr;
    float m_topY = 10, m_gunLineY = -2, m_bottomY = -10;
    float m_hue = 0;
    Subscription m_onHit;
};

}  // namespace bf
