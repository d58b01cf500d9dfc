// EditorBatch: `beatfall-editor --analyze IN.mp3 --onsets OUT.txt | --out OUT.json [--density D]` — the
// song's onset times, one in seconds a line, or the chart the editor would generate from them at that
// density. The output appears whole or not at all; a progress bar is drawn only when stderr is a terminal.
#pragma once

#include <string>

#include "editor/ChartDensity.h"

namespace bf::EditorBatch {

struct Request {
    std::string input;
    std::string onsetsPath;
    std::string chartPath;
    ChartDensity density = ChartDensity::All;  // of the chart; the onset lines are always every onset
};

// 0 on success; 1 with a message on stderr when the input cannot be analysed or the output cannot be written.
int Run(const Request& request);

}  // namespace bf::EditorBatch
