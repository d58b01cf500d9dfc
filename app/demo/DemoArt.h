// DemoArt: the demo's sprites, drawn by code — a dark field, neon lanes, a glowing beat, the gun, a rounded
// panel. Each is made once and shared.
#pragma once

#include "platform/render/Sprite.h"

namespace bf {

class DemoArt {
  public:
    static const Sprite& Background();  // 10 world units wide
    static const Sprite& Lane();        // a soft vertical light, white (tinted per lane)
    static const Sprite& Beat();        // a magenta orb with a halo, 1 unit across
    static const Sprite& Gun();         // an upward chevron in cyan
    static const Sprite& GunLine();     // a thin horizontal light, white
    static const Sprite& Panel();       // a rounded rectangle with a bright rim, nine-sliced
};

}  // namespace bf
