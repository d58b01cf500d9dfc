#include "editor/BeatGrid.h"

#include <cmath>

namespace bf {

namespace {
// Within this of a line counts as on it, so float noise does not skip a line.
constexpr float kOnLine = 1e-4f;
}  // namespace

float BeatGrid::Snap(float time) const {
    if (!Active()) return time;
    const float step = Step();
    return offset + std::round((time - offset) / step) * step;
}

float BeatGrid::Next(float time) const {
    if (!Active()) return time;
    const float step = Step();
    return offset + (std::floor((time - offset) / step + kOnLine) + 1) * step;
}

float BeatGrid::Previous(float time) const {
    if (!Active()) return time;
    const float step = Step();
    return offset + (std::ceil((time - offset) / step - kOnLine) - 1) * step;
}

}  // namespace bf
