// How a looping tween starts its next cycle.
#pragma once

namespace bf {

enum class LoopType {
    Restart,      // every cycle replays from the start value
    Yoyo,         // odd cycles play backwards along the same eased path
    Incremental,  // every completed cycle adds its change once (an endless spin); sequences restart instead
};

}  // namespace bf
