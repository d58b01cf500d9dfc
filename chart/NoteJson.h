// The chart document: the wrapper {"m_Data": [notes...]} read and written through JsonHelper::ToArray<Note> /
// ToJson<Note>; each note object has "timestamp", "length", "strength" (numbers, written in their shortest
// exact 32-bit form) and "type" (an integer). Reading accepts any member order and number form, leaves
// missing members 0 and ignores unknown ones.
#pragma once

#include "chart/JsonHelper.h"
#include "chart/Note.h"

namespace bf {

void to_json(Json& json, const Note& note);
void from_json(const Json& json, Note& note);

}  // namespace bf
