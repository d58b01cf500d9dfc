// Easing curves: maps the linear progress x in [0, 1] of a tween cycle onto the eased progress. Every curve
// starts at 0 and ends at 1; Back and Elastic overshoot in between.
#pragma once

namespace bf {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,  // the default of every tween
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
    OutElastic,
    OutBounce,
};

// The eased progress at x; x is clamped to [0, 1] and both ends are exact.
float EaseValue(Ease ease, float x);

}  // namespace bf
