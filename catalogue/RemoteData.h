// RemoteData: every remotely tunable value of the game with its built-in default. Its JSON text (one member
// per field, named like the field) is the remote configuration entry "remoteData", both as published default
// and as fetched from the server. Reading is all or nothing: a text that is not a JSON object, or a known
// member of the wrong type, yields no record at all, so a bad server value can never leave half the values
// changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bf {

struct RemoteData {
    float speedNormalMode = 6;
    float speedMovingLineNormalMode = 2;
    int healthBasedOnNormalMode = 3;
    float speedMediumMode = 7;
    float speedMovingLineMediumMode = 3;
    int healthBasedOnMediumMode = 2;
    float speedHardMode = 8;
    float speedMovingLineHardMode = 4;
    int healthBasedOnHardMode = 1;
    float speedEndlessMode = 6.5f;
    float speedMovingLineStartEndlessMode = 3;
    int healthBasedOnEndlessMode = 3;
    float speedUpEndlessMode = 0.7f;
    float speedUpMovingLineEndlessMode = 0.1f;
    float numberDieToShowAds = 5;
    int downloadTimeOut = 15;
    int iapViewAdsGetCoin = 250;
    int coinRandomUnlock = 250;
    int coinReward = 200;
    std::int64_t comboVibration = 2;
    int maxPointInGifxbox = 5000;
    std::string urlListSong = DefaultUrlListSong();

    // The catalogue server, a deployment setting (--server; the game points it at its bundled server).
    static constexpr std::string_view kDefaultCatalogueServer = "http://127.0.0.1:8000";
    static constexpr std::string_view kListSongPath = "/SongData/ListSong.json";
    // Applies to records made afterwards. A trailing "/" is dropped; "" restores the default.
    static void SetCatalogueServer(std::string address);
    static std::string CatalogueServer();
    static std::string DefaultUrlListSong();

    // Every field, in declaration order.
    std::string ToJson() const;
    // A record with the members of text and defaults elsewhere; unknown members are ignored. std::nullopt
    // when text is not a JSON object or a known member has the wrong type or does not fit it. A number
    // outside its field's range (speeds, health, coin figures: see RemoteData.cpp) keeps that field's
    // default, with a log line: the game stays playable whatever the server sends.
    static std::optional<RemoteData> FromJson(std::string_view text);

    bool operator==(const RemoteData&) const = default;
};

}  // namespace bf
