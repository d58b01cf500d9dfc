// DemoScene: a small scene that exercises the platform end to end — code-drawn sprites with glow, lanes, a
// draggable gun, beats dropped by a routine, particles, a tweened panel and a button.
#pragma once

namespace bf {

class Scene;

class DemoScene {
  public:
    static void Build(Scene& scene);
};

}  // namespace bf
