/*
 * Maps bare file names to paths in one folder and reads or writes whole files there. GetPathFile
 * is the gate: existence checks, reads and writes all resolve their name through it, so a refused
 * name throws before any file is touched. The text overload of Write forwards to the byte one.
 */
#include "foundation/Storage.h"

#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/store/Files.h"

namespace bf {

bool Storage::IsBareFileName(std::string_view fileName) {
    // The explicit length 3 keeps the NUL in the search set, which would otherwise end at the
    // backslash. "song.json" passes, "a/b" does not.
    return !fileName.empty() && fileName != "." && fileName != ".." &&
           fileName.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string Storage::Path() {
    return Files::DataDir() + "/" + std::string(Files::ApplicationIdentifier());
}

std::string Storage::GetPathFile(std::string_view fileName) {
    if (!IsBareFileName(fileName))
        throw std::invalid_argument("Storage: not a bare file name: \"" + std::string(fileName) + "\"");
    return Path() + "/" + std::string(fileName);
}

bool Storage::IsExistFile(std::string_view fileName) {
    return Files::IsFile(GetPathFile(fileName));
}

void Storage::Write(std::string_view bytes, std::string_view fileName) {
    Write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), fileName);
}

void Storage::Write(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    // Resolved first, so a refused name throws before the folder is created.
    const std::string pathFile = GetPathFile(fileName);
    const std::string folder = Path();
    if (!Files::Exists(folder)) Files::CreateFolder(folder);
    Log::Info("pathfile: " + pathFile);
    // Replacing in one rename instead of delete-then-write: a crash in between cannot leave a damaged file.
    Files::WriteBytes(pathFile, bytes);
}

std::string Storage::GetTextFile(std::string_view fileName) {
    return Files::ReadText(GetPathFile(fileName)).value_or(std::string());
}

}  // namespace bf
