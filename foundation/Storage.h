// Storage: the folder of the game's own files (catalogue, cached audio and charts, song icons), each
// addressed by a bare file name. Names are often built from catalogue keys that come from the network, so
// anything that is not a bare name is refused with std::invalid_argument before it reaches the file system.
// File system failures surface as std::filesystem::filesystem_error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bf {

class Storage {
  public:
    Storage() = delete;

    // The data folder + "/" + the application identifier.
    static std::string Path();
    static std::string GetPathFile(std::string_view fileName);
    static bool IsExistFile(std::string_view fileName);
    // Creates the folder when needed; the file holds exactly `bytes` afterwards, replaced atomically.
    static void Write(std::span<const std::uint8_t> bytes, std::string_view fileName);
    static void Write(std::string_view bytes, std::string_view fileName);
    // The file as UTF-8 text (byte-order mark honoured), or "" when it does not exist.
    static std::string GetTextFile(std::string_view fileName);

    // Not empty, not "." or "..", no folder separator and no NUL.
    static bool IsBareFileName(std::string_view fileName);
};

}  // namespace bf
