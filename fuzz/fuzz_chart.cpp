// Chart reader fuzz target: any input either reads as a chart or raises JsonError; a chart that reads writes
// back to a document that reads to the very same notes, bit for bit.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "chart/Note.h"
#include "chart/NoteJson.h"

namespace {

bool SameBits(const bf::Note& a, const bf::Note& b) {
    return std::bit_cast<std::uint32_t>(a.timestamp) == std::bit_cast<std::uint32_t>(b.timestamp) &&
           std::bit_cast<std::uint32_t>(a.length) == std::bit_cast<std::uint32_t>(b.length) &&
           std::bit_cast<std::uint32_t>(a.strength) == std::bit_cast<std::uint32_t>(b.strength) &&
           a.type == b.type;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<bf::Note> notes;
    try {
        notes = bf::JsonHelper::ToArray<bf::Note>(text);
    } catch (const bf::JsonError&) {
        return 0;
    }
    const auto again = bf::JsonHelper::ToArray<bf::Note>(bf::JsonHelper::ToJson(notes));
    if (again.size() != notes.size()) std::abort();
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (!SameBits(notes[i], again[i])) std::abort();
    }
    return 0;
}
