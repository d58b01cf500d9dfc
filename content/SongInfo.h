// SongInfo: everything the catalogue says about a bundled song besides its music — names, versions, unlock
// terms per mode, artist links, the row badge — and how its icon looks.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace bf {

struct ModeTerms {
    bool isViewAds = false;  // unlocked by watching a rewarded advertisement
    int price = 0;           // coins; 0 with isViewAds false is a free mode
};

enum class IconShape { Ring, Triangle, Diamond, Hexagon, Star, Wave };

struct SongInfo {
    std::string key;  // letters, digits, '_' and '-' only: it names files
    std::string name;
    std::string author;
    int versionSong = 1;
    int versionJson = 1;
    int versionSound = 1;
    std::string sha256;  // of the rendered audio, once rendered; "" writes no digest
    ModeTerms normal, medium, hard, endless;
    std::string youtube, facebook, soundCloud, twitter;
    std::string badge;  // written as "typeStatus"; readers ignore it
    Color colour = Color::White();
    IconShape shape = IconShape::Ring;
};

}  // namespace bf
