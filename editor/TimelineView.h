// TimelineView: the timeline's backdrop in the world — the band, time marks spaced for the zoom, the beat
// grid's lines when snapping is on, the notes as ticks when the view holds too many for markers, and the play
// head at the camera's centre.
#pragma once

#include "platform/render/Renderable.h"

namespace bf {

struct BeatGrid;
class NoteLoader;

class TimelineView : public Renderable {
  public:
    BeatGrid* grid = nullptr;
    NoteLoader* notes = nullptr;
    void Draw(Graphics& graphics, const Camera& camera) override;
};

}  // namespace bf
