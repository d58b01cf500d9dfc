// GameArt: the pictures of the game scene, drawn by code once and shared: the field, the beats, the gun, the
// reward markers, the effects, the hand gun and the interface panels. Colours are neon on a dark field; the
// beat pictures are drawn in a warm magenta so the match's hue shifts move them round the whole wheel.
#pragma once

#include "platform/render/Sprite.h"

namespace bf {

class GameArt {
  public:
    static const Sprite& BackgroundMenu();
    static const Sprite& BackgroundInGame();
    static const Sprite& Lane();
    static const Sprite& GunLine();
    static const Sprite& Tile();          // the normal beat
    static const Sprite& TileTriangle();  // one normal beat in four
    static const Sprite& TileHeld();      // a held beat
    static const Sprite& Trail();         // a held beat's trail, 1 unit tall
    static const Sprite& Marker();        // the colour-change marker, a ring
    static const Sprite& GunBorder();
    static const Sprite& GunCenter();
    static const Sprite& Coin();       // a reward point
    static const Sprite& PreReward();  // the marker that opens the reward phase
    static const Sprite& Spark();      // a soft dot for particles
    static const Sprite& Shard();      // a sliver of glass for particles
    static const Sprite& BrokenGlass();
    static const Sprite& Hand();  // the hand holding the automatic gun
    static const Sprite& Casing();
    static const Sprite& Flash();  // the muzzle light
    static const Sprite& Panel();  // a rounded panel with a rim, nine-sliced
    static const Sprite& Heart();
    // The in-match and menu HUDs (white where the scene tints them).
    static const Sprite& HudLine();        // a scrolling background line, soft across its height
    static const Sprite& MissVignette();   // red edges fading to a clear centre
    static const Sprite& Star();           // a five-pointed star with a glow
    static const Sprite& SpeedUpBanner();  // a slanted stripe with chevrons
    static const Sprite& HandPointer();    // a hand pointing up, the drag hint
    static const Sprite& GiftBox();
    static const Sprite& Gear();
};

}  // namespace bf
