// PngWriter: saves a Bitmap as a PNG file through SDL_image, for art that code draws ahead of time (the
// content tool's song icons). Needs no window or renderer.
#pragma once

#include <string>

#include "platform/render/Bitmap.h"

namespace bf {

class PngWriter {
  public:
    // False, with the reason in *error, when the bitmap is empty or the file cannot be written.
    static bool Save(const Bitmap& bitmap, const std::string& path, std::string* error = nullptr);
};

}  // namespace bf
