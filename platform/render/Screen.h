// Screen: the size of the drawing surface in pixels (origin bottom-left, y up) and of the space in which the
// window reports its events. The host sets both; everything else only reads them. In a letter-boxed window
// the screen is the portrait rectangle inside the bars, drawn at the window's own pixel density so type stays
// sharp.
#pragma once

#include "platform/core/Math.h"

namespace bf {

class Screen {
  public:
    static int Width();
    static int Height();
    static Vec2 Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
    // Width / height; 1 when the screen has no size yet.
    static float Aspect();
    // The window's own size (events arrive in it, origin top-left); equal to Size() in headless runs.
    static Vec2 WindowSize();

    // Host (and test) use.
    static void SetSize(int width, int height);
    static void SetWindowSize(Vec2 size);
};

}  // namespace bf
