// CatalogueReader: reads a catalogue document ({"m_Data": [songs]}) from its bytes as they come, in pieces of
// any size, building each song straight from the text: no document, no tree, no element per song. A song
// whose members are all of the kind expected is taken as it is read; one with a member of another kind goes
// through the lenient per-member reading (each fault logged, the song dropped or the member defaulted).
// A text that is not JSON, or JSON that is no catalogue, is refused whole.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Song.h"

namespace bf {

class CatalogueReader {
  public:
    // The next bytes of the document; empty at its end.
    using Chunks = std::function<std::string_view()>;
    // Called with each song read; false leaves it out (it may also change the song first).
    using Keep = std::function<bool(Song&)>;

    // The songs in document order, or std::nullopt with `error` saying why the text is not a catalogue.
    // `reserve` songs are reserved up front so the list never moves while it grows.
    static std::optional<std::vector<Song>> Read(const Chunks& next, std::size_t reserve, const Keep& keep,
                                                 std::string& error);
    // A key as it appears in the log: quoted, escaped, in ASCII.
    static std::string Quoted(std::string_view text);
};

}  // namespace bf
