// ChartFile: how the editor decides what a chosen file is and how it writes charts and onset lists. A write
// lands on the file a link points at, keeps that file's mode, and never replaces anything but a regular file;
// a chart write also refuses a file that is there and is not a chart (a song chosen by mistake, say).
#pragma once

#include <string>
#include <string_view>

namespace bf::ChartFile {

// The path names an MP3 file, whatever the case of its extension.
bool IsAudioPath(const std::string& path);
// The text is a chart document (or empty), judged as the chart reader would.
bool LooksLikeChart(std::string_view text);
// Where a write to `path` lands: symbolic links followed, the last one even when it dangles.
std::string Resolve(const std::string& path);
// Both paths name the same file (after links), whether or not it exists yet.
bool SameFile(const std::string& a, const std::string& b);

// Writes the text whole (atomically) at `path`; false with the reason in `error`. With `chartOnly`, an
// existing file that is not a chart is left alone.
bool Write(const std::string& path, std::string_view text, bool chartOnly, std::string* error);

}  // namespace bf::ChartFile
