// BackgroundScaler: scales a background sprite so it always covers the whole view of a camera, overflowing
// in one direction. It rescales whenever the screen size changes (the OnScreenResize check) and also when
// the camera's zoom changes alone.
#pragma once

#include "platform/render/Sprite.h"
#include "screens/OnScreenResize.h"

namespace bf {

class Camera;

class BackgroundScaler : public OnScreenResize {
  public:
    // Camera whose view is covered; the main camera when not set.
    Camera* _camera = nullptr;

    void OnInterfacePass() override;
    void OnResize() override;
    // Reads the sprite from the renderer again, after the sprite was changed.
    void UpdateSprite();

  protected:
    void OnCreate() override;

    Sprite m_sprite;
    float m_fCameraOrthographicSize = -1;
};

}  // namespace bf
