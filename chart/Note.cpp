/*
 * Maps a note to and from a JSON object of four members; the type travels as its integer, and a
 * member missing on reading keeps the value already in the note.
 */
#include "chart/NoteJson.h"

namespace bf {

void to_json(Json& json, const Note& note) {
    json = Json::object();
    json["timestamp"] = JsonHelper::Number(note.timestamp);
    json["length"] = JsonHelper::Number(note.length);
    json["strength"] = JsonHelper::Number(note.strength);
    json["type"] = static_cast<int>(note.type);
}

void from_json(const Json& json, Note& note) {
    JsonHelper::Read(json, "timestamp", note.timestamp);
    JsonHelper::Read(json, "length", note.length);
    JsonHelper::Read(json, "strength", note.strength);
    JsonHelper::Read(json, "type", note.type);
}

}  // namespace bf
