// MatchReport: what the results teach from a match's hits. Each hit keeps how far from its hit time the beat
// was caught (negative: early, the gun was there before the beat) and how far the beat was from the gun's
// centre (negative: left). They are counted in five bins each, and hits the gun had to reach late, rather
// than wait for, suggest a latency change when they lean one way beyond what a player can hear.
#pragma once

#include <array>
#include <optional>
#include <vector>

namespace bf {

struct MatchHit {
    float timing = 0;     // seconds from the beat's hit time to the catch
    float offsetX = 0;    // world units from the gun's centre to the beat, left negative
    bool waited = false;  // the gun was under the beat before it reached the gun line's band
};

class MatchReport {
  public:
    static constexpr int kBins = 5;
    using Bins = std::array<int, kBins>;
    // Bin edges: timing in seconds (early to late), position in world units (left to right).
    static constexpr std::array<float, kBins - 1> kTimingEdges{-0.045f, -0.015f, 0.015f, 0.045f};
    static constexpr std::array<float, kBins - 1> kPositionEdges{-0.35f, -0.1f, 0.1f, 0.35f};
    static constexpr float kSuggestBeyond = 0.015f;  // a lean smaller than this is not worth a change
    static constexpr int kSuggestMinHits = 5;

    static Bins TimingBins(const std::vector<MatchHit>& hits);
    static Bins PositionBins(const std::vector<MatchHit>& hits);
    // Perfect counts whole, great half, of every beat judged; percent with one decimal; 0 with none.
    static float Accuracy(int perfect, int great, int miss);
    // The median lean of the hits the gun had to reach, when it is beyond kSuggestBeyond over at least
    // kSuggestMinHits of them: add it to the latency (late catches want the beats later).
    static std::optional<float> SuggestedShift(const std::vector<MatchHit>& hits);
    // Latencies move in 5 ms steps.
    static float SnapLatency(float seconds);
};

}  // namespace bf
