// TypeNote: the note kind chosen in the chart editor, stored in the chart as its integer value. A chart may
// carry other values; they are kept as read and mean nothing to the match.
#pragma once

namespace bf {

enum class TypeNote : int { N = 0, M = 1, F = 2, S = 3 };

}  // namespace bf
