// Catalogue reader fuzz target: any input either reads as a catalogue or is refused, never throws; a text a
// JSON parser refuses is refused; read in pieces it gives the same songs as whole; every song read has a key
// that names a bare file; what reads writes back to a document that reads to the same songs, and the ASCII
// export of it is ASCII and still reads to as many songs.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/CatalogueReader.h"
#include "catalogue/ListSong.h"
#include "chart/JsonHelper.h"
#include "foundation/Storage.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (bf::Log::SetQuiet(true), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto songs = bf::ListSong::Read(text);
    const bool utf16 = text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
    if (!utf16) {
        if (songs && !bf::Json::accept(text)) std::abort();
        // The same bytes in pieces of 1 to 7 bytes.
        const std::size_t piece = size % 7 + 1;
        std::size_t at = 0;
        std::string error;
        const auto pieces = bf::CatalogueReader::Read(
            [&] {
                const std::string_view bytes = text.substr(at, std::min(piece, text.size() - at));
                at += bytes.size();
                return bytes;
            },
            0, {}, error);
        if (pieces.has_value() != songs.has_value()) std::abort();
        if (pieces && bf::ListSong::Write(*pieces) != bf::ListSong::Write(*songs)) std::abort();
    }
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
