// Note: one chart note. Charts are read and written as documents through chart/NoteJson.h.
#pragma once

#include "chart/TypeNote.h"

namespace bf {

struct Note {
    // Seconds from the start of the song audio at which the beat reaches the gun line.
    float timestamp = 0;
    // Seconds; above 0 makes a long (held) note.
    float length = 0;
    // Onset strength from the audio analysis; kept in the file, unused by the match.
    float strength = 0;
    TypeNote type = TypeNote::N;

    bool operator==(const Note&) const = default;
};

}  // namespace bf
