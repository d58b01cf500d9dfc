#include "editor/ChartDensity.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace bf {

namespace {

constexpr double kOnGrid = 0.03;  // seconds from a grid line that still count as on it

// 2 on a beat, 1 on its half, 0 elsewhere or without a grid.
int GridRank(double t, double tempo, double offset) {
    if (tempo <= 0.0) return 0;
    const double beat = 60.0 / tempo;
    const auto near = [&](double step) {
        const double phase = (t - offset) / step;
        return std::fabs(phase - std::round(phase)) * step <= kOnGrid;
    };
    return near(beat) ? 2 : near(beat / 2.0) ? 1 : 0;
}

}  // namespace

const char* ChartDensityName(ChartDensity density) {
    switch (density) {
        case ChartDensity::Hard:
            return "hard";
        case ChartDensity::Normal:
            return "normal";
        case ChartDensity::All:
            break;
    }
    return "all";
}

bool ParseChartDensity(std::string_view text, ChartDensity& density) {
    for (const ChartDensity d : {ChartDensity::All, ChartDensity::Hard, ChartDensity::Normal}) {
        if (text == ChartDensityName(d)) {
            density = d;
            return true;
        }
    }
    return false;
}

double ChartDensityGap(ChartDensity density) {
    return density == ChartDensity::Hard ? 0.15 : density == ChartDensity::Normal ? 0.25 : 0.0;
}

std::vector<AnalysisOnset> ThinOnsets(const std::vector<AnalysisOnset>& onsets, ChartDensity density,
                                      float tempo, float beatOffset) {
    const double gap = ChartDensityGap(density);
    if (gap <= 0.0) return onsets;
    std::vector<std::size_t> order(onsets.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<int> rank(onsets.size());
    for (std::size_t i = 0; i < onsets.size(); ++i)
        rank[i] = GridRank(onsets[i].timestamp, tempo, beatOffset);
    // Stable, so equal candidates keep time order and the result never depends on the sort's whims.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (rank[a] != rank[b]) return rank[a] > rank[b];
        return onsets[a].strength > onsets[b].strength;
    });
    // Kept so far, by start time; a note occupies its start to its end, and the gap on either side.
    std::vector<std::size_t> kept;
    double longest = 0.0;
    for (const std::size_t c : order) {
        const double start = onsets[c].timestamp;
        const double end = start + std::max(0.0f, onsets[c].length);
        // Any kept note whose start lies within reach: from a held note's length before us to our end.
        auto it = std::lower_bound(kept.begin(), kept.end(), start - longest - gap,
                                   [&](std::size_t k, double t) { return onsets[k].timestamp < t; });
        bool clash = false;
        for (; it != kept.end() && onsets[*it].timestamp < end + gap; ++it) {
            const double otherStart = onsets[*it].timestamp;
            const double otherEnd = otherStart + std::max(0.0f, onsets[*it].length);
            if (start < otherEnd + gap && otherStart < end + gap) {
                clash = true;
                break;
            }
        }
        if (clash) continue;
        kept.insert(std::upper_bound(kept.begin(), kept.end(), start,
                                     [&](double t, std::size_t k) { return t < onsets[k].timestamp; }),
                    c);
        longest = std::max(longest, end - start);
    }
    std::vector<AnalysisOnset> out;
    out.reserve(kept.size());
    for (const std::size_t k : kept) out.push_back(onsets[k]);
    return out;
}

double NotesPerSecond(std::size_t count, double songSeconds) {
    return songSeconds > 0.0 ? static_cast<double>(count) / songSeconds : 0.0;
}

}  // namespace bf
