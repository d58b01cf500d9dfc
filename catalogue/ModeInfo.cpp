/*
 * Converts the unlock terms to and from JSON, using the same two member names in both directions.
 */
#include "catalogue/SongJson.h"

namespace bf {

void to_json(Json& json, const ModeInfo& mode) {
    json = Json::object();
    json["isViewAds"] = mode.isViewAds;
    json["price"] = mode.price;
}

void from_json(const Json& json, ModeInfo& mode) {
    JsonHelper::Read(json, "isViewAds", mode.isViewAds);
    JsonHelper::Read(json, "price", mode.price);
}

}  // namespace bf
