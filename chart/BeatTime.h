// BeatTime: one chart note as placed in a match by the beat map builder: the note with the latency already
// added to its timestamp, the song time at which its target spawns, its lane and the gun sound it fires.
#pragma once

#include <memory>

#include "chart/Note.h"

namespace bf {

class AudioClip;

struct BeatTime {
    Note beat;
    // Song time (seconds) at which the beat target appears at the top of the play field.
    float timeInit = 0;
    // Horizontal position in world units.
    float posX = 0;
    // One of the gun sounds; shared with the sound bank, never changed through here.
    std::shared_ptr<const AudioClip> clip;
};

}  // namespace bf
