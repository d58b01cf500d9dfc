// GameScreens: the screens of the game scene, built on its one canvas in drawing order — the drag area at the
// back, the menu (song list and menu HUD), the in-match HUD, the results screen — each with its references
// wired. Layout is in canvas units of the 1080 x 1920 reference screen, measured from the bottom-left.
#pragma once

namespace bf {

class DragMovement;
class GameHud;
class GunFinish;
class GunMainGame;
class ListSongLoader;
class RectTransform;

class GameScreens {
  public:
    static DragMovement& BuildDragArea(RectTransform& root);
    static ListSongLoader& BuildSongList(RectTransform& root);
    static GameHud& BuildMenuHud(RectTransform& root);
    static GunMainGame& BuildHud(RectTransform& root, DragMovement& dragArea);
    static GunFinish& BuildResults(RectTransform& root);
};

}  // namespace bf
