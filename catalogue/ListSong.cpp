#include "catalogue/ListSong.h"

#include <cctype>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <utility>

#include "catalogue/IconCache.h"
#include "catalogue/RemoteConfig.h"
#include "catalogue/SongJson.h"
#include "foundation/Storage.h"
#include "platform/core/BackgroundTask.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Url.h"
#include "platform/store/Files.h"

namespace bf {

namespace {

std::string CatalogueUrl() {
    if (const RemoteConfig* config = RemoteConfig::GetInstance()) return config->remoteData.urlListSong;
    return RemoteData{}.urlListSong;
}

// A catalogue names its files relative to its own address, so one content folder can sit under any path of
// any static server. "{server}" stands for the folder's root: the catalogue's own folder, or its parent when
// that is the "SongData" folder the catalogue is kept in.
constexpr std::string_view kServerPlaceholder = "{server}";

std::string Quoted(std::string_view text) {
    return Json(std::string(text)).dump(-1, ' ', true, Json::error_handler_t::replace);
}

// The address the catalogue gives for one of a song's files, made absolute; std::nullopt when it cannot be an
// http(s) address (another scheme, text glued to the placeholder that would change the host).
std::optional<std::string> ResolveAddress(const std::string& address, const std::string& catalogueUrl) {
    if (address.empty()) return address;
    if (!address.starts_with(kServerPlaceholder)) return Url::Resolve(catalogueUrl, address);
    std::string_view path = std::string_view(address).substr(kServerPlaceholder.size());
    if (!(path.empty() || path.front() == '/')) return std::nullopt;
    std::optional<std::string> root = Url::Resolve(catalogueUrl, "./");
    if (!root) return std::nullopt;
    if (root->ends_with("/SongData/")) root = Url::Resolve(*root, "../");
    if (!root) return std::nullopt;
    while (path.starts_with('/')) path.remove_prefix(1);
    return Url::Resolve(*root, path);
}

// One song, read on its own so that one bad entry never costs the others: an unusable required member
// (key, sound, asset, the two file versions) leaves the song out, an optional one of the wrong kind takes its
// default. Either is logged with the song it belongs to.
std::optional<Song> ReadSong(const Json& element, std::size_t index) {
    const std::string where = "m_Data[" + std::to_string(index) + "]";
    if (!element.is_object()) {
        Log::Info("Song skipped, " + where + " is not an object");
        return std::nullopt;
    }
    Song song;
    try {
        JsonHelper::Read(element, "key", song.key);
    } catch (const JsonError& e) {
        Log::Info("Song skipped, " + where + ": " + e.what());
        return std::nullopt;
    }
    if (!Song::IsValidKey(song.key)) {
        Log::Info("Song skipped, unusable key: " + Quoted(song.key));
        return std::nullopt;
    }
    const std::string name = Quoted(song.key);
    const auto required = [&](std::string_view member, auto& field) {
        try {
            JsonHelper::Read(element, member, field);
            return true;
        } catch (const JsonError& e) {
            Log::Info("Song " + name + " skipped: " + e.what());
            return false;
        }
    };
    if (!required("sound", song.sound) || !required("asset", song.asset) ||
        !required("versionJson", song.versionJson) || !required("versionSound", song.versionSound)) {
        return std::nullopt;
    }
    const auto optional = [&](std::string_view member, auto& field) {
        try {
            JsonHelper::Read(element, member, field);
        } catch (const JsonError& e) {
            Log::Info("Song " + name + ": " + e.what() + "; its default is used");
        }
    };
    optional("name", song.name);
    optional("author", song.author);
    optional("versionSong", song.versionSong);
    optional("youtube", song.youtube);
    optional("facebook", song.facebook);
    optional("soundCloud", song.soundCloud);
    optional("twitter", song.twitter);
    optional("icon", song.icon);
    for (const auto& [member, mode] : {std::pair<std::string_view, ModeInfo*>{"normalMode", &song.normalMode},
                                       {"mediumMode", &song.mediumMode},
                                       {"hardMode", &song.hardMode},
                                       {"endlessMode", &song.endlessMode}}) {
        const auto it = element.find(member);
        if (it == element.end()) continue;
        if (!it->is_object()) {
            Log::Info("Song " + name + ": \"" + std::string(member) +
                      "\": expected an object; its default is used");
            continue;
        }
        const std::string context = std::string(member) + ".";
        try {
            JsonHelper::Read(*it, "isViewAds", mode->isViewAds);
        } catch (const JsonError& e) {
            Log::Info("Song " + name + ": " + context + e.what() + "; its default is used");
        }
        try {
            JsonHelper::Read(*it, "price", mode->price);
        } catch (const JsonError& e) {
            Log::Info("Song " + name + ": " + context + e.what() + "; its default is used");
        }
    }
    return song;
}

// Makes the song's addresses absolute; false (logged) when its audio or chart has no usable address.
bool ResolveSong(Song& song, const std::string& catalogueUrl) {
    const std::string name = Quoted(song.key);
    for (std::string* address : {&song.sound, &song.asset}) {
        std::optional<std::string> resolved = ResolveAddress(*address, catalogueUrl);
        if (!resolved) {
            Log::Info("Song " + name + " skipped, no usable address: " + Url::WithoutUserInfo(*address));
            return false;
        }
        *address = std::move(*resolved);
    }
    std::optional<std::string> icon = ResolveAddress(song.icon, catalogueUrl);
    if (!icon) Log::Info("Song " + name + ": no usable icon address: " + Url::WithoutUserInfo(song.icon));
    song.icon = icon.value_or("");
    return true;
}

}  // namespace

// ---- reading and writing the file

std::optional<std::vector<Song>> ListSong::Read(std::string_view text) {
    Json document;
    try {
        document = JsonHelper::Parse(text);
    } catch (const std::exception& e) {
        Log::Info(std::string("Song list is not a catalogue: ") + e.what());
        return std::nullopt;
    }
    if (!document.is_object()) {
        Log::Info("Song list is not a catalogue: expected an object with an \"m_Data\" member");
        return std::nullopt;
    }
    const auto data = document.find("m_Data");
    if (data == document.end()) return std::vector<Song>{};
    if (!data->is_array()) {
        Log::Info("Song list is not a catalogue: \"m_Data\" is not an array");
        return std::nullopt;
    }
    std::vector<Song> usable;
    usable.reserve(data->size());
    for (std::size_t i = 0; i < data->size(); ++i) {
        if (std::optional<Song> song = ReadSong((*data)[i], i)) usable.push_back(std::move(*song));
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
        const std::size_t length = Utf8SequenceLength(text, i);
        out += '?';
        i += length > 0 ? length : 1;
    }
    return out;
}

// ---- start-up

namespace {

// What the start-up work hands back to the main thread.
struct Outcome {
    std::optional<std::vector<Song>> songs;  // usable songs, addresses resolved; nullopt: keep the list
    std::string notStored;                   // why a downloaded catalogue could not be stored
};

// The songs of a catalogue text that are usable from `catalogueUrl`; nullopt when none is.
std::optional<std::vector<Song>> UsableSongs(std::optional<std::vector<Song>> read,
                                             const std::string& catalogueUrl) {
    if (!read || read->empty()) return std::nullopt;
    std::erase_if(*read, [&](Song& song) { return !ResolveSong(song, catalogueUrl); });
    if (read->empty()) return std::nullopt;
    return read;
}

std::optional<std::vector<Song>> ReadLocalCopy(const std::string& fileName, const std::string& catalogueUrl) {
    std::string text;
    try {
        text = Storage::GetTextFile(fileName);
    } catch (const std::exception& e) {
        Log::Info(std::string("Song list could not be read: ") + e.what());
        return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    return UsableSongs(ListSong::Read(text), catalogueUrl);
}

// Off the main thread: the answer is parsed once, stored when it is a catalogue (an error page served as
// 200 would replace a good copy), and used even when it cannot be stored.
Outcome TakeDownload(const std::vector<std::uint8_t>& bytes, const std::string& fileName,
                     const std::string& catalogueUrl) {
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::optional<std::vector<Song>> read = ListSong::Read(Files::DecodeText(raw));
    if (!read) return {ReadLocalCopy(fileName, catalogueUrl), {}};
    Outcome outcome;
    try {
        Storage::Write(std::span<const std::uint8_t>(bytes), fileName);
    } catch (const std::exception& e) {
        outcome.notStored = e.what();
        Log::Info(std::string("Song list could not be stored, it is used for this run only: ") + e.what());
    }
    outcome.songs = UsableSongs(std::move(read), catalogueUrl);
    // An empty download keeps the list; the copy of an earlier run is not consulted again, as it was just
    // replaced (or, when that failed, still names what this run already started with).
    return outcome;
}

}  // namespace

Routine ListSong::IELoader(std::function<void()> onCompleted) {
    const std::string url = CatalogueUrl();
    // A worker waits for the answer and reads and stores it straight on, so the list is in place the frame
    // after that work ends instead of a frame after the download and another after the work.
    auto request = std::make_shared<HttpRequest>(HttpRequest::Get(url, kDownloadTimeOut, kMaxCatalogueBytes));
    BackgroundTask<Outcome> task([request, fileName = m_filename, url] {
        request->Wait();
        if (!request->Error().empty()) {
            Log::Info("Song list download failed: " + request->Error());
            return Outcome{ReadLocalCopy(fileName, url), {}};
        }
        return TakeDownload(request->Bytes(), fileName, url);
    });
    // Stopped early (its scene going), the routine ends the download first, so the worker it then waits
    // for is not left waiting on the network.
    struct AbortOnExit {
        std::shared_ptr<HttpRequest> request;
        ~AbortOnExit() { request->Abort(); }
    } abortOnExit{request};
    co_await Until{[&task] { return task.IsDone(); }};
    Outcome outcome = task.Take();
    if (outcome.songs) songs = std::move(*outcome.songs);
    if (!outcome.notStored.empty()) m_notStored = kNotStoredNotice;
    if (onCompleted) onCompleted();
}

void ListSong::LoadFromStorage() {
    if (std::optional<std::vector<Song>> read = ReadLocalCopy(m_filename, CatalogueUrl()))
        songs = std::move(*read);
}

std::vector<Song> ListSong::Bundled(const std::string& folder) {
    std::optional<std::string> text;
    try {
        text = Files::ReadText(folder + "/ListSong.json");
    } catch (const std::exception& e) {
        Log::Info(std::string("Built-in song list could not be read: ") + e.what());
    }
    if (!text) return {};
    std::optional<std::vector<Song>> read = Read(*text);
    if (!read) return {};
    for (Song& song : *read) song.m_bundledFolder = folder;
    return std::move(*read);
}

void ListSong::WirteJson() const {
    Storage::Write(ToAscii(Write(songs)), m_filename);
}

// ---- icons

void ListSong::StartDownLoadIcon(Component& owner, Song::IconCallback onCompleted) const {
    // No copy of the songs: at tens of thousands they are the largest thing the game holds.
    owner.StartRoutine(IconWalk(&owner, m_lifetime.token, std::move(onCompleted)));
}

Routine ListSong::IconWalk(Component* owner, std::weak_ptr<const char> alive,
                           Song::IconCallback onCompleted) const {
    for (std::size_t i = 0;; ++i) {
        if (i > 0) co_await NextFrame{};
        if (alive.expired() || i >= songs.size()) co_return;
        const Song& song = songs[i];
        if (song.icon.empty() || IconCache::IsWanted(song.IconFileName()) ||
            IconCache::HasHeldRoom(IconCache::kIconBytes))
            song.IconDownload(*owner, onCompleted);
        else
            song.IconFetch(*owner, onCompleted);
    }
}

}  // namespace bf
