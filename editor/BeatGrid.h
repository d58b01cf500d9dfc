// BeatGrid: the beat lines a designer snaps notes to — a tempo, the time of one beat and a subdivision of
// the beat. Off, or without a tempo, it leaves times alone.
#pragma once

namespace bf {

struct BeatGrid {
    bool enabled = false;
    float bpm = 0;        // beats per minute; 0: no grid
    float offset = 0;     // seconds: a beat falls here
    int subdivision = 2;  // lines per beat

    bool Active() const { return enabled && bpm > 0 && subdivision > 0; }
    float Step() const { return 60.0f / bpm / static_cast<float>(subdivision); }
    // The nearest line.
    float Snap(float time) const;
    // The first line strictly after / before `time` (past the nearest line when `time` sits on one).
    float Next(float time) const;
    float Previous(float time) const;
};

}  // namespace bf
