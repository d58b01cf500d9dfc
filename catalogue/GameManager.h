// GameManager: an application-wide slot for the song in hand (CurrentSong). It has no behaviour of its own;
// it survives scene changes like every singleton marked to, so a song chosen in one scene is still there in
// the next.
#pragma once

#include <string_view>

#include "catalogue/Song.h"
#include "foundation/Singleton.h"

namespace bf {

class GameManager : public Singleton<GameManager> {
  public:
    static constexpr std::string_view kClassName = "GameManager";

    Song CurrentSong;
};

}  // namespace bf
