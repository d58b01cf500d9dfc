// RhythmSongs: short songs with known note times, for measuring onset detection. Each is composed from a
// seed and a tempo like a small pop arrangement (drums with ghost notes, bass, lead with echo, a sustained
// pad, reverb, the master bus's compression), so detection meets what real mixes put in its way.
//
// The reference onsets are the starts of every struck or plucked note: all drum hits including ghost notes,
// every bass and lead note. The pad is left out: its slow swell has no moment a listener could tap, and it
// only ever enters with other notes. Echoes and reverb tails are not notes and are not listed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/Score.h"

namespace bf {

struct RhythmSong {
    std::string name;
    double bpm = 120;
    std::uint32_t seed = 1;
    int fileRate = 48000;  // the MP3's rate: most released music is 44.1 kHz, the game's own 48
    Score score;
    std::vector<double> onsets;  // seconds, sorted, no two within a millisecond
};

class RhythmSongs {
  public:
    // The measured set: tempi from 90 to 160 BPM, each with its own seed. A non-zero `seedShift` composes
    // other songs at the same tempi, rates and lengths: a set the method was never chosen on.
    static std::vector<RhythmSong> All(std::uint32_t seedShift = 0);
    static RhythmSong Compose(std::string name, double bpm, std::uint32_t seed, int bars, int fileRate);
};

}  // namespace bf
