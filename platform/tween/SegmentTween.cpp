/*
 * Moves a vector value away from its start and back through a list of timed offsets, for punches
 * and shakes. The two factories compute the whole list up front, ending on a zero offset, so
 * rendering draws no random numbers. Startup captures the start value, and Render then finds the
 * segment for the current time and writes start plus blended offset. Startup must therefore come
 * before the first Render.
 */
#include "platform/tween/SegmentTween.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bf::detail {

namespace {

Vec3 Mix(Vec3 a, Vec3 b, float t) {
    return {a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t, a.z * (1 - t) + b.z * t};
}

// A random unit direction: in the plane when the shake has no depth, so every swing has its full size there.
Vec3 RandomDirection(bool withDepth, const std::function<float()>& random01) {
    const float angle = random01() * 2 * kPi;
    if (!withDepth) return {std::cos(angle), std::sin(angle), 0};
    const float z = random01() * 2 - 1;
    // The max keeps rounding or a random value outside 0 to 1 from giving the root of a negative
    // number.
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

}  // namespace

int SegmentTween::SegmentCount(double duration, int vibrato) {
    // The slack keeps 10 × 0.7 at 7 segments although 0.7 is not exact in binary.
    const double count = std::floor(std::max(0, vibrato) * std::max(0.0, duration) + 1e-4);
    // At least two segments, one to swing out and one to return: vibrato 10 over 0.1 s counts 1
    // and is raised to 2.
    return static_cast<int>(std::max(2.0, count));
}

std::shared_ptr<SegmentTween> SegmentTween::Punch(Getter get, Setter set, Vec3 punch, double duration,
                                                  int vibrato, float elasticity) {
    const int n = SegmentCount(duration, vibrato);
    const float e = Clamp01(elasticity);
    // Segment i lasts (i + 1) / weightSum of the duration, so swings slow down as they shrink.
    // With n = 4 and duration 1 the ends are 0.1, 0.3, 0.6 and 1.
    const double weightSum = n * (n + 1) / 2.0;
    SegmentList segments;
    segments.reserve(static_cast<std::size_t>(n));
    double end = 0;
    for (int i = 0; i < n; ++i) {
        end += duration * (i + 1) / weightSum;
        const float s = static_cast<float>(n - i) / static_cast<float>(n);
        Vec3 offset;
        if (i == 0) {
            offset = punch;
        } else if (i == n - 1) {
            offset = {};
        } else if (i % 2 == 1) {
            // Odd segments swing to the opposite side, scaled by elasticity; at 0 they only return
            // to the start. With n = 4 and elasticity 1 the offsets are 1, -0.75, 0.5 and 0 times
            // punch.
            offset = punch * (-s * e);
        } else {
            offset = punch * s;
        }
        // The last end is the duration itself, since the summed fractions may miss it by rounding.
        segments.push_back({i == n - 1 ? duration : end, offset});
    }
    return MakeNode<SegmentTween>(std::move(get), std::move(set), duration, std::move(segments),
                                  Ease::OutQuad);
}

std::shared_ptr<SegmentTween> SegmentTween::Shake(Getter get, Setter set, double duration, Vec3 strength,
                                                  int vibrato, const std::function<float()>& random01) {
    const int n = SegmentCount(duration, vibrato);
    SegmentList segments;
    segments.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double end = i == n - 1 ? duration : duration * (i + 1) / n;
        Vec3 offset;
        if (i < n - 1) {
            const Vec3 dir = RandomDirection(strength.z != 0, random01);
            // Fades linearly: n = 5 gives 1, 0.8, 0.6 and 0.4, then the zero offset of the last
            // segment.
            const float magnitude = static_cast<float>(n - i) / static_cast<float>(n);
            offset = {dir.x * strength.x * magnitude, dir.y * strength.y * magnitude,
                      dir.z * strength.z * magnitude};
        }
        segments.push_back({end, offset});
    }
    return MakeNode<SegmentTween>(std::move(get), std::move(set), duration, std::move(segments),
                                  Ease::Linear);
}

SegmentTween::SegmentTween(Getter get, Setter set, double duration, SegmentList segments, Ease segmentEase)
    : TweenNode(duration),
      m_get(std::move(get)),
      m_set(std::move(set)),
      m_segments(std::move(segments)),
      m_segmentEase(segmentEase) {}

void SegmentTween::Startup() {
    m_start = m_get();
}

void SegmentTween::Render() {
    const CyclePoint point = Locate(m_position);
    const double t = point.backwards ? CycleDuration() - point.time : point.time;
    // Finds the first segment ending after t, so a time exactly on a boundary belongs to the next
    // one. This relies on the ends being in ascending order.
    auto it = std::upper_bound(m_segments.begin(), m_segments.end(), t,
                               [](double time, const Segment& s) { return time < s.end; });
    // Reached at the full duration, and at once when the duration is zero.
    if (it == m_segments.end()) {
        m_set(m_start + m_segments.back().offset);
        return;
    }
    const double begin = it == m_segments.begin() ? 0.0 : std::prev(it)->end;
    const Vec3 from = it == m_segments.begin() ? Vec3{} : std::prev(it)->offset;
    const double length = it->end - begin;
    const float x = length > 0 ? static_cast<float>((t - begin) / length) : 1.0f;
    // In the four-segment punch above, t = 0.2 is halfway through segment 1; OutQuad gives 0.75,
    // so the offset is 0.25 - 0.5625 = -0.3125 times punch.
    m_set(m_start + Mix(from, it->offset, EaseValue(m_segmentEase, x)));
}

}  // namespace bf::detail
