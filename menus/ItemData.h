// ItemData: one song of the song list — the catalogue entry, whether the player marked it as a favourite
// (persisted per song) and the state of its preview. The entry is the catalogue's own, not a copy: a list
// of tens of thousands of songs would otherwise hold every song twice.
#pragma once

#include "catalogue/Song.h"
#include "foundation/Profile.h"

namespace bf {

struct ItemData {
    const bf::Song& Song;    // the catalogue's; it outlives the song list
    bool IsPlay = false;     // its preview is playing
    bool IsLoading = false;  // its preview is being downloaded or decoded

    bool IsFavorite() const { return Profile::GetFavorite(Song.key); }
    void SetIsFavorite(bool favorite) const { Profile::SetFavorite(Song.key, favorite); }
};

}  // namespace bf
