// Files: the persistent data folder and plain file access on it. Writes replace a file atomically (temporary
// file in the same folder, flushed, renamed over the target), so a crash leaves either the old or the new
// content, never a truncated file. File system failures throw std::filesystem::filesystem_error.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

class Files {
  public:
    // The per-user data folder: $XDG_DATA_HOME/beatfall, else ~/.local/share/beatfall. Not created here.
    static std::string DataDir();
    // Overrides the data folder (--data-dir, tests); an empty dir goes back to the default.
    static void SetDataDir(std::string dir);
    // DataDir() == dir, without building the path: stores check it on every call.
    static bool IsDataDir(std::string_view dir);
    // The package name; the game's own files live in DataDir() + "/" + ApplicationIdentifier().
    static constexpr std::string_view ApplicationIdentifier() { return "org.beatfall.game"; }

    static bool Exists(const std::string& path);
    static bool IsFile(const std::string& path);
    // Creates the folder and any missing parents; an existing folder is fine.
    static void CreateFolder(const std::string& path);
    // Removes a file or an empty folder; false when there was nothing to remove.
    static bool Delete(const std::string& path);

    // Whole-file reads; std::nullopt only when the file does not exist, other failures throw.
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path);
    // As ReadBytes, decoded as UTF-8: a UTF-8 byte-order mark is dropped, UTF-16 (by its mark) is converted.
    static std::optional<std::string> ReadText(const std::string& path);

    // Atomically replaces (or creates) the file with exactly these bytes. The folder must exist.
    static void WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes);
    static void WriteBytes(const std::string& path, std::string_view bytes);
    // Renames the complete file `from` over `to` (same folder) and persists the rename; throws on failure.
    static void Replace(const std::string& from, const std::string& to);

    // Removes the temporaries a process that died mid-write leaves behind, directly in folder, once they are
    // older than minAgeSeconds, so a write in flight in another process is left alone. Returns how many were
    // removed; a folder that cannot be read removes nothing.
    static int SweepTemporaries(const std::string& folder, double minAgeSeconds = 60);
    // The game's temporary namings: WriteBytes's ".write-" and six characters, and a song download's
    // ".download-PID-N.mp3" (checked before it replaces the cached song).
    static bool IsTemporaryName(std::string_view name);

    // Text decoding used by ReadText, exposed for text that did not come from a file.
    static std::string DecodeText(std::string_view bytes);
};

}  // namespace bf
