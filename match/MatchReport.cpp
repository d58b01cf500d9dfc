/*
 * Sorts a match's hits into five bins by a value picked from each, scores a run as a percentage
 * and derives a latency shift from the median catch time. The functions keep no state and work
 * only on their arguments. SuggestedShift returns the raw median, and SnapLatency is a separate
 * step for the caller.
 */
#include "match/MatchReport.h"

#include <algorithm>
#include <cmath>

namespace bf {

namespace {
template <class Value>
MatchReport::Bins Count(const std::vector<MatchHit>& hits,
                        const std::array<float, MatchReport::kBins - 1>& edges, Value value) {
    MatchReport::Bins bins{};
    for (const MatchHit& hit : hits) {
        const float v = value(hit);
        // The middle bin holds both its edges, so an exact hit never counts as a lean.
        int bin = 0;
        // With the timing edges, -0.015 passes both >= tests and lands in bin 2, while 0.015 fails
        // the > test and stays there; 0.045 still counts in bin 3.
        while (bin < MatchReport::kBins - 1 &&
               (bin < MatchReport::kBins / 2 ? v >= edges[static_cast<std::size_t>(bin)]
                                             : v > edges[static_cast<std::size_t>(bin)]))
            ++bin;
        ++bins[static_cast<std::size_t>(bin)];
    }
    return bins;
}
}  // namespace

MatchReport::Bins MatchReport::TimingBins(const std::vector<MatchHit>& hits) {
    return Count(hits, kTimingEdges, [](const MatchHit& h) { return h.timing; });
}

MatchReport::Bins MatchReport::PositionBins(const std::vector<MatchHit>& hits) {
    return Count(hits, kPositionEdges, [](const MatchHit& h) { return h.offsetX; });
}

float MatchReport::Accuracy(int perfect, int great, int miss) {
    const int judged = perfect + great + miss;
    if (judged <= 0) return 0;
    // Rounds in tenths of a percent: 2 perfect and 1 great give 1000 * 2.5 / 3 = 833.3, rounded to
    // 833, so 83.3.
    return std::round(1000.0f * (static_cast<float>(perfect) + 0.5f * static_cast<float>(great)) /
                      static_cast<float>(judged)) /
           10.0f;
}

float MatchReport::SnapLatency(float seconds) {
    constexpr float kStep = 0.005f;
    return std::round(seconds / kStep) * kStep;
}

std::optional<float> MatchReport::SuggestedShift(const std::vector<MatchHit>& hits) {
    std::vector<float> reached;
    for (const MatchHit& hit : hits)
        if (!hit.waited) reached.push_back(hit.timing);
    // Counted after the waited hits are dropped, which also keeps the median below from indexing
    // an empty list.
    if (static_cast<int>(reached.size()) < kSuggestMinHits) return std::nullopt;
    std::ranges::sort(reached);
    const std::size_t n = reached.size();
    const float median = n % 2 ? reached[n / 2] : (reached[n / 2 - 1] + reached[n / 2]) / 2;
    if (std::abs(median) <= kSuggestBeyond) return std::nullopt;
    return median;
}

}  // namespace bf
