// GameScene: the scene "Game", in which the menus and the match live together. Build wires the whole scene:
// the camera fitted to the play field, the background, the lanes, the gun and its movement, the beat map
// builder, the object pool with its templates, the hand gun, the music player, the screens on one canvas, the
// advertising stand-ins, the tutorial song and the match controller. It holds no behaviour of its own.
#pragma once

#include <string_view>

namespace bf {

class Engine;
class ListSong;
class Scene;

class GameScene {
  public:
    static constexpr std::string_view kName = "Game";
    // World units across the screen on every aspect: six lanes of 0.7 and the gun's margins fit in it.
    static constexpr float kViewWidth = 6;
    // The rewarded service's game id.
    static constexpr std::string_view kAdsGameId = "beatfall-desktop";

    // The song list shows `catalogue` (it must outlive the scene); without one the list is empty.
    static void Build(Scene& scene, const ListSong* catalogue = nullptr);
    // Registers the builder with the engine under kName.
    static void Register(Engine& engine);
};

}  // namespace bf
