// GunBG: the background of the play field: its menu and in-match looks, the hue cycle that advances at the
// colour points of a song, and the small shake on every hit.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/render/Sprite.h"

namespace bf {

class SpriteRenderer;

class GunBG : public Component {
  public:
    SpriteRenderer* m_colorChangeEffect = nullptr;  // scene: carries the hue shift and brightness
    Sprite m_menuSprite;                            // scene
    Sprite m_ingameSprite;                          // scene
    SpriteRenderer* m_sprRenderer = nullptr;        // scene
    Template m_effectChanged;                       // scene
    std::vector<int> m_listHueValue;                // filled when created
    int m_indexHue = 0;
    float m_indexBrightness = 1;

    void SetBgMenu();
    void SetBgInGame();
    void ChangeBgColor();
    void Clear();
    void BackgroundShake();

  protected:
    void OnCreate() override;

  private:
    void AdvanceHue();
};

}  // namespace bf
