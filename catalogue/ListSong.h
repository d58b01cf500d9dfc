// ListSong: the song catalogue, one per application, shared by the start-up scene and the song list. It
// starts as the built-in list; the start-up download (IELoader) stores the server's catalogue as the local
// copy "ListSong.json", and LoadFromStorage replaces the list with that copy whenever it names at least one
// song. Without a network the copy of an earlier run is used, and without one the built-in list stays.
//
// Reading is careful because the file comes from the network: a text that is not a catalogue keeps the
// current list (and, as a download, is not stored over a good copy), and a song whose key could not name a
// cache file inside the storage folder is left out.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Song.h"
#include "platform/core/Routine.h"

namespace bf {

class Component;

class ListSong {
  public:
    static constexpr double kDownloadTimeOut = 5;
    // Room for some 90,000 songs as the content tool writes them (about 1 KB each, pretty-printed). The
    // answer goes to a file and is read from there as a stream, so the cap guards the disk, not memory.
    static constexpr std::size_t kMaxCatalogueBytes = std::size_t{64} * 1024 * 1024;
    static constexpr std::string_view kNotStoredNotice = "Songs could not be saved on this device";
    static constexpr std::string_view kRefusedNotice =
        "New song list could not be read, showing the songs kept before";

    ListSong() = default;
    explicit ListSong(std::vector<Song> builtIn) : songs(std::move(builtIn)) {}

    // In display order.
    std::vector<Song> songs;
    std::string m_filename = "ListSong.json";
    // Set when this run's downloaded catalogue is in use but could not be stored; the menu tells the player.
    std::string m_notStored;
    // Set when the server answered with something that is no catalogue (too large, not one at all), so the
    // player sees why the list did not change.
    std::string m_refused;

    // The start-up download, as a routine for the component that runs it (the list must outlive it):
    // fetch RemoteData::urlListSong with a 5 s time-out; a catalogue answer is stored as the local copy and
    // used (also when it cannot be stored), anything else falls back to the local copy; then onCompleted,
    // whatever happened on the way. Reading and storing run on a worker, so no frame waits for them; the
    // answer is read while it arrives, and only a finished, whole one is taken.
    Routine IELoader(std::function<void()> onCompleted);
    // Replaces `songs` with the local copy when that names at least one usable song.
    void LoadFromStorage();
    // Walks the songs in order, one per frame on `owner`, and reports each once through onCompleted: a song
    // whose icon the song list wants (IconCache), or any while the held pictures have room, gets its picture
    // loaded; any other only its icon file fetched while the icon files have room, and is reported with what
    // is held for it (often none). The walk ends early when this list goes.
    void StartDownLoadIcon(Component& owner, Song::IconCallback onCompleted) const;
    // Writes `songs` as the local copy, in ASCII (a content-preparation step; the game never calls it).
    void WirteJson() const;

    // The built-in list: the songs of the catalogue installed with the game in `folder` (its ListSong.json
    // beside the songs' files), each playable from that folder without a network. Empty when unreadable.
    static std::vector<Song> Bundled(const std::string& folder);

    // The songs of a catalogue text with unusable keys left out (each logged); std::nullopt, with the reason
    // logged, when the text is not a catalogue document at all.
    static std::optional<std::vector<Song>> Read(std::string_view text);
    // The same for a file, read as a stream: neither the text nor a tree of it is held whole.
    static std::optional<std::vector<Song>> ReadFile(const std::string& path);
    // The catalogue document of these songs, pretty-printed.
    static std::string Write(const std::vector<Song>& songs);
    // UTF-8 text with every character outside ASCII (and every byte that is not UTF-8) replaced by '?'.
    static std::string ToAscii(std::string_view text);

  private:
    // Alive exactly as long as this list at its address: a copy or a move gets a token of its own.
    struct Lifetime {
        std::shared_ptr<const char> token = std::make_shared<const char>('\0');
        Lifetime() = default;
        Lifetime(const Lifetime&) : Lifetime() {}
        Lifetime& operator=(const Lifetime&) { return *this; }
    };

    // Reads this list only while `alive` says it is there, one song a frame. (Not static: clang 14 cannot
    // build static coroutines under -fsanitize=function.)
    Routine IconWalk(Component* owner, std::weak_ptr<const char> alive, Song::IconCallback onCompleted) const;

    Lifetime m_lifetime;
};

}  // namespace bf
