// The catalogue's records as JSON: a song entry in field order, with the unlock terms of its modes as objects
// ("isViewAds", "price"). The catalogue file is JsonHelper's wrapper document of songs.
#pragma once

#include "catalogue/ModeInfo.h"
#include "catalogue/Song.h"
#include "chart/JsonHelper.h"

namespace bf {

void to_json(Json& json, const ModeInfo& mode);
void from_json(const Json& json, ModeInfo& mode);
void to_json(Json& json, const Song& song);
void from_json(const Json& json, Song& song);

}  // namespace bf
