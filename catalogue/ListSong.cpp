#include "catalogue/ListSong.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <thread>
#include <utility>

#include "catalogue/CatalogueReader.h"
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

// A reference that is only a relative path of plain characters: resolved, it is the base's folder followed by
// the path, exactly as the general resolution would give it, without that resolution's cost (a catalogue
// holds three addresses a song, tens of thousands of songs).
bool IsPlainPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    for (const char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
        if (!plain) return false;
    }
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

// Makes the addresses a catalogue gives for a song's files absolute; std::nullopt when one cannot be an
// http(s) address (another scheme, text glued to the placeholder that would change the host). The folders
// the addresses are resolved in are worked out once per catalogue.
class AddressResolver {
  public:
    explicit AddressResolver(std::string catalogueUrl) : m_url(std::move(catalogueUrl)) {
        m_folder = Url::Resolve(m_url, "./");
        m_server = m_folder;
        if (m_server && m_server->ends_with("/SongData/")) m_server = Url::Resolve(*m_server, "../");
    }

    std::optional<std::string> operator()(const std::string& address) const {
        if (address.empty()) return address;
        if (!address.starts_with(kServerPlaceholder)) return Under(m_folder, m_url, address);
        std::string_view path = std::string_view(address).substr(kServerPlaceholder.size());
        if (!(path.empty() || path.front() == '/')) return std::nullopt;
        if (!m_server) return std::nullopt;
        while (path.starts_with('/')) path.remove_prefix(1);
        return Under(m_server, *m_server, path);
    }

    // Makes the song's addresses absolute; false (logged) when its audio or chart has no usable address.
    bool operator()(Song& song) const {
        for (std::string* address : {&song.sound, &song.asset}) {
            std::optional<std::string> resolved = (*this)(*address);
            if (!resolved) {
                Log::Info("Song " + CatalogueReader::Quoted(song.key) +
                          " skipped, no usable address: " + Url::WithoutUserInfo(*address));
                return false;
            }
            *address = std::move(*resolved);
        }
        std::optional<std::string> icon = (*this)(song.icon);
        if (!icon)
            Log::Info("Song " + CatalogueReader::Quoted(song.key) +
                      ": no usable icon address: " + Url::WithoutUserInfo(song.icon));
        song.icon = std::move(icon).value_or("");
        return true;
    }

  private:
    // `reference` against `base`, whose folder is `folder`.
    static std::optional<std::string> Under(const std::optional<std::string>& folder, std::string_view base,
                                            std::string_view reference) {
        if (folder && IsPlainPath(reference)) {
            std::string address;
            address.reserve(folder->size() + reference.size());
            return std::move(address.append(*folder).append(reference));
        }
        return Url::Resolve(base, reference);
    }

    std::string m_url;
    std::optional<std::string> m_folder;  // the catalogue's own folder
    std::optional<std::string> m_server;  // what "{server}" stands for
};

}  // namespace

// ---- reading and writing the file

