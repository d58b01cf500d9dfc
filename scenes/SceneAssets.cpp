/*
 * Fills the caches of the art and sound getters on a worker thread, so that later calls find their
 * results ready. Prepare starts the worker, MakeAll calls the getters one after another, and
 * Finish blocks until it is done. No result is passed back: the link between the threads is the
 * function-local statics, including the two skin lists kept here.
 */
#include "scenes/SceneAssets.h"

#include <future>

#include "match/Tutorial.h"
#include "scenes/GameArt.h"
#include "scenes/GameSounds.h"
#include "scenes/ResultsArt.h"
#include "scenes/ShopArt.h"

namespace bf::SceneAssets {

namespace {
// Every getter keeps what it made in a function-local static, whose first call is thread-safe.
void MakeAll() {
    // The results are dropped; the call itself fills the cache. A getter left out of the list
    // still works, but does its drawing on whichever thread first asks for it.
    for (const Sprite& (*art)() : {&GameArt::BackgroundMenu, &GameArt::BackgroundInGame,
                                   &GameArt::Lane,           &GameArt::GunLine,
                                   &GameArt::Tile,           &GameArt::TileTriangle,
                                   &GameArt::TileHeld,       &GameArt::Trail,
                                   &GameArt::Marker,         &GameArt::GunBorder,
                                   &GameArt::GunCenter,      &GameArt::Coin,
                                   &GameArt::PreReward,      &GameArt::Spark,
                                   &GameArt::Shard,          &GameArt::BrokenGlass,
                                   &GameArt::Hand,           &GameArt::Casing,
                                   &GameArt::Flash,          &GameArt::Panel,
                                   &GameArt::Heart,          &GameArt::HudLine,
                                   &GameArt::MissVignette,   &GameArt::Star,
                                   &GameArt::SpeedUpBanner,  &GameArt::HandPointer,
                                   &GameArt::GiftBox,        &GameArt::Gear,
                                   &ResultsArt::Star,        &ResultsArt::StarSlot,
                                   &ResultsArt::GiftBox,     &ResultsArt::BarFill,
                                   &ResultsArt::Ring,        &ResultsArt::HeartOutline,
                                   &ResultsArt::Gem,         &ShopArt::CellUnlocked,
                                   &ShopArt::CellLocked,     &ShopArt::Outline,
                                   &ShopArt::Tick,           &ShopArt::Lock,
                                   &ShopArt::Dice,           &ShopArt::Video}) {
        art();
    }
    Guns();
    Tiles();
    for (const ClipPtr& (*sound)() :
         {&GameSounds::NormalGun, &GameSounds::ShotGunA, &GameSounds::ShotGunB, &GameSounds::MachineGun,
          &GameSounds::Reload, &GameSounds::Coin, &GameSounds::PreReward, &ResultsArt::WinningSound}) {
        sound();
    }
    for (int star = 0; star < 3; ++star) ResultsArt::StarSound(star);
    Tutorial::BundledClip();
}

// Main thread only.
std::future<void>& Worker() {
    // A default-constructed future has no state, so valid() is false until Prepare assigns one.
    static std::future<void> worker;
    return worker;
}
}  // namespace

void Prepare() {
    // The explicit policy forces a thread of its own; the default one could put the work off until
    // the wait. The future stays valid after waiting, so a second call starts nothing.
    if (!Worker().valid()) Worker() = std::async(std::launch::async, MakeAll);
}

void Finish() {
    // Unlike get(), wait() leaves the future valid and does not rethrow an exception from the
    // worker. Calling it repeatedly, or without Prepare, is harmless.
    if (Worker().valid()) Worker().wait();
}

const std::vector<ShopGunItem>& Guns() {
    // ShopArt::Guns() draws afresh on each call, so this static is what makes the work happen
    // once.
    static const std::vector<ShopGunItem> guns = ShopArt::Guns();
    return guns;
}

const std::vector<ShopTileItem>& Tiles() {
    static const std::vector<ShopTileItem> tiles = ShopArt::Tiles();
    return tiles;
}

}  // namespace bf::SceneAssets
