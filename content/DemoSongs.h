// DemoSongs: the songs the game ships with, composed in code. Each is a catalogue entry plus its score; the
// tutorial song stands apart because the game carries it built in rather than in the catalogue. Every
// composition is a pure function: calling it twice gives the same score.
#pragma once

#include <vector>

#include "content/Score.h"
#include "content/SongInfo.h"

namespace bf {

struct DemoSong {
    SongInfo info;
    Score score;
};

class DemoSongs {
  public:
    // The catalogue songs, in display order.
    static std::vector<DemoSong> Catalogue();
    static DemoSong Tutorial();

    // One file per song.
    static DemoSong NeonSkyline();   // 100 BPM synth-pop
    static DemoSong PulseReactor();  // 128 BPM electro house
    static DemoSong RainyWindow();   // 90 BPM lo-fi hip-hop
    static DemoSong PixelRush();     // 150 BPM chiptune
};

}  // namespace bf
