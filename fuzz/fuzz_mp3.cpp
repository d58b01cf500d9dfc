// MP3 importer fuzz target: any bytes either decode to a clip of sane shape or give an error, never crash or
// read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/audio/Mp3Decoder.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (bf::Log::SetQuiet(true), true);
    (void)quiet;
    const bf::DecodeResult result = bf::Mp3Decoder::DecodeMemory(std::span(data, size), "fuzz.mp3");
    if (result.clip && result.clip->Length() < 0) std::abort();
    return 0;
}
