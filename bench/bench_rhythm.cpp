// Onset detection measured on songs with known note times. By default the MIDI corpus (rendered by the
// soundfont synthesiser: `make bench-rhythm` renders it), both halves: per song F, precision and recall
// (±50 ms, ±100 ms for the soft pieces, one-to-one), the tempo found and whether it is right (within 1 % on a
// steady song, none on the others), and the time of a whole analysis, MP3 decode included, beside the onset
// library's command-line tool on the same file in the same run; then per half the means, per family the
// recall of melodic notes with no drum under them, the recall of ghost notes, and the soft pieces' precision.
// A folder argument reads another set (the build's own rhythm songs: build/test-audio/rhythm). Tuning reads
// one half only: `--half tune --quick` (one run, no tool, no process) is what the analysis was tuned with.
//
// Times are the best of a few runs, so a busy machine disturbs them less. Ours is timed two ways: inside
// this process, and as the editor's batch form, a whole process like the tool.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchSongs.h"
#include "platform/services/RhythmAnalyzer.h"
#include "tools/test-audio/OnsetScore.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace os = bf::onset_score;

constexpr int kRuns = 3;
const std::string kEditor = std::string(BF_TEST_BINARY_DIR) + "/app/beatfall-editor/beatfall-editor";

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

bool Have(const std::string& command) {
    return std::system(("command -v " + command + " > /dev/null 2>&1").c_str()) == 0;
}

