/*
 * Supplies the built-in tutorial song: its record from constants, its audio and chart from a
 * bundled folder. The clip is cached by path for the whole process, while the chart is read again
 * on each call. Callers have to check for a null clip or an empty text.
 */
#include "match/Tutorial.h"

#include <exception>
#include <map>
#include <mutex>
#include <optional>

#include "platform/audio/Mp3Decoder.h"
#include "platform/core/Log.h"
#include "platform/store/Files.h"

namespace bf {

namespace {
constexpr const char* kAudioFile = "/Tutorial.mp3";
constexpr const char* kChartFile = "/Tutorial.json";
}  // namespace

bf::Song Tutorial::BuiltInSong() {
    bf::Song song;
    song.name = std::string(kName);
    song.key = std::string(kKey);
    song.author = std::string(kAuthor);
    return song;
}

std::string Tutorial::BundledFolder() {
    return std::string(BF_CONTENT_DIR) + "/server/tutorial";
}

ClipPtr Tutorial::BundledClip(const std::string& folder) {
    // Streamed: opening reads the frame headers only. A failure is remembered too, so a missing file is
    // reported once.
    static std::mutex mutex;
    static std::map<std::string, ClipPtr> decoded;
    // Held while the file is opened too, so two threads asking for the same path cannot both open
    // it.
    const std::lock_guard lock(mutex);
    const std::string path = folder + kAudioFile;
    if (const auto it = decoded.find(path); it != decoded.end()) return it->second;
    DecodeResult result = Mp3Decoder::StreamFile(path);
    if (!result.Ok()) Log::Error("Tutorial audio unavailable: " + result.error);
    return decoded[path] = std::move(result.clip);
}

std::string Tutorial::BundledChart(const std::string& folder) {
    const std::string path = folder + kChartFile;
    // Reading can fail in two ways, with no value or with an exception; both are logged and end in
    // the empty text below.
    try {
        if (std::optional<std::string> text = Files::ReadText(path)) return std::move(*text);
        Log::Error("Tutorial chart unavailable: " + path);
    } catch (const std::exception& e) {
        Log::Error("Tutorial chart unavailable: " + std::string(e.what()));
    }
    return {};
}

}  // namespace bf
