// Whether a window's display reaches a GPU, asked before any OpenGL is loaded.
#pragma once

struct SDL_Window;

namespace bf {

// False for an X display without direct rendering (a virtual display such as Xvfb, a remote session):
// OpenGL there is only Mesa's software rasteriser, about 120 ms to start and 70 MB more resident than SDL's
// own software renderer, which draws the same picture through the paths headless runs use. True where it
// cannot tell, and when SDL_RENDER_DRIVER names a renderer (the user's choice stands).
bool DisplayHasDirectRendering(SDL_Window* window);

}  // namespace bf
