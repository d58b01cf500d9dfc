// Blit: the software backend's own blending rows, for the copies SDL's software renderer would run through
// its generic per-pixel blitter. Same arithmetic as that blitter, bit for bit: the source is modulated by
// the tint, premultiplied by its alpha, then added (saturating, the destination's alpha kept) or blended
// over. Destination pixels are ARGB8888 words; sources are ARGB8888 words or RGBA bytes.
#pragma once

#include <cstdint>

namespace bf::blit {

struct Tint {
    std::uint16_t r = 255, g = 255, b = 255, a = 255;
};

void AddArgb(const std::uint32_t* src, std::uint32_t* dst, int n, Tint tint);
void BlendArgb(const std::uint32_t* src, std::uint32_t* dst, int n, Tint tint);
void AddRgba(const std::uint8_t* src, std::uint32_t* dst, int n, Tint tint);
void BlendRgba(const std::uint8_t* src, std::uint32_t* dst, int n, Tint tint);

}  // namespace bf::blit
