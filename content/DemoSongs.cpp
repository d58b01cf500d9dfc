#include "content/DemoSongs.h"

namespace bf {

std::vector<DemoSong> DemoSongs::Catalogue() {
    std::vector<DemoSong> songs;
    songs.push_back(NeonSkyline());
    return songs;
}

}  // namespace bf
