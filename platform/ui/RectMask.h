// RectMask: clips the drawing and the pointer hits of everything below its object to its rectangle, so a
// scrolling list's rows vanish at its edges instead of drawing over the screen around it. Masks nest: a mask
// inside another clips to the overlap of both.
#pragma once

#include "platform/core/Component.h"

namespace bf {

class RectMask : public Component {};

}  // namespace bf
