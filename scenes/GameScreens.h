// GameScreens: the screens of the game scene, built on its one canvas in drawing order — the drag area at the
// back, the menu HUD (the song list and its screens are in MenuScreens), the in-match HUD, the results screen
// — each with its references wired. Layout is in canvas units of the 1080 x 1920 reference screen, measured
// from the bottom-left.
#pragma once

#include "platform/core/Math.h"

namespace bf {

class DragMovement;
class GameHud;
class GunFinish;
class GunMainGame;
class RectTransform;
class UINotify;

class GameScreens {
  public:
    static DragMovement& BuildDragArea(RectTransform& root);
    static GameHud& BuildMenuHud(RectTransform& root);
    static GunMainGame& BuildHud(RectTransform& root, DragMovement& dragArea);
    static GunFinish& BuildResults(RectTransform& root);
    // The notification line, rising from `center` (canvas units from the parent's bottom-left).
    static UINotify& BuildNotify(RectTransform& parent, Vec2 center);
};

}  // namespace bf
