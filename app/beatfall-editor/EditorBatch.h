// EditorBatch: `beatfall-editor --analyze IN.mp3 --onsets OUT.txt | --out OUT.json` — the song's onset times,
// one in seconds a line, or the chart the editor would generate from them. The output appears whole or not
// at all; a progress bar is drawn only when stderr is a terminal.
#pragma once

#include <string>

namespace bf::EditorBatch {

struct Request {
    std::string input;
    std::string onsetsPath;
    std::string chartPath;
};

// 0 on success; 1 with a message on stderr when the input cannot be analysed or the output cannot be written.
int Run(const Request& request);

}  // namespace bf::EditorBatch
