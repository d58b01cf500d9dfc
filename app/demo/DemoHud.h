// DemoHud: the demo's interface — a title panel that slides in, a hit/miss counter, and a button that turns
// the colour of the beats and the field.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace bf {

class BeatSpawner;
class RectTransform;
class SpriteRenderer;
class Text;

class DemoHud : public Component {
  public:
    void Setup(BeatSpawner* spawner, SpriteRenderer* background) {
        m_spawner = spawner;
        m_background = background;
    }
    int Hits() const { return m_hits; }
    int Misses() const { return m_misses; }

  protected:
    void OnStart() override;

  private:
    void Build();
    void Refresh();
    void OnShiftColour();

    BeatSpawner* m_spawner = nullptr;
    SpriteRenderer* m_background = nullptr;
    RectTransform* m_panel = nullptr;
    Text* m_score = nullptr;
    int m_hits = 0;
    int m_misses = 0;
    Subscription m_onHit;
    Subscription m_onMiss;
    Subscription m_onClick;
};

}  // namespace bf
