// ModeInfo: the unlock terms of one mode of one song, as the catalogue file carries them ("isViewAds",
// "price"). A mode missing from the file reads as free: no advertisement, price 0.
#pragma once

namespace bf {

struct ModeInfo {
    // Unlocked by watching a rewarded advertisement.
    bool isViewAds = false;
    // Coins needed to unlock; 0 for a free mode.
    int price = 0;

    bool operator==(const ModeInfo&) const = default;
};

}  // namespace bf
