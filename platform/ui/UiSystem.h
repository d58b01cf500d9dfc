// UiSystem: everything the UI needs in an engine — input, pointer routing and the canvas draw layer, which
// draws every canvas after the world, in sorting order, each in hierarchy order. The host (or a test) calls
// Install once per engine; the draw layer goes away with the engine.
#pragma once

namespace bf {

class Engine;
class Graphics;

class UiSystem {
  public:
    static void Install(Engine& engine);
    static void Draw(Graphics& graphics);
};

}  // namespace bf
