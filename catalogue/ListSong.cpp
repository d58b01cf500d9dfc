#include "catalogue/ListSong.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <utility>

#include "catalogue/IconCache.h"
#include "catalogue/RemoteConfig.h"
#include "catalogue/SongAudio.h"
#include "catalogue/SongJson.h"
#include "foundation/Storage.h"
#include "platform/core/BackgroundTask.h"
#include "platform/core/Component.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/core/Sha256.h"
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
    optional("sha256", song.sha256);
    if (!song.sha256.empty() && !Sha256::IsHexDigest(song.sha256)) {
        Log::Info("Song " + name + ": \"sha256\" is no SHA-256 digest; the audio is not checked");
        song.sha256.clear();
    }
    std::ranges::transform(song.sha256, song.sha256.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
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

namespace {

// Reads a catalogue as a stream of parser events, building only one song's element at a time: the document's
// tree for tens of thousands of songs would be many times the songs themselves. Members other than "m_Data"
// are passed over; the songs are read one by one as above.
class CatalogueReader {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // Room for as many songs as a text of `bytes` could hold at 256 bytes a song (every member written takes
    // about 400), so the list never grows by moving: that would hold the songs twice. Only the part used is
    // ever touched, so the rest costs address space, not memory.
    explicit CatalogueReader(std::size_t bytes) { songs.reserve(bytes / 256 + 1); }

    std::vector<Song> songs;
    std::string error;  // why the text is not a catalogue; empty when it is one

    bool null() { return Value(Json(nullptr)); }
    bool boolean(bool v) { return Value(Json(v)); }
    bool number_integer(number_integer_t v) { return Value(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return Value(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return Value(Json(v)); }
    bool string(string_t& v) { return Value(Json(std::move(v))); }
    bool binary(binary_t& v) { return Value(Json(std::move(v))); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(string_t& name) {
        if (m_depth == 1) {
            m_dataNext = name == "m_Data";
        } else if (Building()) {
            m_member = &(*m_stack.back())[name];
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }

  private:
    bool Building() const { return !m_stack.empty(); }

    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }

    // The element of m_Data being built gets `value` in its current place.
    Json* Place(Json value) {
        if (m_stack.empty()) {
            m_element = std::move(value);
            return &m_element;
        }
        Json& parent = *m_stack.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        *m_member = std::move(value);
        return m_member;
    }

    bool Value(Json value) {
        if (m_depth == 0) return Fail("expected an object with an \"m_Data\" member");
        if (m_depth == 1) {
            if (m_dataNext) return Fail("\"m_Data\" is not an array");
            return true;
        }
        if (!m_inData) return true;
        if (m_depth == 2) {
            Take(std::move(value));
            return true;
        }
        Place(std::move(value));
        return true;
    }

    bool Open(Json container) {
        if (m_depth >= kMaxJsonDepth)
            return Fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        const bool isArray = container.is_array();
        ++m_depth;
        if (m_depth == 1) {
            if (isArray) return Fail("expected an object with an \"m_Data\" member");
            return true;
        }
        if (m_depth == 2) {
            if (!m_dataNext) return true;
            if (!isArray) return Fail("\"m_Data\" is not an array");
            // A repeated member counts as its last appearance, as a parsed document would have it.
            m_inData = true;
            m_index = 0;
            songs.clear();
            return true;
        }
        if (!m_inData) return true;
        m_stack.push_back(Place(std::move(container)));
        return true;
    }

    bool Close() {
        if (m_inData && m_depth > 2) {
            m_stack.pop_back();
            if (m_stack.empty()) Take(std::move(m_element));
        } else if (m_depth == 2) {
            m_inData = false;
            m_dataNext = false;
        }
        --m_depth;
        return true;
    }

    void Take(Json element) {
        if (std::optional<Song> song = ReadSong(element, m_index)) songs.push_back(std::move(*song));
        ++m_index;
    }

    int m_depth = 0;
    bool m_dataNext = false;  // the next value at the top level is "m_Data"
    bool m_inData = false;
    std::size_t m_index = 0;
    Json m_element;
    std::vector<Json*> m_stack;  // open containers of the element being built
    Json* m_member = nullptr;    // the member slot the last key made
};

std::optional<std::vector<Song>> Finish(CatalogueReader& reader) {
    if (!reader.error.empty()) {
        Log::Info("Song list is not a catalogue: " + reader.error);
        return std::nullopt;
    }
    return std::move(reader.songs);
}

}  // namespace

std::optional<std::vector<Song>> ListSong::Read(std::string_view text) {
    std::string decoded;
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        decoded = Files::DecodeText(text);
        text = decoded;
    } else if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    CatalogueReader reader(text.size());
    try {
        Json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const std::exception& e) {
        reader.error = std::string("not valid JSON: ") + e.what();
    }
    return Finish(reader);
}

std::optional<std::vector<Song>> ListSong::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Info("Song list could not be read: cannot open " + path);
        return std::nullopt;
    }
    char head[2] = {};
    in.read(head, 2);
    const bool utf16 = in.gcount() == 2 &&
                       ((head[0] == '\xFF' && head[1] == '\xFE') || (head[0] == '\xFE' && head[1] == '\xFF'));
    if (utf16) {
        // Rare enough to be read whole, as text of another encoding must be.
        const std::optional<std::string> text = Files::ReadText(path);
        return text ? Read(*text) : std::nullopt;
    }
    in.clear();
    in.seekg(0);
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    CatalogueReader reader(ec ? 0 : static_cast<std::size_t>(bytes));
    try {
        Json::sax_parse(in, &reader);
    } catch (const std::exception& e) {
        reader.error = std::string("not valid JSON: ") + e.what();
    }
    return Finish(reader);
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
    bool refused = false;                    // the server answered, with something that is no catalogue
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
    std::error_code ec;
    const std::string path = Storage::GetPathFile(fileName);
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0) return std::nullopt;
    return UsableSongs(ListSong::ReadFile(path), catalogueUrl);
}

