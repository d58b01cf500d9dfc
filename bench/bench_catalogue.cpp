// Catalogue scale: the start-up download of a 10,000-song catalogue from a loopback server, read, stored and
// put in place while the engine keeps stepping frames. Reports how many frames the load took and how long (to
// a frame), the worst and the 99th-percentile frame (the goal: none over 33 ms) and the catalogue's size on
// the wire.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/ListSong.h"
#include "catalogue/RemoteConfig.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/ContentServer.h"
#include "platform/store/Files.h"
#include "platform/store/Prefs.h"

namespace bf {
namespace {

using Clock = std::chrono::steady_clock;

// Adds nothing to Component: LoadCatalogue puts one on a scene object just to have something to
// start the loading routine on.
class Runner : public Component {};

// Songs as the content tool writes them: every member, pretty-printed, relative addresses.
std::string BigCatalogue(int count) {
    std::vector<Song> songs;
    songs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string key = "song_" + std::to_string(i);
        // Artists repeat every 97 songs, so songs 0 and 97 share "Artist 0", while the key stays
        // unique to each song.
        Song song{"Song number " + std::to_string(i), key, "Artist " + std::to_string(i % 97)};
        song.sound = key + ".mp3";
        song.asset = key + ".json";
        song.icon = "Icon_" + key + ".png";
        // The three versions are equal within a song and run 1, 2, 3, 1 and so on from song to
        // song: song 5 gets 3.
        song.versionSong = song.versionJson = song.versionSound = 1 + i % 3;
        song.youtube = "https://video.example/artist" + std::to_string(i % 97);
        song.mediumMode = {false, 100};
        song.hardMode = {true, 0};
        song.endlessMode = {false, 500};
        songs.push_back(std::move(song));
    }
    return ListSong::Write(songs);
}

struct Load {
    std::vector<double> ms;
    double totalMs = 0;  // from the request to the list in place
    std::size_t songs = 0;
    std::size_t bytes = 0;
};

Load LoadCatalogue(int count) {
    Log::SetQuiet(true);
    std::string dir = (std::filesystem::temp_directory_path() / "bf-bench-catalogue-XXXXXX").string();
    if (!::mkdtemp(dir.data())) std::abort();
    const std::filesystem::path served = std::filesystem::path(dir) / "served";
    std::filesystem::create_directories(served / "SongData");
    Load load;
    {
        const std::string text = BigCatalogue(count);
        load.bytes = text.size();
        std::ofstream(served / "SongData" / "ListSong.json", std::ios::binary) << text;
    }
    Prefs::Close();
    Files::SetDataDir(dir + "/data");
    ContentServer server;
    if (!server.Start(served.string())) std::abort();
    {
        ListSong list;
        Engine engine;
        RemoteConfig& config = engine.ActiveScene().CreateObject("RemoteConfig").AddComponent<RemoteConfig>();
        config.remoteData.urlListSong = server.BaseUrl() + "/SongData/ListSong.json";
        Runner& runner = engine.ActiveScene().CreateObject("Runner").AddComponent<Runner>();
        bool done = false;
        runner.StartRoutine(list.IELoader([&] { done = true; }));
        const auto started = Clock::now();
        const auto bound = started + std::chrono::seconds(60);
        while (!done && Clock::now() < bound) {
            const auto start = Clock::now();
            engine.Step(Time::kFixedFrameTime);
            load.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            // A frame's worth of real time, as a device at 60 fps would give the download and the worker.
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        }
        load.totalMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        load.songs = done ? list.songs.size() : 0;
    }
    server.Stop();
    Prefs::Close();
    Files::SetDataDir("");
    std::filesystem::remove_all(dir);
    return load;
}

void BM_CatalogueLoad(benchmark::State& state) {
    Load load;
    for (auto _ : state) load = LoadCatalogue(static_cast<int>(state.range(0)));
    if (load.songs != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("the catalogue was not taken whole");
        return;
    }
    std::vector<double> sorted = load.ms;
    std::sort(sorted.begin(), sorted.end());
    state.counters["songs"] = static_cast<double>(load.songs);
    state.counters["MiB"] = static_cast<double>(load.bytes) / (1024.0 * 1024.0);
    state.counters["frames"] = static_cast<double>(sorted.size());
    state.counters["load_ms"] = load.totalMs;
    state.counters["p99_ms"] =
        sorted[static_cast<std::size_t>(0.99 * static_cast<double>(sorted.size() - 1))];
    state.counters["worst_ms"] = sorted.back();
    state.counters["over_33ms"] =
        static_cast<double>(std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 33.0; }));
}
BENCHMARK(BM_CatalogueLoad)->Arg(4000)->Arg(10000)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reading alone: a pretty-printed catalogue of N songs read from its file as a stream (the start-up
// worker's part that grows with the catalogue, besides the download), and the resident memory it added.
void BM_ReadCatalogueFile(benchmark::State& state) {
    Log::SetQuiet(true);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bf-bench-read-" + std::to_string(::getpid()))).string();
    std::ofstream(path, std::ios::binary) << BigCatalogue(static_cast<int>(state.range(0)));
    std::size_t songs = 0;
    for (auto _ : state) {
        const auto read = ListSong::ReadFile(path);
        songs = read ? read->size() : 0;
    }
    std::filesystem::remove(path);
    state.counters["songs"] = static_cast<double>(songs);
}
BENCHMARK(BM_ReadCatalogueFile)->Arg(40000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bf

BENCHMARK_MAIN();
