// IconPainter: the song icons, drawn by code in the game's neon look — a dark rounded tile, a coloured haze,
// faint lanes, and the song's shape as a glowing tube of light with a white-hot core.
#pragma once

#include "content/SongInfo.h"
#include "platform/render/Bitmap.h"

namespace bf {

class IconPainter {
  public:
    static constexpr int kSize = 256;

    static Bitmap Paint(IconShape shape, Color colour);
};

}  // namespace bf
