// CatalogueWriter: the ListSong.json document for the bundled songs. URLs are built from a base: an http(s)
// address, or the placeholder "{server}", which the game's own loopback server replaces with its address
// when it serves the bundled catalogue (it only learns its port at start-up). ResolveServer does that
// replacement, so every reader of the bundled catalogue can share it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/SongInfo.h"
#include "foundation/JsonHelper.h"

namespace bf {

class CatalogueWriter {
  public:
    static constexpr std::string_view kServerPlaceholder = "{server}";
    static constexpr std::string_view kDefaultBaseUrl = "http://127.0.0.1:8080";

    // The base as it is used in URLs (trailing slashes dropped). Throws std::invalid_argument for anything
    // that is neither the placeholder nor a plain http(s) address: other schemes, spaces, quotes, control
    // characters, a missing host.
    static std::string NormaliseBaseUrl(std::string_view base);
    // True for names made only of letters, digits, '_' and '-' (no dots, slashes or spaces).
    static bool IsSafeKey(std::string_view key);

    static Json Document(const std::vector<SongInfo>& songs, std::string_view baseUrl);
    // The document as written to disk: pretty-printed and plain ASCII.
    static std::string Write(const std::vector<SongInfo>& songs, std::string_view baseUrl);

    // Replaces the placeholder at the start of every song's "sound", "asset" and "icon" with an http(s)
    // base URL; other text is left alone. Throws JsonError for a text that is no catalogue and
    // std::invalid_argument for a base that is not http(s).
    static std::string ResolveServer(std::string_view listSongJson, std::string_view baseUrl);

    static std::string SoundUrl(std::string_view base, std::string_view key);
    static std::string ChartUrl(std::string_view base, std::string_view key);
    static std::string IconUrl(std::string_view base, std::string_view key);
};

}  // namespace bf
