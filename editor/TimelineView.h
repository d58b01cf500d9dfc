// TimelineView: the timeline's backdrop in the world — the band, second marks with their times, the beat
// grid's lines when snapping is on, and the play head at the camera's centre.
#pragma once

#include "platform/render/Renderable.h"

namespace bf {

struct BeatGrid;

class TimelineView : public Renderable {
  public:
    BeatGrid* grid = nullptr;
    void Draw(Graphics& graphics, const Camera& camera) override;
};

}  // namespace bf
