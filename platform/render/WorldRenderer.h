// WorldRenderer: the world layer of a frame — the main camera's background colour, then every active,
// enabled Renderable of the loaded scenes (the active scene, then the persistent one) by sorting order and,
// within an order, hierarchy order. Without a main camera the layer draws nothing.
#pragma once

#include <vector>

#include "platform/core/Event.h"

namespace bf {

class Graphics;
class Renderable;

class WorldRenderer {
  public:
    // Registers the world as the Graphics::kWorldLayer layer for as long as the subscription lives.
    static Subscription Install();
    static void Draw(Graphics& graphics);
    // The renderables in the order they are drawn.
    static std::vector<Renderable*> DrawOrder();
};

}  // namespace bf
