// ResizeCamera: sets a camera's zoom so that a background sprite exactly fills the screen's width, and can
// pin the camera to the background's bottom edge. Play-field positions are world units of this camera, so
// lanes and limits come out the same on every screen. A change of the screen's size (a resized window) fits
// the camera again in the same frame, before drawing.
#pragma once

#include "platform/core/Component.h"

namespace bf {

class Camera;
class SpriteRenderer;

class ResizeCamera : public Component {
  public:
    // The background whose width the camera must show.
    SpriteRenderer* bgResize = nullptr;
    // Camera to adjust; the main camera when not set.
    Camera* myCamera = nullptr;
    // Also move the camera so the background's bottom edge is at the bottom of the view.
    bool fixPosBottom = false;

    void Resize();

  protected:
    void OnStart() override;
    void OnLateUpdate() override;

  private:
    int m_fittedWidth = -1;
    int m_fittedHeight = -1;
};

}  // namespace bf
