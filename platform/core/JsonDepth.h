// JsonDepth: how deeply a JSON text nests, found by a plain scan before any parser sees it. Documents from
// outside (catalogue, charts, remote configuration) are refused past kMaxJsonDepth, because printing or
// walking a value nested tens of thousands deep recurses until the stack runs out.
#pragma once

#include <string_view>

namespace bf {

inline constexpr int kMaxJsonDepth = 64;

// The deepest nesting of arrays and objects in text, counting brackets outside strings; the scan stops as
// soon as it passes `limit`, returning limit + 1. Malformed text is scanned all the same (the parser refuses
// it after).
int JsonNestingDepth(std::string_view text, int limit = kMaxJsonDepth);

inline bool JsonDepthWithin(std::string_view text, int limit = kMaxJsonDepth) {
    return JsonNestingDepth(text, limit) <= limit;
}

}  // namespace bf
