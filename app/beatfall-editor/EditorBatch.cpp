/*
 * Analyses one song without a window and writes its onsets as text, a thinned chart as JSON, or
 * both. Run compares the output paths with the input, analyses the file, writes the onset list,
 * and only then thins the onsets for the chart. The bar, the errors and the closing summary go to
 * stderr. The first failure returns 1, so an onset list already written stays on disk when the
 * chart after it cannot be written.
 */
#include "EditorBatch.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <vector>

#include "chart/JsonHelper.h"
#include "chart/Note.h"
#include "chart/NoteJson.h"
#include "editor/ChartFile.h"
#include "platform/services/RhythmAnalyzer.h"

namespace bf::EditorBatch {

namespace {

constexpr int kBarWidth = 40;

// Redraws one line in place: the leading carriage return goes back to its start. The fraction runs
// from 0 to 1 and must not be negative, since the cell count becomes an unsigned string length.
void DrawBar(const std::string& label, double fraction) {
    // Adding a half before the cut rounds to the nearest cell: 0.33 gives 13.2, then 13.7, so 13
    // of the 40 cells are filled.
    const int filled = static_cast<int>(fraction * kBarWidth + 0.5);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    std::fprintf(stderr, "\r%s [%s] %3d%%", label.c_str(), bar.c_str(),
                 static_cast<int>(fraction * 100 + 0.5));
    std::fflush(stderr);
}

bool Write(const std::string& path, const std::string& text, bool chart) {
    std::string error;
    if (ChartFile::Write(path, text, chart, &error)) return true;
    std::cerr << "Cannot write " << path << ": " << error << "\n";
    return false;
}

}  // namespace

int Run(const Request& request) {
    // Checked before the analysis, so a wrong path costs no wait and cannot replace the song. An
    // empty path means that output was not asked for.
    for (const std::string* out : {&request.onsetsPath, &request.chartPath}) {
        if (!out->empty() && ChartFile::SameFile(*out, request.input)) {
            std::cerr << "Refusing to write over the input " << request.input << "\n";
            return 1;
        }
    }
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    // The trailing space pads the label to the nine letters of "Analysing", so the next bar covers
    // this one exactly.
    if (terminal) DrawBar("Decoding ", 0);
    RhythmAnalyzer::Hooks hooks;
    if (terminal) hooks.progress = [](double fraction) { DrawBar("Analysing", fraction); };
    // Straight from the file: the analysis decodes only the mono, half-rate signal it reads.
    const RhythmFileAnalysis file = RhythmAnalyzer::AnalyzeFile(request.input, OnsetMethod::Charting, hooks);
    if (!file.Ok()) {
        // The bar leaves the cursor on its own line; without this the message would run on from
        // it.
        if (terminal) std::fputc('\n', stderr);
        std::cerr << "Cannot read " << request.input << ": " << file.error << "\n";
        return 1;
    }
    const RhythmAnalysis& analysis = file.analysis;
    if (terminal) {
        DrawBar("Analysing", 1);
        std::fputc('\n', stderr);
    }

    if (!request.onsetsPath.empty()) {
        std::string text;
        char line[32];
        for (const Onset& onset : analysis.onsets) {
            std::snprintf(line, sizeof line, "%.6f\n", static_cast<double>(onset.timestamp));
            text += line;
        }
        if (!Write(request.onsetsPath, text, false)) return 1;
    }
    std::vector<AnalysisOnset> onsets;
    onsets.reserve(analysis.onsets.size());
    for (const Onset& onset : analysis.onsets)
        onsets.push_back({onset.timestamp, onset.length, onset.strength});
    // The same fill and thinning as the editor's generation: one normal note per kept onset.
    onsets = ThinOnsets(onsets, request.density, static_cast<float>(analysis.tempo),
                        static_cast<float>(analysis.beatOffset));
    if (!request.chartPath.empty()) {
        std::vector<Note> notes;
        notes.reserve(onsets.size());
        for (const AnalysisOnset& onset : onsets)
            notes.push_back({onset.timestamp, onset.length, onset.strength, TypeNote::N});
        if (!Write(request.chartPath, JsonHelper::ToJson(notes), true)) return 1;
    }
    // Counted before thinning, while the chart's note count below is taken after it, so the two
    // can differ.
    std::cerr << analysis.onsets.size() << " onsets";
    if (analysis.tempo > 0) std::cerr << ", tempo " << analysis.tempo << " BPM";
    if (!request.chartPath.empty()) {
        char line[96];
        std::snprintf(line, sizeof line, "; chart (%s): %zu notes, %.2f a second",
                      ChartDensityName(request.density), onsets.size(),
                      NotesPerSecond(onsets.size(), analysis.seconds));
        std::cerr << line;
    }
    std::cerr << "\n";
    return 0;
}

}  // namespace bf::EditorBatch
