// Mode: the difficulty of a match. Its value name ("Hard") is part of persisted keys and analytics events, so
// the names below must never change.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bf {

enum class Mode { Normal = 0, Medium = 1, Hard = 2, Endless = 3, Tutorial = 4 };

// The value name; a value outside the enumeration gives its decimal number, so keys built from it stay
// distinct.
inline std::string ModeName(Mode mode) {
    switch (mode) {
        case Mode::Normal:
            return "Normal";
        case Mode::Medium:
            return "Medium";
        case Mode::Hard:
            return "Hard";
        case Mode::Endless:
            return "Endless";
        case Mode::Tutorial:
            return "Tutorial";
    }
    return std::to_string(static_cast<int>(mode));
}

// The mode with this exact value name, if any (command lines, stored names).
inline std::optional<Mode> ModeFromName(std::string_view name) {
    for (Mode mode : {Mode::Normal, Mode::Medium, Mode::Hard, Mode::Endless, Mode::Tutorial}) {
        if (ModeName(mode) == name) return mode;
    }
    return std::nullopt;
}

}  // namespace bf
