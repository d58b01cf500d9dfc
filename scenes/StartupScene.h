// StartupScene: the scene the application starts in. Build wires the camera, the logo layer and the loading
// indicator layer on one canvas, the application-wide services that start-up drives and that carry over to
// the game scene (the remote configuration, the analytics component that starts it, the game manager), and
// the SceneLoader that runs the sequence from the fetch to the scene "Game". It holds no behaviour of its
// own.
//
// The catalogue object is the application's, not the scene's: the caller owns it and hands the same one to
// the game scene, as the song list there reads what start-up downloaded.
#pragma once

#include <string_view>

namespace bf {

class Engine;
class ListSong;
class Scene;
class SceneLoader;

class StartupScene {
  public:
    static constexpr std::string_view kName = "Startup";

    // The scene's SceneLoader.
    static SceneLoader& Build(Scene& scene, ListSong& songs);
    // Registers the builder with the engine under kName; `songs` must outlive the engine's scenes.
    static void Register(Engine& engine, ListSong& songs);
};

}  // namespace bf
