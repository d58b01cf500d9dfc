// TouchToStartType: what the next press on the in-match prompt means.
#pragma once

namespace bf {

enum class TouchToStartType : int {
    None = 0,
    FromBegining = 1,
    FromTime = 2,
    FromPause = 3,
    FromRemind = 4,
    Tutorial = 5
};

}  // namespace bf
