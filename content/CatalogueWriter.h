// CatalogueWriter: the ListSong.json document for the bundled songs. With no base, every file is named
// relative to the catalogue itself ("neon_skyline.mp3" beside SongData/ListSong.json), so the folder can be
// hosted under any path of any static server. A base makes the addresses absolute: an http(s) address, or
// the placeholder "{server}" for the folder's root, which readers resolve against the catalogue's address.
// ResolveServer fills the placeholder in for readers that need plain addresses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chart/JsonHelper.h"
#include "content/SongInfo.h"

namespace bf {

class CatalogueWriter {
  public:
    static constexpr std::string_view kServerPlaceholder = "{server}";
    static constexpr std::string_view kDefaultBaseUrl = "";

    // The base as it is used in URLs (trailing slashes dropped; "" for relative addresses). Throws
    // std::invalid_argument for anything that is neither empty, the placeholder nor a plain http(s) address:
    // other schemes, spaces, quotes, control characters, a missing host.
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
