// Onset detection on the rendered rhythm songs: per song the F-measure at ±50 ms of the library's default
// method and of the charting method, and the time of a whole analysis (MP3 decode included) of the charting
// method (RhythmAnalyzer::AnalyzeFile) beside the onset library's command-line tool on the same file, when
// that tool is installed.
// Times are the best of a few runs, so a busy machine disturbs them less.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/Mp3Decoder.h"
#include "platform/services/RhythmAnalyzer.h"
#include "tools/test-audio/OnsetScore.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace os = bf::onset_score;

constexpr int kRuns = 3;

std::vector<double> Times(const bf::RhythmAnalysis& analysis) {
    std::vector<double> out;
    for (const bf::Onset& o : analysis.onsets) out.push_back(o.timestamp);
    return out;
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

bool HaveTool() {
    return std::system("command -v aubioonset > /dev/null 2>&1") == 0;
}

// Runs the tool on the file; its onset times (one a line) and its wall time.
bool RunTool(const std::string& mp3, std::vector<double>& onsets, double& seconds) {
    const std::string command = "aubioonset -i '" + mp3 + "' 2>/dev/null";
    const auto start = Clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    onsets.clear();
    double t = 0;
    while (std::fscanf(pipe, "%lf", &t) == 1) onsets.push_back(t);
    const int status = pclose(pipe);
    seconds = Seconds(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void PrintMisses(const std::vector<double>& reference, const std::vector<double>& detected) {
    std::vector<bool> used(detected.size(), false);
    std::string missed, extra;
    std::size_t j = 0;
    for (double r : reference) {
        while (j < detected.size() && detected[j] < r - 0.05) ++j;
        if (j < detected.size() && detected[j] <= r + 0.05) {
            used[j++] = true;
        } else {
            missed += " " + std::to_string(r).substr(0, 6);
        }
    }
    for (std::size_t k = 0; k < detected.size(); ++k) {
        if (!used[k]) extra += " " + std::to_string(detected[k]).substr(0, 6);
    }
    std::printf("\n  missed:%s\n  extra:%s\n", missed.c_str(), extra.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // --misses: also list the reference onsets each song missed and the detections that matched nothing.
    // A folder argument reads another set of songs (the test-audio tool's --rhythm SEED_SHIFT writes one).
    bool misses = false;
    std::string dir = std::string(BF_TEST_BINARY_DIR) + "/test-audio/rhythm";
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--misses")
            misses = true;
        else
            dir = argv[i];
    }
    const std::vector<os::SongFile> songs = os::LoadSongs(dir);
    if (songs.empty()) {
        std::fprintf(stderr, "no rhythm songs in %s (build the test_audio target)\n", dir.c_str());
        return 1;
    }
    const bool tool = HaveTool();
    std::printf("%-12s %5s %5s %5s %7s %7s %7s %9s %9s\n", "song", "bpm", "seed", "kHz", "notes", "F lib",
                "F ours", "ours ms", tool ? "tool ms" : "");
    double sumClip = 0, sumLib = 0, sumOurs = 0, minOurs = 1, sumOursMs = 0, sumToolMs = 0, sumToolF = 0;
    for (const os::SongFile& song : songs) {
        double best = 1e9;
        bf::RhythmAnalysis ours;
        for (int run = 0; run < kRuns; ++run) {
            const auto start = Clock::now();
            const bf::RhythmFileAnalysis file = bf::RhythmAnalyzer::AnalyzeFile(song.mp3);
            best = std::min(best, Seconds(start));
            if (!file.Ok()) {
                std::fprintf(stderr, "%s\n", file.error.c_str());
                return 1;
            }
            ours = file.analysis;
        }
        const bf::DecodeResult decoded = bf::Mp3Decoder::DecodeFile(song.mp3);
        if (!decoded.Ok()) {
            std::fprintf(stderr, "%s\n", decoded.error.c_str());
            return 1;
        }
        const bf::RhythmAnalysis lib =
            bf::RhythmAnalyzer::Analyze(*decoded.clip, bf::OnsetMethod::LibraryDefault);
        const os::Score scoreLib = os::Match(song.onsets, Times(lib));
        // The editor analyses the imported song, a streamed clip at 48 kHz, rather than the file: the same
        // method on other samples.
        const bf::DecodeResult streamed = bf::Mp3Decoder::StreamFile(song.mp3);
        if (!streamed.Ok()) {
            std::fprintf(stderr, "%s\n", streamed.error.c_str());
            return 1;
        }
        const double clipF = os::Match(song.onsets, Times(bf::RhythmAnalyzer::Analyze(*streamed.clip))).F();
        sumClip += clipF;
        const os::Score scoreOurs = os::Match(song.onsets, Times(ours));
        sumLib += scoreLib.F();
        sumOurs += scoreOurs.F();
        minOurs = std::min(minOurs, scoreOurs.F());
        sumOursMs += best * 1000.0;
        std::printf("%-12s %5.0f %5u %5.1f %7zu %7.3f %7.3f %9.1f", song.name.c_str(), song.bpm, song.seed,
                    song.rate / 1000.0, song.onsets.size(), scoreLib.F(), scoreOurs.F(), best * 1000.0);
        if (tool) {
            double toolBest = 1e9, seconds = 0;
            std::vector<double> toolOnsets;
            for (int run = 0; run < kRuns; ++run) {
                if (RunTool(song.mp3, toolOnsets, seconds)) toolBest = std::min(toolBest, seconds);
            }
            const double toolF = os::Match(song.onsets, toolOnsets).F();
            sumToolMs += toolBest * 1000.0;
            sumToolF += toolF;
            std::printf(" %9.1f  (tool F %.3f)", toolBest * 1000.0, toolF);
        }
        if (misses) PrintMisses(song.onsets, Times(ours));
        std::printf("  ours P %.3f R %.3f, error %+.1f ms, tempo %.1f, F from the streamed clip %.3f\n",
                    scoreOurs.Precision(), scoreOurs.Recall(), scoreOurs.meanError * 1000.0, ours.tempo,
                    clipF);
    }
    const double n = static_cast<double>(songs.size());
    std::printf("%-12s %5s %5s %5s %7s %7.3f %7.3f %9.1f", "mean", "", "", "", "", sumLib / n, sumOurs / n,
                sumOursMs / n);
    if (tool) std::printf(" %9.1f  (tool F %.3f)", sumToolMs / n, sumToolF / n);
    std::printf("\nlowest F ours %.3f; mean F from the streamed clip %.3f\n", minOurs, sumClip / n);
    return 0;
}
