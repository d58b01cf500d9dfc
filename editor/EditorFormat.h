// Text forms the editor shows and logs.
#pragma once

#include <cstdio>
#include <string>

namespace bf::EditorFormat {

// "#0.000": at least one integer digit, exactly three decimals.
inline std::string Seconds(double seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

}  // namespace bf::EditorFormat
