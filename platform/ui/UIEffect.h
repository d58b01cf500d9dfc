// UIEffect: greys out an image while the component is enabled (a locked item, say). The image keeps its
// colour and sprite; only the drawn pixels lose their hue.
#pragma once

#include "platform/core/Component.h"

namespace bf {

class Image;

class UIEffect : public Component {
  public:
    Image* m_image = nullptr;  // the image to grey; the same object's Image when not set

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Apply(bool greyscale);
};

}  // namespace bf
