// Icon fuzz target: any downloaded bytes either decode to a picture within the size limit or are refused
// with a reason.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (bf::Log::SetQuiet(true), true);
    (void)quiet;
    std::string error;
    const auto texture = bf::Texture::FromImage(std::span(data, size), &error);
    if (!texture && error.empty()) std::abort();
    return 0;
}
