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

// The same in two steps, for a copy drawn the same way frame after frame: the source modulated and
// premultiplied once into ARGB words, then only the last step per frame.
void PremultiplyArgb(const std::uint32_t* src, std::uint32_t* out, int n, Tint tint);
void PremultiplyRgba(const std::uint8_t* src, std::uint32_t* out, int n, Tint tint);
void AddPremultiplied(const std::uint32_t* premultiplied, std::uint32_t* dst, int n);
void BlendPremultiplied(const std::uint32_t* premultiplied, std::uint32_t* dst, int n);

}  // namespace bf::blit
