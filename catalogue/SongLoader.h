// SongLoader: turns a catalogue entry into the decoded audio and the chart notes of a match, reported through
// onLoaded on a later frame (with no clip and no notes on failure). This version serves songs that were put
// into it beforehand (Provide); the cached download path replaces it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "catalogue/Song.h"
#include "match/Note.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace bf {

class SongLoader : public Component {
  public:
    Event<ClipPtr, const std::vector<Note>&> onLoaded;

    // Starts loading; the result arrives through onLoaded on a later frame.
    void Load(const Song& song);
    // Makes a song loadable without a download.
    void Provide(const std::string& key, ClipPtr clip, std::vector<Note> notes);

  private:
    Routine Deliver(std::string key);

    struct Loaded {
        ClipPtr clip;
        std::vector<Note> notes;
    };
    std::map<std::string, Loaded> m_songs;
};

}  // namespace bf