// Off the main thread: the answer is parsed once, stored when it is a catalogue (an error page served as
// 200 would replace a good copy), and used even when it cannot be stored.
Outcome TakeDownload(const std::vector<std::uint8_t>& bytes, const std::string& fileName,
                     const std::string& catalogueUrl) {
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::optional<std::vector<Song>> read = ListSong::Read(raw);
    if (!read) return {ReadLocalCopy(fileName, catalogueUrl), {}, true};
    Outcome outcome;
    try {
        Storage::Write(std::span<const std::uint8_t>(bytes), fileName);
    } catch (const std::exception& e) {
        outcome.notStored = e.what();
        Log::Info(std::string("Song list could not be stored, it is used for this run only: ") + e.what());
    }
    outcome.songs = UsableSongs(std::move(read), catalogueUrl);
    if (outcome.songs) SongAudioUpdate::SweepPartialsNotIn(*outcome.songs);
    // An empty download keeps the list; the copy of an earlier run is not consulted again, as it was just
    // replaced (or, when that failed, still names what this run already started with).
    return outcome;
}

// The same for an answer that arrived in the file `temp` beside the local copy: read from there as a stream
// and, when it is a catalogue, renamed over the copy, so the document is never held in memory whole.
Outcome TakeDownloadedFile(const std::string& temp, const std::string& fileName,
                           const std::string& catalogueUrl) {
    std::optional<std::vector<Song>> read = ListSong::ReadFile(temp);
    if (!read) {
        Files::Delete(temp);
        return {ReadLocalCopy(fileName, catalogueUrl), {}, true};
    }
    Outcome outcome;
    try {
        Files::Replace(temp, Storage::GetPathFile(fileName));
    } catch (const std::exception& e) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        outcome.notStored = e.what();
        Log::Info(std::string("Song list could not be stored, it is used for this run only: ") + e.what());
    }
    outcome.songs = UsableSongs(std::move(read), catalogueUrl);
    // Downloads of songs the new catalogue dropped can never be resumed.
    if (outcome.songs) SongAudioUpdate::SweepPartialsNotIn(*outcome.songs);
    return outcome;
}

// A new temporary file in the storage folder, named as the start-up sweep knows unfinished writes; empty when
// the folder takes no files (the answer is then held in memory instead).
std::string TemporaryInStorage() {
    try {
        const std::string folder = Storage::Path();
        if (!Files::Exists(folder)) Files::CreateFolder(folder);
        std::string temp = folder + "/.write-XXXXXX";
        const int fd = ::mkstemp(temp.data());
        if (fd < 0) return {};
        ::fchmod(fd, 0644);
        ::close(fd);
        return temp;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

Routine ListSong::IELoader(std::function<void()> onCompleted) {
    const std::string url = CatalogueUrl();
    // A worker waits for the answer and reads and stores it straight on, so the list is in place the frame
    // after that work ends instead of a frame after the download and another after the work.
    const std::string temp = TemporaryInStorage();
    auto request = std::make_shared<HttpRequest>(
        temp.empty() ? HttpRequest::Get(url, kDownloadTimeOut, kMaxCatalogueBytes)
                     : HttpRequest::GetToFile(url, temp, kDownloadTimeOut, kMaxCatalogueBytes));
    BackgroundTask<Outcome> task([request, fileName = m_filename, url, temp] {
        request->Wait();
        if (!request->Error().empty()) {
            Log::Info("Song list download failed: " + request->Error());
            if (!temp.empty()) {
                std::error_code ec;
                std::filesystem::remove(temp, ec);
            }
            // Over the cap the server did answer, with something too large to be a catalogue.
            const bool refused = request->Error().starts_with("Response body larger than");
            return Outcome{ReadLocalCopy(fileName, url), {}, refused};
        }
        if (!temp.empty()) return TakeDownloadedFile(temp, fileName, url);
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
    if (outcome.refused) m_refused = kRefusedNotice;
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
        // Frames can come far faster than icons (a headless run, a fast device): the walk keeps only a few
        // loadings on their way and leaves the rest of the room to the rows on screen.
        while (IconCache::LoadsInFlight() >= IconCache::kWalkLoads) co_await NextFrame{};
        if (alive.expired() || i >= songs.size()) co_return;
        const Song& song = songs[i];
        // Loadings on their way take room too, or a quick walk would start far more than fit.
        const std::size_t needed =
            IconCache::kIconBytes * static_cast<std::size_t>(IconCache::LoadsInFlight() + 1);
        if (song.icon.empty() || IconCache::IsWanted(song.IconFileName()) || IconCache::HasHeldRoom(needed))
            song.IconDownload(*owner, onCompleted);
        else
            song.IconFetch(*owner, onCompleted);
    }
}

}  // namespace bf
