// SongAudioUpdate: the one writer of a song's cached audio (key + ".mp3") and of its recorded version. It
// brings the file up to the catalogue's version: nothing happens when the recorded version is current and the
// file is there; otherwise the audio is fetched (or read from the game's own folder for a built-in song),
// written to a temporary file, checked to open and decode, renamed over the cached file, and only then is
// the version recorded. Whatever fails on the way leaves the cached file and its version as they were.
//
// Audio that decodes but cannot be stored (a full or read-only disk) is kept in memory for this run:
// InMemory() then holds a clip that plays without the file.
//
// A download goes into a partial file named by key and version (PartialName) and is resumed from where it
// broke off: on the next attempt of a bounded retry with back-off, and on a later run. A partial of another
// version is swept when the download starts. When the catalogue names the file's SHA-256, a file that does
// not match is a failed download and never replaces the cached one.
//
// Polled once per frame by its owner (the song loader, the song list's preview); the checks and the disk
// work run on a worker, so no frame waits on them. Destroying an unfinished update abandons the download;
// it waits for a store already running, which is short.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/Song.h"
#include "platform/audio/AudioClip.h"

namespace bf {

class HttpRequest;

class SongAudioUpdate {
  public:
    static constexpr std::size_t kMaxAudioBytes = std::size_t{64} * 1024 * 1024;
    // Temporaries are named kTempPrefix + pid + "-" + serial + ".mp3" inside the storage folder.
    static constexpr std::string_view kTempPrefix = ".download-";
    static constexpr std::string_view kPartialPrefix = ".partial-";
    // Attempts of one download, and the back-off before the second (doubled for each later one, capped).
    static constexpr int kMaxAttempts = 4;
    static constexpr double kFirstRetrySeconds = 0.5;
    static constexpr double kMaxRetrySeconds = 4.0;

    // kPartialPrefix + key + "-" + version + ".mp3": where the download of that version collects.
    static std::string PartialName(const std::string& key, int versionSound);
    // Playable without the network: cached at the catalogue's version, or installed with the game.
    static bool PlayableOffline(const Song& song);
    // Removes the partial downloads of songs `catalogue` no longer names (only files named as PartialName
    // names them, none in use); how many went. Safe on a worker.
    static int SweepPartialsNotIn(const std::vector<Song>& catalogue);

    // `bundledFile` is the copy installed with the game ("" for none); `timeoutSeconds` bounds a download.
    SongAudioUpdate(const Song& song, std::string bundledFile, double timeoutSeconds);
    ~SongAudioUpdate();
    SongAudioUpdate(const SongAudioUpdate&) = delete;
    SongAudioUpdate& operator=(const SongAudioUpdate&) = delete;

    // Advances the update; true once it is done. Cheap: call it every frame.
    bool Poll();
    // 0..1 of the download while it runs.
    float Progress() const;

    // Once done. The cached file is at the catalogue's version (it was already, or was stored now).
    bool Current() const { return m_current; }
    // A cached file plays: the current one or, when the newer one could not be had, the older one.
    bool Cached() const { return m_cached; }
    // Audio that could not be stored but plays from memory for this run; null otherwise.
    const ClipPtr& InMemory() const { return m_inMemory; }
    // Why the catalogue's version is not cached, "" when it is.
    const std::string& Problem() const { return m_problem; }

    // Checks `bytes` and puts them in place of the song's cached audio: "" when stored, else why not. On a
    // worker; a failed store leaves the cached file as it was. `inMemory` gets a playable clip when the
    // audio decodes but the disk would not take it.
    // `sha256` ("" for none) is the digest the bytes must have.
    static std::string Store(const std::vector<std::uint8_t>& bytes, const std::string& key,
                             ClipPtr* inMemory = nullptr, const std::string& sha256 = {});
    // The same for a finished download at `path` (a partial file): checked, then renamed over the cached
    // file. A file that fails a check is removed, so the next download starts afresh.
    static std::string StoreFile(const std::string& path, const std::string& key, const std::string& sha256);

  private:
    struct Work;
    void Finish(std::string problem);
    void StartRequest();
    // The request ended in an error: schedules another attempt when one is due, else finishes.
    void Retry(const HttpRequest& failed);

    Song m_song;
    double m_timeoutSeconds = 0;
    std::unique_ptr<Work> m_work;
    bool m_done = false;
    bool m_current = false;
    bool m_cached = false;
    ClipPtr m_inMemory;
    std::string m_problem;
};

}  // namespace bf
