// ModeInfo: the unlock terms of one mode of one song, as the catalogue file carries them ("isViewAds",
// "price"). A mode missing from the file reads as free: no advertisement, price 0.
#pragma once

#include "foundation/JsonHelper.h"

namespace bf {

struct ModeInfo {
    // Unlocked by watching a rewarded advertisement.
    bool isViewAds = false;
    // Coins needed to unlock; 0 for a free mode.
    int price = 0;

    bool operator==(const ModeInfo&) const = default;
};

void to_json(Json& json, const ModeInfo& mode);
void from_json(const Json& json, ModeInfo& mode);

}  // namespace bf
