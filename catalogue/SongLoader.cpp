#include "catalogue/SongLoader.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <utility>

#include "catalogue/ListSong.h"
#include "catalogue/Loading.h"
#include "catalogue/RemoteConfig.h"
#include "chart/JsonError.h"
#include "chart/JsonHelper.h"
#include "chart/NoteJson.h"
#include "foundation/Profile.h"
#include "foundation/SoundMusic.h"
#include "foundation/Storage.h"
#include "platform/audio/Mp3Probe.h"
#include "platform/core/BackgroundTask.h"
#include "platform/core/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Url.h"
#include "platform/store/Files.h"

namespace bf {

namespace {

double DownloadTimeOut() {
    const RemoteConfig* config = RemoteConfig::GetInstance();
    const int seconds = config ? config->remoteData.downloadTimeOut : RemoteData{}.downloadTimeOut;
    // 0 would mean "no limit" to the request; a bad remote value must not let a download hang the overlay.
    return seconds > 0 ? seconds : RemoteData{}.downloadTimeOut;
}

}  // namespace

void SongLoader::OnCreate() {
    m_audioSubscription = m_audioImporter.onLoaded.Subscribe(
        [this](const AudioImporter::Result& result) { AudioArrived(result, false); });
    m_mobileSubscription = m_mobileImporter.onLoaded.Subscribe(
        [this](const AudioImporter::Result& result) { AudioArrived(result, true); });
}

void SongLoader::OnDestroy() {
    m_audioSubscription.Reset();
    m_mobileSubscription.Reset();
}

void SongLoader::Provide(const std::string& key, ClipPtr clip, std::vector<Note> notes) {
    m_songs[key] = Loaded{std::move(clip), std::move(notes)};
}

// ---- a load

void SongLoader::Load(const Song& song) {
    if (SoundMusic* music = SoundMusic::GetInstance()) music->Stop();
    StopAllRoutines();
    if (m_awaitingImport) ++m_staleImports;
    m_awaitingImport = false;
    const std::uint64_t load = ++m_load;
    m_song = song;
    m_jsonReady = false;
    m_audioReady = false;
    m_audioProgess = 0;
    m_jsonProgess = 0;
    m_count = 0;
    m_chart.reset();
    m_retried = false;
    m_memoryClip.reset();
    m_notKept = false;

    if (m_songs.contains(song.key)) {
        StartRoutine(Deliver(song.key));
        return;
    }
    Ref<SongLoader> self(*this);
    Loading::I().Show([self, load] {
        if (self && self->m_load == load) self->StartParts(load);
    });
}

Routine SongLoader::Deliver(std::string key) {
    co_await NextFrame{};
    auto it = m_songs.find(key);
    if (it == m_songs.end()) {
        onLoaded.Invoke(nullptr, {});
    } else {
        const Loaded loaded = it->second;  // a subscriber may Provide again while this runs
        onLoaded.Invoke(loaded.clip, loaded.notes);
    }
}

void SongLoader::StartParts(std::uint64_t load) {
    if (!Song::IsValidKey(m_song.key)) {
        // Its cache files could not be named inside the storage folder; nothing is touched.
        Log::Info("Song not loaded, unusable key: \"" + ListSong::ToAscii(m_song.key) + "\"");
        Fail();
        return;
    }
    StartRoutine(RunPart(Part::Audio));
    // The audio part may have finished at once (both files current) and a subscriber may have loaded again.
    if (m_load == load) StartRoutine(RunPart(Part::Json));
}

Routine SongLoader::RunPart(Part part) {
    const bool audio = part == Part::Audio;
    const std::string key = m_song.key;
    const std::string fileName = key + (audio ? ".mp3" : ".json");
    const int wanted = m_song.versionJson;
    bool& ready = audio ? m_audioReady : m_jsonReady;
    float& progress = audio ? m_audioProgess : m_jsonProgess;

    if (audio) {
        // The cached audio is brought up to the catalogue's version by its one writer.
        SongAudioUpdate update(m_song, BundledFile(fileName), DownloadTimeOut());
        while (!update.Poll()) {
            progress = std::min(update.Progress(), kMaxPartProgress);
            if (Loading* loading = Loading::GetInstance())
                loading->UpdatePercent((m_audioProgess + m_jsonProgess) * 0.5f);
            co_await NextFrame{};
        }
        // An outdated file still plays when the newer one cannot be had; one that could not be kept plays
        // from memory.
        m_memoryClip = update.Cached() ? nullptr : update.InMemory();
        ready = update.Cached() || m_memoryClip != nullptr;
    } else {
        // A store that cannot be read counts as "not cached": the load goes on and ends in one result.
        int recorded = -1;
        bool exists = false;
        try {
            recorded = Profile::GetJsonVersion(key);
            exists = Storage::IsExistFile(fileName);
        } catch (const std::exception& e) {
            Log::Info(std::string("Song cache could not be checked: ") + e.what());
        }
        if (exists && recorded >= wanted) {
            ready = true;
        } else {
            std::shared_ptr<const std::vector<std::uint8_t>> body;
            if (const std::string bundled = BundledFile(fileName); !bundled.empty()) {
                using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
                BackgroundTask<Bytes> read([bundled]() -> Bytes {
                    try {
                        if (auto bytes = Files::ReadBytes(bundled))
                            return std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
                    } catch (const std::exception& e) {
                        Log::Info(std::string("Bundled file could not be read: ") + e.what());
                    }
                    return nullptr;
                });
                co_await Until{[&read] { return read.IsDone(); }};
                body = read.Take();
            } else {
                const std::string url = m_song.asset;
                HttpRequest request = HttpRequest::Get(url, DownloadTimeOut(), kMaxChartBytes);
                while (!request.IsDone()) {
                    progress = std::clamp(request.Progress(), 0.0f, kMaxPartProgress);
                    if (Loading* loading = Loading::GetInstance())
                        loading->UpdatePercent((m_audioProgess + m_jsonProgess) * 0.5f);
                    co_await NextFrame{};
                }
                if (request.Error().empty()) {
                    auto held = std::make_shared<HttpRequest>(std::move(request));
                    body = std::shared_ptr<const std::vector<std::uint8_t>>(held, &held->Bytes());
                } else {
                    Log::Info("Download failed: " + Url::WithoutUserInfo(url) + ": " + request.Error());
                }
            }
            if (body) {
                // Parsed on a worker before it is kept, and the notes serve the join: read once.
                std::shared_ptr<ChartRead> chart =
                    ReadChart(std::string(reinterpret_cast<const char*>(body->data()), body->size()), {});
                while (!chart->done.load(std::memory_order_acquire)) co_await NextFrame{};
                BackgroundTask<std::string> task([chart, key] { return StoreChart(*chart, key); });
                co_await Until{[&task] { return task.IsDone(); }};
                const std::string problem = task.Take();
                if (problem.empty() && RecordVersion(part)) {
                    ready = true;
                    m_chart = chart;
                } else if (!problem.empty()) {
                    Log::Info("Download of " + ListSong::ToAscii(fileName) + " not stored: " + problem);
                    // A chart that reads but could not be kept still serves this load, unless an older
                    // cached one does.
                    if (chart->error.empty() && !exists) {
                        ready = true;
                        m_chart = chart;
                        m_notKept = true;
                    }
                }
            }
            // An outdated file still plays when the newer one cannot be had.
            if (exists) ready = true;
        }
    }

    if (!audio && ready && !m_chart) {
        // The cached chart plays: read and parsed on a worker too.
        std::string path;
        try {
            path = Storage::GetPathFile(fileName);
        } catch (const std::exception&) {
            // Unnameable: the join reports the chart as unreadable.
        }
        m_chart = ReadChart({}, std::move(path));
        const std::shared_ptr<ChartRead> chart = m_chart;
        while (!chart->done.load(std::memory_order_acquire)) co_await NextFrame{};
    }

    // The join: the part that finishes second goes on, at the end of the frame.
    m_count += 1;
    if (m_count < 2) co_return;
    co_await EndOfFrame{};
    Join();
}

std::shared_ptr<SongLoader::ChartRead> SongLoader::ReadChart(std::string text, std::string path) {
    auto chart = std::make_shared<ChartRead>();
    // Detached: an abandoned load does not wait for its parse; the job owns everything it touches.
    std::thread([chart, text = std::move(text), path = std::move(path)]() mutable {
        try {
            if (!path.empty()) {
                text = Files::ReadText(path).value_or(std::string());
            } else {
                text = ListSong::ToAscii(Files::DecodeText(text));
            }
            chart->notes = JsonHelper::ToArray<Note>(text);
            if (path.empty()) chart->text = std::move(text);  // a download is written as it came
        } catch (const std::exception& e) {
            chart->notes.clear();
            chart->error = e.what();
        }
        chart->done.store(true, std::memory_order_release);
    }).detach();
    return chart;
}

std::string SongLoader::StoreChart(const ChartRead& chart, const std::string& key) {
    // A chart that does not read is not kept: with its version recorded it would fail every load.
    if (!chart.error.empty()) return chart.error;
    try {
        Storage::Write(chart.text, key + ".json");
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string SongLoader::BundledFile(const std::string& fileName) const {
    if (m_song.m_bundledFolder.empty()) return {};
    const std::string path = m_song.m_bundledFolder + "/" + fileName;
    return Files::IsFile(path) ? path : std::string();
}

bool SongLoader::RecordVersion(Part part) {
    const std::string& key = m_song.key;
    try {
        if (part == Part::Audio) {
            Profile::SetAudioVersion(key, m_song.versionSound);
        } else {
            Profile::SetJsonVersion(key, m_song.versionJson);
        }
        return true;
    } catch (const std::exception& e) {
        Log::Info("Version of " + ListSong::ToAscii(key) + " not recorded: " + e.what());
        return false;
    }
}

void SongLoader::Join() {
    if (!m_jsonReady || !m_audioReady) {
        Fail();
        return;
    }
    if (m_memoryClip) {
        m_notKept = true;
        Complete(std::move(m_memoryClip));
        return;
    }
    try {
        m_importPath = Storage::GetPathFile(m_song.key + ".mp3");
    } catch (const std::exception& e) {
        Log::Info(std::string("Song audio path: ") + e.what());
        Fail();
        return;
    }
    m_awaitingImport = true;
    m_mobileImporter.Import(m_importPath);
}

void SongLoader::Fail() {
    Loading& loading = Loading::I();
    loading.PlayNotifyText();
    loading.Hide(1.5f);
    // TODO(menus): show UI::I().selectMode again here once the mode selection screen exists.
    onLoaded.Invoke(nullptr, {});
}

void SongLoader::Retry() {
    // Once per load: a file that was just fetched and is still damaged is the server's, not the cache's.
    if (m_retried) {
        Fail();
        return;
    }
    m_retried = true;
    m_chart.reset();
    m_memoryClip.reset();
    m_jsonReady = false;
    m_audioReady = false;
    m_audioProgess = 0;
    m_jsonProgess = 0;
    m_count = 0;
    StartParts(m_load);
}

void SongLoader::Forget(const std::string& fileName) {
    try {
        Files::Delete(Storage::GetPathFile(fileName));
    } catch (const std::exception& e) {
        Log::Info("Cached " + ListSong::ToAscii(fileName) + " could not be removed: " + e.what());
    }
}

// ---- the audio

void SongLoader::AudioArrived(const AudioImporter::Result& result, bool fromMobileImporter) {
    if (fromMobileImporter && m_staleImports > 0) {
        --m_staleImports;
        return;
    }
    if (!m_awaitingImport || result.path != m_importPath) return;
    m_awaitingImport = false;
    const std::string key = m_song.key;

    if (!result.Ok()) {
        Log::Info("Cached audio of " + ListSong::ToAscii(key) + " does not decode; it is fetched again");
        Forget(key + ".mp3");
        Retry();
        return;
    }
    Complete(result.clip);
}

void SongLoader::Complete(ClipPtr clip) {
    const std::string key = m_song.key;
    std::vector<Note> notes;
    if (!m_chart || !m_chart->error.empty()) {
        Log::Info("Cached chart of " + ListSong::ToAscii(key) + " does not read (" +
                  (m_chart ? m_chart->error : "") + "); it is fetched again");
        Forget(key + ".json");
        Retry();
        return;
    }
    notes = std::move(m_chart->notes);
    m_chart.reset();
    // A match of no beats never starts, so an empty chart is a failed load, not a silent one.
    if (notes.empty()) {
        Log::Info("Chart of " + ListSong::ToAscii(key) + " has no notes");
        Fail();
        return;
    }
    const std::uint64_t load = m_load;
    if (m_notKept) {
        // Once per run: every later song on a full disk would say the same.
        Log::Info("Song " + ListSong::ToAscii(key) + " plays from memory; it could not be kept");
        if (!m_notKeptTold) {
            m_notKeptTold = true;
            Loading::I().PlayNotifyText(std::string(kNotKeptNotice));
        }
    }
    onLoaded.Invoke(std::move(clip), notes);
    // A subscriber that started the next load keeps its overlay.
    if (m_load == load) Loading::I().HideAfterDownloadFinished(1);
    Log::Info("Audio Load Ok");
}

}  // namespace bf
