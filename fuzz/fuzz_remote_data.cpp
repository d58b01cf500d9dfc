// Remote data fuzz target: any text either reads as tuning values or is refused; values that read write back
// to a text that reads to the same values.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue/RemoteData.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (bf::Log::SetQuiet(true), true);
    (void)quiet;
    const auto read = bf::RemoteData::FromJson({reinterpret_cast<const char*>(data), size});
    if (!read) return 0;
    const std::string written = read->ToJson();
    const auto again = bf::RemoteData::FromJson(written);
    if (!again || again->ToJson() != written) std::abort();
    return 0;
}
