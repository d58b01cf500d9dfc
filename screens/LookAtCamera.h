// LookAtCamera: keeps an object turned toward the main camera. Turning to face the viewer shows the object's
// back, so it is mirrored in x once at start to read the right way round.
#pragma once

#include "platform/core/Component.h"

namespace bf {

class LookAtCamera : public Component {
  protected:
    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace bf
