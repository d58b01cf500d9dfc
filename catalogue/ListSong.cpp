#include "catalogue/ListSong.h"

#include <cctype>
#include <exception>
#include <utility>

#include "catalogue/RemoteConfig.h"
#include "catalogue/SongJson.h"
#include "foundation/Storage.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/store/Files.h"

namespace bf {

namespace {

std::string CatalogueUrl() {
    if (const RemoteConfig* config = RemoteConfig::GetInstance()) return config->remoteData.urlListSong;
    return RemoteData{}.urlListSong;
}

// A catalogue may name its files relative to wherever it is served from, so one folder can sit on any
// static server.
constexpr std::string_view kServerPlaceholder = "{server}";

// "scheme://host[:port]" of an http(s) URL, without any user part; "" for anything else.
std::string Origin(std::string_view url) {
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return {};
    std::string scheme(url.substr(0, schemeEnd));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return {};
    std::string_view authority = url.substr(schemeEnd + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    if (authority.empty() || authority.front() == ':') return {};
    for (char c : authority) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' ||
                           c == ':' || c == '[' || c == ']';
        if (!plain) return {};
    }
    return scheme + "://" + std::string(authority);
}

// Puts the origin in place of a leading placeholder. What could not come out as an http(s) URL on that
// origin (no usable origin, or text glued to the placeholder that would change the host) is dropped.
void ResolveServer(std::string& url, const std::string& origin) {
    if (!url.starts_with(kServerPlaceholder)) return;
    const std::string_view path = std::string_view(url).substr(kServerPlaceholder.size());
    if (origin.empty() || !(path.empty() || path.front() == '/')) {
        Log::Info("Song address left out, no server for it: " + ListSong::ToAscii(url));
        url.clear();
        return;
    }
    url = origin + std::string(path);
}

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not a well-formed one.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    }
    return length;
}

}  // namespace

// ---- reading and writing the file

std::optional<std::vector<Song>> ListSong::Read(std::string_view text) {
    std::vector<Song> read;
    try {
        read = JsonHelper::ToArray<Song>(text);
    } catch (const std::exception& e) {
        Log::Info(std::string("Song list is not a catalogue: ") + e.what());
        return std::nullopt;
    }
    std::vector<Song> usable;
    usable.reserve(read.size());
    for (Song& song : read) {
        if (Song::IsValidKey(song.key)) {
            usable.push_back(std::move(song));
        } else {
            Log::Info("Song skipped, unusable key: " + Json(song.key).dump(-1, ' ', true));
        }
    }
    return usable;
}

std::string ListSong::Write(const std::vector<Song>& songs) {
    return JsonHelper::ToJson(songs);
}

std::string ListSong::ToAscii(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t length = Utf8Length(text, i);
        out += '?';
        i += length > 0 ? length : 1;
    }
    return out;
}

// ---- start-up

Routine ListSong::IELoader(std::function<void()> onCompleted) {
    HttpRequest request = HttpRequest::Get(CatalogueUrl(), kDownloadTimeOut, kMaxCatalogueBytes);
    co_await request;
    if (!request.Error().empty()) {
        Log::Info("Song list download failed: " + request.Error());
    } else if (Read(Files::DecodeText(request.Text()))) {
        // An answer that is no catalogue (an error page served as 200, say) would replace a good copy.
        try {
            Storage::Write(request.Bytes(), m_filename);
        } catch (const std::exception& e) {
            Log::Info(std::string("Song list could not be stored: ") + e.what());
        }
    }
    LoadFromStorage();
    if (onCompleted) onCompleted();
}

void ListSong::LoadFromStorage() {
    std::string text;
    try {
        text = Storage::GetTextFile(m_filename);
    } catch (const std::exception& e) {
        Log::Info(std::string("Song list could not be read: ") + e.what());
        return;
    }
    if (text.empty()) return;
    std::optional<std::vector<Song>> read = Read(text);
    if (!read || read->empty()) return;
    const std::string origin = Origin(CatalogueUrl());
    for (Song& song : *read) {
        ResolveServer(song.sound, origin);
        ResolveServer(song.asset, origin);
        ResolveServer(song.icon, origin);
    }
    songs = std::move(*read);
}

void ListSong::WirteJson() const {
    Storage::Write(ToAscii(Write(songs)), m_filename);
}

// ---- icons

void ListSong::StartDownLoadIcon(Component& owner, Song::IconCallback onCompleted) const {
    // The walk works on copies, which share their icon slots with `songs`, so it needs nothing of this list.
    owner.StartRoutine(IconWalk(&owner, songs, std::move(onCompleted)));
}

Routine ListSong::IconWalk(Component* owner, std::vector<Song> songs, Song::IconCallback onCompleted) const {
    for (std::size_t i = 0; i < songs.size(); ++i) {
        if (i > 0) co_await NextFrame{};
        songs[i].IconDownload(*owner, onCompleted);
    }
}

}  // namespace bf
