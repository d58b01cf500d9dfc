// The game program against a catalogue of N songs, each with its own 256 x 256 icon, served from loopback as
// the content tool writes catalogues (pretty-printed): peak resident memory, the icon files the data folder
// holds at the end, the start-up work beyond the designed waits (launch to the song list less the logo
// sequence and the second before the Game scene) and the worst frame from the first menu frame on. The run
// runs headless (frames as fast as they go) for long enough that the icon walk passes the catalogue's end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchProcess.h"
#include "catalogue/ListSong.h"
#include "platform/core/Log.h"
#include "platform/net/ContentServer.h"
#include "platform/render/Bitmap.h"
#include "platform/render/PngWriter.h"

namespace {

namespace fs = std::filesystem;

const std::string kGame = std::string(BF_TEST_BINARY_DIR) + "/app/beatfall";

// A picture that compresses like artwork does (some 50-60 KB as PNG), not like a flat fill.
void WriteIcon(const std::string& path) {
    bf::Bitmap bitmap(256, 256);
    std::mt19937 random(7);
    auto& data = bitmap.Data();
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * 256 + static_cast<std::size_t>(x)) * 4;
            const int noise = static_cast<int>(random() % 24);
            data[at] = static_cast<std::uint8_t>((x + noise) & 0xFF);
            data[at + 1] = static_cast<std::uint8_t>((y + noise / 2) & 0xFF);
            data[at + 2] = static_cast<std::uint8_t>(((x ^ y) + noise) & 0xFF);
            data[at + 3] = 255;
        }
    }
    if (!bf::PngWriter::Save(bitmap, path)) std::abort();
}

// The served folder for N songs, made once per build folder: one icon file hard-linked under every song's
// name, so 40,000 icons cost one file's space; every song's audio is the test song.
std::string ServedFolder(int count) {
    const fs::path root = fs::path(BF_TEST_BINARY_DIR) / ("bench-scale-" + std::to_string(count));
    const fs::path data = root / "SongData";
    if (fs::exists(data / "ListSong.json")) return root.string();
    fs::remove_all(root);
    fs::create_directories(data);
    const std::string icon = (root / "icon.png").string();
    WriteIcon(icon);
    fs::copy_file(std::string(BF_TEST_BINARY_DIR) + "/test-audio/song-3min.mp3", data / "song.mp3");
    std::vector<bf::Song> songs;
    songs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string key = "song_" + std::to_string(i);
        bf::Song song{"Song number " + std::to_string(i), key, "Artist " + std::to_string(i % 97)};
        song.sound = "song.mp3";
        song.asset = key + ".json";
        song.icon = "Icon_" + key + ".png";
        song.versionSong = song.versionJson = song.versionSound = 1;
        song.youtube = "https://video.example/artist" + std::to_string(i % 97);
        song.mediumMode = {false, 100};
        song.hardMode = {true, 0};
        song.endlessMode = {false, 500};
        fs::create_hard_link(icon, data / song.icon);
        songs.push_back(std::move(song));
    }
    std::ofstream(data / "ListSong.json.part", std::ios::binary) << bf::ListSong::Write(songs);
    fs::rename(data / "ListSong.json.part", data / "ListSong.json");
    return root.string();
}

struct Run : bench::ProcessRun {
    std::uintmax_t iconBytes = 0;
    int iconFiles = 0;
};

Run RunGame(const std::string& server, int frames) {
    const fs::path dir = fs::temp_directory_path() / ("bf-scale-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const std::string log = (dir / "out.txt").string();
    std::vector<std::string> all = {
        kGame,  "--headless",      "--data-dir", (dir / "data").string(), "--server",
        server, "--skip-tutorial", "--frames",   std::to_string(frames),  "--frame-times"};
    Run run;
    static_cast<bench::ProcessRun&>(run) = bench::RunProcess(std::move(all), log);
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(dir / "data", ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !name.starts_with("Icon_")) continue;
        run.iconBytes += entry.file_size();
        ++run.iconFiles;
    }
    fs::remove_all(dir);
    return run;
}

double Figure(const std::string& output, const std::string& marker) {
    const std::size_t at = output.find(marker);
    return at == std::string::npos ? -1.0 : std::atof(output.c_str() + at + marker.size());
}

// Headless frames run as fast as they go (tens of microseconds while nothing is drawn), far faster than the
// network and the start-up's real-time waits: enough of them for the start-up to finish whatever the
// catalogue, and for the icon walk (a song a frame) to pass the end of 40,000 songs.
constexpr int kFrames = 300000;

// range(0): songs in the catalogue.
void BM_CatalogueScale(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    bf::Log::SetQuiet(true);
    const std::string folder = ServedFolder(count);
    bf::ContentServer server;
    if (!server.Start(folder)) {
        state.SkipWithError("the content server did not start");
        return;
    }
    Run run;
    for (auto _ : state) run = RunGame(server.BaseUrl(), kFrames);
    server.Stop();
    const double launch = Figure(run.output, "Game scene loaded ");
    const double waits = Figure(run.output, "Start-up spent ");
    if (launch < 0 || run.output.find("Worst frame (ms)") == std::string::npos) {
        state.SkipWithError("the game did not reach its song list");
        return;
    }
    state.counters["peak_MB"] = static_cast<double>(run.peakKb) / 1024.0;
    state.counters["icon_disk_MB"] = static_cast<double>(run.iconBytes) / (1024.0 * 1024.0);
    state.counters["icon_files"] = run.iconFiles;
    state.counters["beyond_waits_ms"] = waits < 0 ? -1.0 : (launch - waits) * 1e3;
    state.counters["worst_frame_ms"] = Figure(run.output, "after the first menu frame: ");
    state.counters["refused"] = run.output.find("larger than") != std::string::npos ? 1 : 0;
}
BENCHMARK(BM_CatalogueScale)
    ->ArgName("songs")
    ->Arg(4)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
