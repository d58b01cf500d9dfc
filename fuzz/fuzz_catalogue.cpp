// Catalogue reader fuzz target: any input either reads as a catalogue or is refused, never throws; every song
// read has a key that names a bare file; what reads writes back to a document that reads to the same songs,
// and the ASCII export of it is ASCII and still reads to as many songs.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/ListSong.h"
#include "foundation/Storage.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (bf::Log::SetQuiet(true), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto songs = bf::ListSong::Read(text);
    if (!songs) return 0;
    for (const bf::Song& song : *songs) {
        if (!bf::Song::IsValidKey(song.key) || !bf::Storage::IsBareFileName(song.key + ".json") ||
            !bf::Storage::IsBareFileName(song.IconFileName()))
            std::abort();
    }
    const std::string written = bf::ListSong::Write(*songs);
    const auto again = bf::ListSong::Read(written);
    if (!again || bf::ListSong::Write(*again) != written) std::abort();

    const std::string ascii = bf::ListSong::ToAscii(written);
    for (char c : ascii) {
        if (static_cast<unsigned char>(c) >= 0x80) std::abort();
    }
    const auto exported = bf::ListSong::Read(ascii);
    if (!exported || exported->size() != songs->size()) std::abort();
    return 0;
}
