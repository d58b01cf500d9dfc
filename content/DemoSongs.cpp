/*
 * Composes the catalogue songs afresh on every call and returns them by value, without the
 * tutorial.
 */
#include "content/DemoSongs.h"

namespace bf {

std::vector<DemoSong> DemoSongs::Catalogue() {
    std::vector<DemoSong> songs;
    songs.push_back(NeonSkyline());
    songs.push_back(PulseReactor());
    songs.push_back(RainyWindow());
    songs.push_back(PixelRush());
    return songs;
}

}  // namespace bf
