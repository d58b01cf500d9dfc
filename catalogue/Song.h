// Song: one catalogue entry as the match sees it. The catalogue adds its download fields and unlock terms;
// the match only needs the key (saved scores, analytics) and the display texts of the results screen.
#pragma once

#include <string>

namespace bf {

struct Song {
    std::string name;
    std::string key;
    std::string author;
};

}  // namespace bf
