// ContentRenderer: writes the bundled content folder — every catalogue song's MP3, chart and icon, the
// catalogue itself, an empty remote configuration, and the built-in tutorial song — rendering songs side by
// side on worker threads. Every file is written to a temporary name and renamed into place, so a failed or
// interrupted render never leaves a truncated file that looks complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/ChartBuilder.h"
#include "content/DemoSongs.h"
#include "platform/audio/Mp3Encoder.h"

namespace bf {

class ContentRenderer {
  public:
    struct Options {
        std::filesystem::path outDir;
        std::string baseUrl;  // "" names the files relative to the catalogue
        int threads = 0;      // 0: one per core
        // Also write <name>.wav beside each MP3, decoded back from it: what a player hears, for listening
        // and level checks.
        bool wav = false;
    };

    struct SongReport {
        std::string key;
        double seconds = 0;  // audio length
        double peakDb = 0;   // of the mastered mix
        double rmsDb = 0;
        ChartStats chart;
        std::size_t mp3Bytes = 0;
        std::string mp3Sha256;
        double renderSeconds = 0;  // wall time for this song
    };

    // Throws std::runtime_error (or std::invalid_argument for bad options) naming what failed.
    static std::vector<SongReport> Render(const Options& options);

    // The pieces, for tests and tools: one song's chart (checked, throws when it has problems) and MP3.
    static std::vector<Note> Chart(const DemoSong& song);
    static std::vector<std::uint8_t> EncodeMp3(const PcmData& pcm);
    static Mp3Encoder::Settings EncoderSettings();

    // 16-bit PCM WAV of the MP3 as the game decodes it.
    static std::vector<std::uint8_t> DecodedWav(const std::vector<std::uint8_t>& mp3);

    static void WriteFileAtomic(const std::filesystem::path& path, const void* data, std::size_t size);
    static void WriteFileAtomic(const std::filesystem::path& path, const std::string& text) {
        WriteFileAtomic(path, text.data(), text.size());
    }

  private:
    static SongReport RenderSong(const DemoSong& song, const std::filesystem::path& audio,
                                 const std::filesystem::path& chart, const std::filesystem::path* icon,
                                 bool wav);
};

}  // namespace bf
