// TypeShowAds: the purpose of a rewarded video, which decides the callback its result raises.
#pragma once

namespace bf {

enum class TypeShowAds : int {
    GameOver = 0,
    Replay = 1,
    TryToPlay = 2,
    ViewAdsForMoreMoney = 3,
    ViewAdsForMoneyFromGiftBox = 4
};

}  // namespace bf
