// ChartDensity: how many of the analysis' onsets a generated chart keeps. "all" is one note per onset (the
// fill the editor has always made); "hard" and "normal" leave at least 150 ms and 250 ms between note
// starts, so a player's thumb can follow. Both the editor's generation and the batch form thin through here,
// so the same song and density give the same chart.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "editor/OnsetAnalysis.h"

namespace bf {

enum class ChartDensity { All, Hard, Normal };

const char* ChartDensityName(ChartDensity density);
// False for anything but "all", "hard" and "normal".
bool ParseChartDensity(std::string_view text, ChartDensity& density);
// Seconds that must pass between two note starts (and after a held note ends); 0 for all.
double ChartDensityGap(ChartDensity density);

// The onsets a chart of this density keeps, in time order. The strongest are kept first, and those on the
// beat grid (tempo and beatOffset from the analysis; tempo 0: no grid) before the rest: on a beat before on
// its half. A held note is kept whole or not at all, and nothing starts while it sounds.
std::vector<AnalysisOnset> ThinOnsets(const std::vector<AnalysisOnset>& onsets, ChartDensity density,
                                      float tempo, float beatOffset);

// Notes per second over a song of this length (0 for an empty or zero-length song).
double NotesPerSecond(std::size_t count, double songSeconds);

}  // namespace bf
