// OnsetGrid: the charting grid's bookkeeping that needs no audio. Which places in the beat (48ths) weaker
// onsets may land on besides those the grid marks itself, and which stretch of a song each local grid
// serves when the song keeps no one beat.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace bf::onset_grid {

constexpr std::size_t kSlots = 48;
using Hits = std::array<int, kSlots>;  // confident onsets per place
using Places = std::array<bool, kSlots>;

// A place that falls between two 48ths (a swung sixteenth, say) splits its notes over both, so neither may
// reach `needed` alone: neighbours (47 and 0 too) whose hits together reach it count as one place, both
// marked, when the fewer side holds at least `ratio` of the more. A place with one lone neighbouring hit is
// not split, only scattered.
inline Places SplitPlaces(const Hits& hits, double needed, double ratio) {
    Places places{};
    for (std::size_t s = 0; s < kSlots; ++s) {
        const std::size_t next = (s + 1) % kSlots;
        const int fewer = std::min(hits[s], hits[next]), more = std::max(hits[s], hits[next]);
        if (fewer > 0 && fewer >= ratio * more && hits[s] + hits[next] >= needed) {
            places[s] = true;
            places[next] = true;
        }
    }
    return places;
}

// A stretch of `seconds` read for a local grid, every half stretch, and the part of the song it serves:
// the middle half of its stretch, the first and last reaching to the song's ends, so every moment is
// served by exactly one stretch.
struct Stretch {
    double from = 0.0, to = 0.0;            // onsets read
    double serveFrom = 0.0, serveTo = 0.0;  // onsets placed
};

inline std::vector<Stretch> Stretches(double length, double seconds) {
    std::vector<Stretch> out;
    const double step = seconds / 2.0;
    for (double from = 0.0; from < length; from += step) {
        const double to = from + seconds;
        out.push_back(
            {from, to, from == 0.0 ? 0.0 : from + step / 2.0, to >= length ? length + 1.0 : to - step / 2.0});
        if (to >= length) break;
    }
    return out;
}

}  // namespace bf::onset_grid
