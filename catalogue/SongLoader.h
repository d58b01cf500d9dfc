// SongLoader: turns a catalogue entry into what a match needs — the decoded audio clip and the chart notes —
// reported once per load through onLoaded on a later frame, with no clip and no notes on failure.
//
// Each song's audio (key + ".mp3") and chart (key + ".json") are cached in the storage folder with their
// versions recorded in the profile; a file is fetched only when it is missing or older than the catalogue
// says. The two parts run side by side behind the loading overlay and meet in a join, which hands the
// cached audio to the importer. What is stored is always whole and what it claims to be: a failed download
// writes nothing and leaves the recorded version alone, downloaded audio replaces the cached file only once
// its first frames decode from a temporary file, a chart that does not read is never stored, and a version is
// recorded only after its file was written. The audio's file has one writer, SongAudioUpdate, which the song
// list's preview uses too; a part the data folder will not take plays from memory for this run. A cached
// file that turns out unreadable is dropped and fetched again at once, once per load.
//
// Songs put in with Provide (the tutorial warm-up, tests) are a pre-seeded source checked before the cache:
// they are delivered on the next frame without overlay or network.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/Song.h"
#include "catalogue/SongAudio.h"
#include "chart/Note.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioImporter.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace bf {

class HttpRequest;

class SongLoader : public Component {
  public:
    static constexpr std::size_t kMaxAudioBytes = SongAudioUpdate::kMaxAudioBytes;
    static constexpr std::size_t kMaxChartBytes = std::size_t{8} * 1024 * 1024;
    // A download's own share of the bar stops short of full; the end animation completes it.
    static constexpr float kMaxPartProgress = 0.95f;

    // Told once per run, when a song plays that the data folder would not take.
    static constexpr std::string_view kNotKeptNotice = "This song could not be saved on this device";
    static inline bool m_notKeptTold = false;

    // Raised once per load: the clip and the notes, or no clip and no notes.
    Event<ClipPtr, const std::vector<Note>&> onLoaded;

    // Starts loading `song`, ending any load in progress; the result arrives through onLoaded later.
    void Load(const Song& song);
    // Makes a song loadable without the cache or a download.
    void Provide(const std::string& key, ClipPtr clip, std::vector<Note> notes);

    // Only m_mobileImporter is asked; the loader listens to both.
    AudioImporter m_audioImporter;
    AudioImporter m_mobileImporter;

    Song m_song;
    bool m_jsonReady = false;
    bool m_audioReady = false;
    float m_audioProgess = 0;
    float m_jsonProgess = 0;
    float m_count = 0;

  private:
    enum class Part { Audio, Json };
    // The chart of the current load, parsed once on a worker: from the downloaded text, or from the cache
    // file when that is what plays. The join takes the notes from here.
    struct ChartRead {
        std::atomic<bool> done{false};
        std::vector<Note> notes;
        std::string error;  // empty when the chart read
        std::string text;   // a downloaded chart's text, to be kept once it has read
    };
    // From a downloaded `text`, or from the file at `path` when no text is given.
    static std::shared_ptr<ChartRead> ReadChart(std::string text, std::string path);

    void OnCreate() override;
    void OnDestroy() override;

    void StartParts(std::uint64_t load);
    Routine RunPart(Part part);
    // Off the main thread, "" when stored, else why not: a chart is written only once it has read.
    static std::string StoreChart(const ChartRead& chart, const std::string& key);
    // The file installed with the game for a built-in song, "" when there is none.
    std::string BundledFile(const std::string& fileName) const;
    // Records the catalogue's version of a stored part; false when the store cannot take it.
    bool RecordVersion(Part part);
    void Join();
    void Fail();
    // A cached file turned out damaged after it was dropped: the parts run again, fetching what is gone.
    void Retry();
    // Drops a cached file that turned out unusable.
    void Forget(const std::string& fileName);
    void AudioArrived(const AudioImporter::Result& result, bool fromMobileImporter);
    // The audio of the current load is open: the chart joins it and the load is reported.
    void Complete(ClipPtr clip);
    Routine Deliver(std::string key);

    struct Loaded {
        ClipPtr clip;
        std::vector<Note> notes;
    };
    std::shared_ptr<ChartRead> m_chart;
    std::map<std::string, Loaded> m_songs;

    std::uint64_t m_load = 0;       // serial of the current load
    bool m_awaitingImport = false;  // the join asked for the audio of the current load
    bool m_retried = false;         // this load already fetched a damaged cached file again
    std::string m_importPath;
    ClipPtr m_memoryClip;    // audio of this load that plays without its file
    bool m_notKept = false;  // a part of this load plays from memory
    int m_staleImports = 0;  // mobile imports of abandoned loads still to come back
    Subscription m_audioSubscription;
    Subscription m_mobileSubscription;
};

}  // namespace bf
