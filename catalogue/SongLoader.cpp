#include "catalogue/SongLoader.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <thread>
#include <utility>

#include "catalogue/ListSong.h"
#include "catalogue/Loading.h"
#include "catalogue/RemoteConfig.h"
#include "foundation/JsonError.h"
#include "foundation/JsonHelper.h"
#include "foundation/Profile.h"
#include "foundation/SoundMusic.h"
#include "foundation/Storage.h"
#include "match/NoteJson.h"
#include "platform/core/Log.h"
#include "platform/net/HttpRequest.h"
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
    const int wanted = audio ? m_song.versionSound : m_song.versionJson;
    bool& ready = audio ? m_audioReady : m_jsonReady;
    float& progress = audio ? m_audioProgess : m_jsonProgess;

    // A store that cannot be read counts as "not cached": the load goes on and ends in one result.
    int recorded = -1;
    bool exists = false;
    try {
        recorded = audio ? Profile::GetAudioVersion(key) : Profile::GetJsonVersion(key);
        exists = Storage::IsExistFile(fileName);
    } catch (const std::exception& e) {
        Log::Info(std::string("Song cache could not be checked: ") + e.what());
    }
    if (exists && recorded >= wanted) {
        ready = true;
    } else {
        const std::string url = audio ? m_song.sound : m_song.asset;
        HttpRequest request =
            HttpRequest::Get(url, DownloadTimeOut(), audio ? kMaxAudioBytes : kMaxChartBytes);
        while (!request.IsDone()) {
            progress = std::clamp(request.Progress(), 0.0f, kMaxPartProgress);
            if (Loading* loading = Loading::GetInstance())
                loading->UpdatePercent((m_audioProgess + m_jsonProgess) * 0.5f);
            co_await NextFrame{};
        }
        if (request.Error().empty()) {
            std::shared_ptr<ChartRead> chart;
            if (!audio) {
                // Parsed on a worker before it is kept, and the notes serve the join: read once.
                chart = ReadChart(std::string(request.Text()), {});
                while (!chart->done.load(std::memory_order_acquire)) co_await NextFrame{};
            }
            if (Store(part, request, chart.get())) {
                ready = true;
                if (chart) m_chart = chart;
            }
        } else {
            Log::Info("Download failed: " + url + ": " + request.Error());
        }
        // An outdated file still plays when the newer one cannot be had.
        if (exists) ready = true;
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

bool SongLoader::Store(Part part, const HttpRequest& request, const ChartRead* chart) {
    const bool audio = part == Part::Audio;
    const std::string& key = m_song.key;
    try {
        if (audio) {
            Storage::Write(request.Bytes(), key + ".mp3");
            Profile::SetAudioVersion(key, m_song.versionSound);
        } else {
            // A chart that does not read is not kept: with its version recorded it would fail every load.
            if (!chart || !chart->error.empty())
                throw JsonError(chart ? chart->error : std::string("not read"));
            Storage::Write(chart->text, key + ".json");
            Profile::SetJsonVersion(key, m_song.versionJson);
        }
        return true;
    } catch (const std::exception& e) {
        Log::Info("Download of " + key + (audio ? ".mp3" : ".json") + " not stored: " + e.what());
        return false;
    }
}

void SongLoader::Join() {
    if (!m_jsonReady || !m_audioReady) {
        Fail();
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

void SongLoader::Forget(const std::string& fileName) {
    try {
        Files::Delete(Storage::GetPathFile(fileName));
    } catch (const std::exception& e) {
        Log::Info("Cached " + fileName + " could not be removed: " + e.what());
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
        Log::Info("Cached audio of " + key + " does not decode; it is fetched again next time");
        Forget(key + ".mp3");
        Fail();
        return;
    }
    std::vector<Note> notes;
    if (!m_chart || !m_chart->error.empty()) {
        Log::Info("Cached chart of " + key + " does not read (" + (m_chart ? m_chart->error : "") +
                  "); it is fetched again next time");
        Forget(key + ".json");
        Fail();
        return;
    }
    notes = std::move(m_chart->notes);
    m_chart.reset();
    // A match of no beats never starts, so an empty chart is a failed load, not a silent one.
    if (notes.empty()) {
        Log::Info("Chart of " + key + " has no notes");
        Fail();
        return;
    }
    const std::uint64_t load = m_load;
    onLoaded.Invoke(result.clip, notes);
    // A subscriber that started the next load keeps its overlay.
    if (m_load == load) Loading::I().HideAfterDownloadFinished(1);
    Log::Info("Audio Load Ok");
}

}  // namespace bf
