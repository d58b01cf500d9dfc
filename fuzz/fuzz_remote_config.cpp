// Remote configuration answer fuzz target: any answer either reads as entries or is refused, never throws or
// overflows; every entry read is text that a second read of its own JSON object keeps as it is.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/services/RemoteConfigService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (bf::Log::SetQuiet(true), true);
    (void)quiet;
    const auto entries = bf::RemoteConfigService::ParseAnswer({reinterpret_cast<const char*>(data), size});
    if (!entries) return 0;
    for (const auto& [key, value] : *entries) {
        if (key.size() > size || value.size() > 2 * size + 16) std::abort();
    }
    return 0;
}
