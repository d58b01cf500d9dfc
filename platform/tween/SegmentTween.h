// SegmentTween: a Vec3 path made of short segments around the start value, the shape behind punches and
// shakes. Each segment eases from the previous segment's offset to its own; the last offset is zero, so the
// value always comes back to where it started.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/tween/NodeAllocator.h"
#include "platform/tween/TweenNode.h"

namespace bf::detail {

class SegmentTween final : public TweenNode {
  public:
    using Getter = std::function<Vec3()>;
    using Setter = std::function<void(Vec3)>;
    struct Segment {
        double end;   // time within the cycle at which the segment reaches its offset
        Vec3 offset;  // relative to the start value
    };
    using SegmentList = std::vector<Segment, NodeAllocator<Segment>>;

    // N = max(2, floor(vibrato × duration)) segments; segment i lasts duration·(i+1)/(N(N+1)/2), so later
    // swings are longer. Offsets: +P first, then alternately −P·s·elasticity and +P·s with s = (N−i)/N,
    // and 0 last. Every segment eases out-quad, whatever ease the tween is given.
    static std::shared_ptr<SegmentTween> Punch(Getter get, Setter set, Vec3 punch, double duration,
                                               int vibrato, float elasticity);
    // As many segments as a punch, of equal length, each towards a random direction with a magnitude that
    // falls by strength/N per segment; linear.
    static std::shared_ptr<SegmentTween> Shake(Getter get, Setter set, double duration, Vec3 strength,
                                               int vibrato, const std::function<float()>& random01);

    static int SegmentCount(double duration, int vibrato);

    SegmentTween(Getter get, Setter set, double duration, SegmentList segments, Ease segmentEase);

    std::span<const Segment> Segments() const { return m_segments; }

  private:
    void Startup() override;
    void Render() override;

    Getter m_get;
    Setter m_set;
    SegmentList m_segments;
    Ease m_segmentEase;
    Vec3 m_start;
};

}  // namespace bf::detail