namespace {

// The songs of the catalogue whose bytes `next` gives, logged and std::nullopt when it is none. Room for as
// many songs as `bytes` could hold at 256 bytes a song (every member written takes about 400) is reserved,
// so the list never grows by moving: that would hold the songs twice. Only the part used is ever touched, so
// the rest costs address space, not memory.
std::optional<std::vector<Song>> ReadChunks(const CatalogueReader::Chunks& next, std::size_t bytes,
                                            const CatalogueReader::Keep& keep = {}) {
    std::string error;
    std::optional<std::vector<Song>> songs = CatalogueReader::Read(next, bytes / 256 + 1, keep, error);
    if (!songs) Log::Info("Song list is not a catalogue: " + error);
    return songs;
}

// A file's bytes a piece at a time, from a descriptor it owns.
class FileChunks {
  public:
    explicit FileChunks(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~FileChunks() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileChunks(const FileChunks&) = delete;
    FileChunks& operator=(const FileChunks&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // A read error ends the bytes early; the caller must not take what it read as the whole file.
    bool Failed() const { return m_failed; }
    // The next bytes, empty at the end. `more` says whether a read that found nothing is the end: while a
    // download is still writing the file it waits for the next bytes instead.
    std::string_view Next(const std::function<bool()>& more = {}) {
        for (;;) {
            const bool waiting = more && more();
            const ssize_t n = ::read(m_fd, m_buffer.data(), m_buffer.size());
            if (n > 0) return {m_buffer.data(), static_cast<std::size_t>(n)};
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) m_failed = true;
            if (n < 0 || !waiting) return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

  private:
    int m_fd = -1;
    bool m_failed = false;
    std::vector<char> m_buffer = std::vector<char>(std::size_t{256} * 1024);
};

bool StartsUtf16(std::string_view head) {
    return head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF");
}

std::optional<std::vector<Song>> ReadFileKeeping(const std::string& path, const CatalogueReader::Keep& keep) {
    auto chunks = std::make_unique<FileChunks>(path);
    if (!chunks->IsOpen()) {
        Log::Info("Song list could not be read: cannot open " + path);
        return std::nullopt;
    }
    std::string_view first = chunks->Next();
    if (StartsUtf16(first)) {
        // Rare enough to be read whole, as text of another encoding must be.
        chunks.reset();
        const std::optional<std::string> text = Files::ReadText(path);
        if (!text) return std::nullopt;
        std::string_view rest = *text;
        return ReadChunks([&rest] { return std::exchange(rest, {}); }, rest.size(), keep);
    }
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    std::optional<std::vector<Song>> songs =
        ReadChunks([&] { return first.empty() ? chunks->Next() : std::exchange(first, {}); },
                   ec ? 0 : static_cast<std::size_t>(bytes), keep);
    if (chunks->Failed()) {
        Log::Info("Song list could not be read: " + path);
        return std::nullopt;
    }
    return songs;
}

}  // namespace

std::optional<std::vector<Song>> ListSong::Read(std::string_view text) {
    std::string decoded;
    if (StartsUtf16(text)) {
        decoded = Files::DecodeText(text);
        text = decoded;
    }
    return ReadChunks([text]() mutable { return std::exchange(text, {}); }, text.size());
}

std::optional<std::vector<Song>> ListSong::ReadFile(const std::string& path) {
    return ReadFileKeeping(path, {});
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

// Keeps the songs usable from `catalogueUrl`, their addresses made absolute.
CatalogueReader::Keep Resolving(const std::string& catalogueUrl) {
    return [resolve = std::make_shared<const AddressResolver>(catalogueUrl)](Song& song) {
        return (*resolve)(song);
    };
}

// Songs to show: nullopt when there are none, so the list stays.
std::optional<std::vector<Song>> NoneIsNothing(std::optional<std::vector<Song>> songs) {
    if (!songs || songs->empty()) return std::nullopt;
    return songs;
}

std::optional<std::vector<Song>> ReadLocalCopy(const std::string& fileName, const std::string& catalogueUrl) {
    std::error_code ec;
    const std::string path = Storage::GetPathFile(fileName);
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0) return std::nullopt;
    return NoneIsNothing(ReadFileKeeping(path, Resolving(catalogueUrl)));
}

// Off the main thread: the answer is parsed once, stored when it is a catalogue (an error page served as
// 200 would replace a good copy), and used even when it cannot be stored.
Outcome TakeDownload(const std::vector<std::uint8_t>& bytes, const std::string& fileName,
                     const std::string& catalogueUrl) {
    std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string decoded;
    if (StartsUtf16(raw)) {
        decoded = Files::DecodeText(raw);
        raw = decoded;
    }
    std::optional<std::vector<Song>> read =
        ReadChunks([raw]() mutable { return std::exchange(raw, {}); }, raw.size(), Resolving(catalogueUrl));
    if (!read) return {ReadLocalCopy(fileName, catalogueUrl), {}, true};
    Outcome outcome;
    try {
        Storage::Write(std::span<const std::uint8_t>(bytes), fileName);
    } catch (const std::exception& e) {
        outcome.notStored = e.what();
        Log::Info(std::string("Song list could not be stored, it is used for this run only: ") + e.what());
    }
    // An empty download keeps the list; the copy of an earlier run is not consulted again, as it was just
    // replaced (or, when that failed, still names what this run already started with).
    outcome.songs = NoneIsNothing(std::move(read));
    if (outcome.songs) SongAudioUpdate::SweepPartialsNotIn(*outcome.songs);
    return outcome;
}

// The songs read from an answer that arrived in the file `temp` beside the local copy (nullopt: it is no
// catalogue), which is renamed over the copy when it is one: the document is never held in memory whole.
Outcome KeepDownloadedFile(std::optional<std::vector<Song>> read, const std::string& temp,
                           const std::string& fileName, const std::string& catalogueUrl) {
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
    outcome.songs = NoneIsNothing(std::move(read));
    // Downloads of songs the new catalogue dropped can never be resumed.
    if (outcome.songs) SongAudioUpdate::SweepPartialsNotIn(*outcome.songs);
    return outcome;
}

// Reads the answer while it lands in `temp`, so the reading keeps pace with the transfer instead of starting
// at its end. Gives nothing when the transfer fails (the caller then goes by its error) and, for a text this
// reading cannot take (another encoding, not a catalogue), reads the finished file once more so that its
// log says why.
std::optional<std::vector<Song>> ReadWhileArriving(const std::string& temp, const HttpRequest& request,
                                                   const std::string& catalogueUrl) {
    std::optional<std::vector<Song>> read;
    bool whole = false;
    {
        FileChunks chunks(temp);
        if (!chunks.IsOpen()) {
            request.Wait();
            return request.Error().empty() ? ReadFileKeeping(temp, Resolving(catalogueUrl)) : std::nullopt;
        }
        const auto arriving = [&request] { return !request.IsDone(); };
        bool first = true;
        std::string error;
        read = CatalogueReader::Read(
            [&]() -> std::string_view {
                if (request.IsDone() && !request.Error().empty()) return {};
                const std::string_view bytes = chunks.Next(arriving);
                if (std::exchange(first, false) && StartsUtf16(bytes)) return {};
                return bytes;
            },
            ListSong::kMaxCatalogueBytes / 256 + 1, Resolving(catalogueUrl), error);
        whole = read && !chunks.Failed();
    }
    request.Wait();
    if (!request.Error().empty()) return std::nullopt;
    if (whole) {
        // The room was reserved for the largest answer allowed, before its size was known. A short list
        // gives it back (a copy of a few songs); a long one keeps it, as only the part used costs memory.
        if (read->size() * sizeof(Song) < (std::size_t{1} << 20)) read->shrink_to_fit();
        return read;
    }
    read.reset();
    return ReadFileKeeping(temp, Resolving(catalogueUrl));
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
        std::optional<std::vector<Song>> read;
        if (!temp.empty()) read = ReadWhileArriving(temp, *request, url);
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
        if (!temp.empty()) return KeepDownloadedFile(std::move(read), temp, fileName, url);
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