// Runs a command that prints onset times one a line (or writes them to `file`); the times and the wall time.
bool RunTimed(const std::string& command, const std::string& file, std::vector<double>& onsets,
              double& seconds) {
    const auto start = Clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    onsets.clear();
    double t = 0;
    while (std::fscanf(pipe, "%lf", &t) == 1) onsets.push_back(t);
    const int status = pclose(pipe);
    seconds = Seconds(start);
    if (!file.empty()) {
        FILE* in = std::fopen(file.c_str(), "r");
        if (!in) return false;
        while (std::fscanf(in, "%lf", &t) == 1) onsets.push_back(t);
        std::fclose(in);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Best(const std::string& command, const std::string& file, std::vector<double>& onsets) {
    double best = 1e9, seconds = 0;
    for (int run = 0; run < kRuns; ++run) {
        if (RunTimed(command, file, onsets, seconds)) best = std::min(best, seconds);
    }
    return best;
}

struct Ratio {
    int found = 0, total = 0;
    void Add(bool hit) {
        found += hit ? 1 : 0;
        ++total;
    }
    std::string Text() const {
        if (total == 0) return "    -    ";
        char s[32];
        std::snprintf(s, sizeof s, "%.2f (%3d)", static_cast<double>(found) / total, total);
        return s;
    }
};

struct Half {
    int grooves = 0, soft = 0, tempoRight = 0, songs = 0;
    double sumF = 0, minF = 1, sumToolF = 0, minToolF = 1, softF = 0, softP = 0, toolSoftF = 0, toolSoftP = 0;
    double oursMs = 0, oursProcessMs = 0, toolMs = 0;
    std::map<std::string, Ratio> lone, toolLone;
    Ratio ghost, toolGhost;
};

// Peak resident memory (MB) and wall time of a whole process, its output discarded; -1 when it failed.
double PeakMegabytes(std::vector<std::string> args, double& seconds) {
    std::fflush(stdout);  // or the child would print what this process has buffered
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return -1;
    seconds = Seconds(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The batch analysis of long songs as a whole process: its memory should not grow with the song.
void PrintMemory(bool tool, const std::string& scratch) {
    std::printf(
        "\n== memory: peak resident set of a whole analysis, MP3 decode included (goal: flat, <= 60 MB at 16 "
        "min)\n");
    for (const int minutes : {4, 16}) {
        const std::string song = bench::SongOfMinutes(minutes);
        if (song.empty()) continue;
        double seconds = 0, toolSeconds = 0;
        const double ours = PeakMegabytes({kEditor, "--analyze", song, "--onsets", scratch}, seconds);
        std::printf("%2d min: ours %.1f MB in %.0f ms", minutes, ours, seconds * 1000.0);
        if (tool) {
            const double theirs = PeakMegabytes({"aubioonset", "-i", song}, toolSeconds);
            std::printf("; aubioonset %.1f MB in %.0f ms (%.2fx our time)", theirs, toolSeconds * 1000.0,
                        seconds > 0 ? toolSeconds / seconds : 0.0);
        }
        std::printf("\n");
    }
}

std::vector<double> Times(const bf::RhythmAnalysis& analysis) {
    std::vector<double> out;
    for (const bf::Onset& o : analysis.onsets) out.push_back(o.timestamp);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = std::string(BF_TEST_BINARY_DIR) + "/midi-corpus";
    std::string onlyHalf;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--half" && i + 1 < argc)
            onlyHalf = argv[++i];
        else if (a == "--quick")
            quick = true;
        else
            dir = a;
    }
    std::vector<os::SongFile> songs = os::LoadSongs(dir);
    // The other half is dropped before anything reads its audio.
    if (!onlyHalf.empty()) std::erase_if(songs, [&](const os::SongFile& s) { return s.half != onlyHalf; });
    const int runs = quick ? 1 : kRuns;
    if (songs.empty()) {
        std::fprintf(stderr, "no songs in %s (make bench-rhythm renders the MIDI corpus)\n", dir.c_str());
        return 1;
    }
    const bool tool = !quick && Have("aubioonset");
    const bool editor = !quick && ::access(kEditor.c_str(), X_OK) == 0;
    const std::string scratch =
        (std::filesystem::temp_directory_path() / ("bench-rhythm-" + std::to_string(::getpid()) + ".txt"))
            .string();

    std::printf("%-24s %-6s %5s %4s %5s | %5s %5s %5s %7s %3s %7s %7s | %5s %5s %5s %7s\n", "song", "half",
                "bpm", "kHz", "notes", "F", "P", "R", "tempo", "ok", "ms", "proc ms", "toolF", "P", "R",
                "tool ms");
    std::map<std::string, Half> halves;
    for (const os::SongFile& song : songs) {
        const double window = song.kind == "soft" ? 0.1 : 0.05;
        double best = 1e9;
        bf::RhythmAnalysis ours;
        for (int run = 0; run < runs; ++run) {
            const auto start = Clock::now();
            const bf::RhythmFileAnalysis file = bf::RhythmAnalyzer::AnalyzeFile(song.mp3);
            best = std::min(best, Seconds(start));
            if (!file.Ok()) {
                std::fprintf(stderr, "%s: %s\n", song.mp3.c_str(), file.error.c_str());
                return 1;
            }
            ours = file.analysis;
        }
        std::vector<double> unused;
        const double processBest = editor ? Best("'" + kEditor + "' --analyze '" + song.mp3 + "' --onsets '" +
                                                     scratch + "' 2>/dev/null",
                                                 scratch, unused)
                                          : 0.0;
        std::vector<double> toolOnsets;
        const double toolBest =
            tool ? Best("aubioonset -i '" + song.mp3 + "' 2>/dev/null", "", toolOnsets) : 0.0;

        const std::vector<double> found = Times(ours);
        const os::Score score = os::Match(song.onsets, found, window);
        const os::Score toolScore = os::Match(song.onsets, toolOnsets, window);
        const bool tempoRight =
            song.steady ? std::abs(ours.tempo - song.bpm) <= 0.01 * song.bpm : ours.tempo == 0.0;

        Half& h = halves[song.half];
        ++h.songs;
        h.tempoRight += tempoRight ? 1 : 0;
        h.oursMs += best * 1000.0;
        h.oursProcessMs += processBest * 1000.0;
        h.toolMs += toolBest * 1000.0;
        if (song.kind == "soft") {
            ++h.soft;
            h.softF += score.F();
            h.softP += score.Precision();
            h.toolSoftF += toolScore.F();
            h.toolSoftP += toolScore.Precision();
        } else {
            ++h.grooves;
            h.sumF += score.F();
            h.minF = std::min(h.minF, score.F());
            h.sumToolF += toolScore.F();
            h.minToolF = std::min(h.minToolF, toolScore.F());
        }
        if (!song.tags.empty()) {
            const std::vector<bool> hit = os::Found(song.onsets, found, window);
            const std::vector<bool> toolHit = os::Found(song.onsets, toolOnsets, window);
            for (std::size_t i = 0; i < song.tags.size(); ++i) {
                if (song.kind == "soft") continue;
                if (song.tags[i] == "lone") {
                    h.lone[song.families[i]].Add(hit[i]);
                    h.toolLone[song.families[i]].Add(toolHit[i]);
                } else if (song.tags[i] == "ghost") {
                    h.ghost.Add(hit[i]);
                    h.toolGhost.Add(toolHit[i]);
                }
            }
        }
        // Columns of a tool that did not run stay blank rather than reading as a score of 0.
        char toolColumns[64] = "    -     -     -       -";
        if (tool) {
            std::snprintf(toolColumns, sizeof toolColumns, "%5.3f %5.3f %5.3f %7.1f", toolScore.F(),
                          toolScore.Precision(), toolScore.Recall(), toolBest * 1000.0);
        }
        char processColumn[16] = "      -";
        if (editor) std::snprintf(processColumn, sizeof processColumn, "%7.1f", processBest * 1000.0);
        std::printf("%-24s %-6s %5.0f %4.1f %5zu | %5.3f %5.3f %5.3f %7.2f %3s %7.1f %s | %s\n",
                    song.name.c_str(), song.half.c_str(), song.bpm, song.rate / 1000.0, song.onsets.size(),
                    score.F(), score.Precision(), score.Recall(), ours.tempo, tempoRight ? "yes" : "no",
                    best * 1000.0, processColumn, toolColumns);
        std::fflush(stdout);
    }
    if (editor && onlyHalf.empty()) PrintMemory(tool, scratch);
    std::remove(scratch.c_str());

    for (const auto& [name, h] : halves) {
        std::printf("\n== half: %s (%d songs)\n", name.c_str(), h.songs);
        if (h.grooves) {
            std::printf("grooves (±50 ms): mean F %.3f, worst %.3f", h.sumF / h.grooves, h.minF);
            if (tool) std::printf("; tool mean F %.3f, worst %.3f", h.sumToolF / h.grooves, h.minToolF);
            std::printf("\n");
        }
        if (h.soft) {
            std::printf("soft pieces (±100 ms): mean F %.3f, precision %.3f", h.softF / h.soft,
                        h.softP / h.soft);
            if (tool)
                std::printf("; tool mean F %.3f, precision %.3f", h.toolSoftF / h.soft, h.toolSoftP / h.soft);
            std::printf("\n");
        }
        std::printf("tempo right (within 1 %%, or none where it changes): %d of %d\n", h.tempoRight, h.songs);
        if (tool && h.oursMs > 0) {
            std::printf("time: ours %.0f ms in process (%.2fx faster than the tool)", h.oursMs,
                        h.toolMs / h.oursMs);
            if (editor && h.oursProcessMs > 0)
                std::printf(", %.0f ms as a process (%.2fx)", h.oursProcessMs, h.toolMs / h.oursProcessMs);
            std::printf("; tool %.0f ms\n", h.toolMs);
        }
        if (!h.lone.empty() || h.ghost.total) {
            std::printf("recall of notes with no drum under them, per family:   ours          tool\n");
            for (const auto& [family, r] : h.lone)
                std::printf("  %-12s %41s %s\n", family.c_str(), r.Text().c_str(),
                            tool ? h.toolLone.at(family).Text().c_str() : "-");
            std::printf("  %-12s %41s %s\n", "ghost notes", h.ghost.Text().c_str(),
                        tool ? h.toolGhost.Text().c_str() : "-");
        }
    }
    return 0;
}
