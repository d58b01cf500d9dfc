// UIShiny: a bright band that sweeps across an image while the component is enabled, then rests before the
// next sweep; it marks the chosen item of a list.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bf {

class Image;

class UIShiny : public Component {
  public:
    Image* m_image = nullptr;  // the same object's Image when not set
    float duration = 1.0f;     // seconds of one sweep
    float interval = 1.2f;     // seconds of rest between sweeps
    float width = 0.3f;        // of the image's width
    Color color = Color::White().WithAlpha(0.55f);

    // Where the band is, from -0.5 (before the left edge) to 1.5 (past the right one).
    float Position() const;

  protected:
    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

  private:
    Image* Target() const;
    float m_elapsed = 0;
};

}  // namespace bf
