#include "catalogue/ListSong.h"

#include <exception>
#include <utility>

#include "catalogue/RemoteConfig.h"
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

// ---- reading and writing the file ----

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

// ---- start-up ----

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
    if (read && !read->empty()) songs = std::move(*read);
}

void ListSong::WirteJson() const {
    Storage::Write(ToAscii(Write(songs)), m_filename);
}

// ---- icons ----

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
