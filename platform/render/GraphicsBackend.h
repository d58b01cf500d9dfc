// GraphicsBackend: the SDL side of Graphics, for platform code only (the host creates the window's Graphics
// and moves its viewport; text rendering reaches the open font faces). Game code never includes this.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

#include "platform/render/Font.h"
#include "platform/render/Graphics.h"

namespace bf {

class GraphicsBackend {
  public:
    // Draws with a renderer the caller owns (and destroys after the Graphics).
    static std::unique_ptr<Graphics> CreateForRenderer(SDL_Renderer* renderer, int width, int height);
    // The letter-boxed screen inside the window: drawing goes to this rectangle (window pixels, top-left).
    static void SetViewport(Graphics& graphics, int x, int y, int width, int height);
    static SDL_Renderer* Renderer(Graphics& graphics);
    // Off-screen targets blend tinted and additive 1:1 copies in their own loops (on by default); off, SDL
    // does all of it. For checking that both give the same pixels.
    static void SetOwnBlits(Graphics& graphics, bool on);
    // A software target leaves an unchanged frame as it is and redraws a changed one only where it changed
    // (on by default); off, every frame is drawn whole.
    static void SetReuseFrames(Graphics& graphics, bool on);

    // The open face for a weight and pixel size (opened on first use), or nullptr when it cannot be loaded.
    static TTF_Font* Face(FontWeight weight, int pixelSize);
};

}  // namespace bf
