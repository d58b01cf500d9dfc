// Note: one chart note. A chart is the wrapper document {"m_Data": [notes...]} read and written through
// JsonHelper::ToArray<Note> / ToJson<Note>; each note object has "timestamp", "length", "strength" (numbers,
// written in their shortest exact 32-bit form) and "type" (an integer). Reading accepts any member order and
// number form, leaves missing members 0 and ignores unknown ones.
#pragma once

#include "foundation/JsonHelper.h"
#include "match/TypeNote.h"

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

void to_json(Json& json, const Note& note);
void from_json(const Json& json, Note& note);

}  // namespace bf
