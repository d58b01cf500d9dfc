/*
 * Holds the screen and window sizes as process-wide values, with starting sizes that stand until
 * the setters replace them.
 */
#include "platform/render/Screen.h"

namespace bf {

namespace {
int g_width = 540;
int g_height = 960;
Vec2 g_window{540, 960};
}  // namespace

int Screen::Width() {
    return g_width;
}
int Screen::Height() {
    return g_height;
}
float Screen::Aspect() {
    return g_width > 0 && g_height > 0 ? static_cast<float>(g_width) / g_height : 1.0f;
}
Vec2 Screen::WindowSize() {
    return g_window;
}

void Screen::SetSize(int width, int height) {
    // A negative size is stored as 0, for which Aspect returns 1 instead of dividing.
    g_width = width > 0 ? width : 0;
    g_height = height > 0 ? height : 0;
}

void Screen::SetWindowSize(Vec2 size) {
    g_window = size;
}

}  // namespace bf
