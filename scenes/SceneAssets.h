// SceneAssets: the game's code-drawn pictures, shop skins, synthesised sounds and the tutorial's streamed
// song are made once, by a worker started at launch, while the logo plays; the frame that builds the Game
// scene then only picks them up (a getter still running on the worker is waited for, never made twice).
#pragma once

#include <vector>

#include "foundation/ShopGunItem.h"
#include "foundation/ShopTileItem.h"

namespace bf::SceneAssets {

void Prepare();
// Waits for the worker: a run that ends early must not tear down while it still draws.
void Finish();
// The shop's skins, made once.
const std::vector<ShopGunItem>& Guns();
const std::vector<ShopTileItem>& Tiles();

}  // namespace bf::SceneAssets
