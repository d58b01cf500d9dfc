#include "platform/render/Blit.h"

#include <algorithm>

namespace bf::blit {

namespace {

// x / 255 for x up to 255 * 255, exactly, with no wider intermediate than 16 bits: the compiler then
// packs eight channels into each vector lane group.
inline std::uint16_t Div255(std::uint16_t x) {
    const auto y = static_cast<std::uint16_t>(x + 1);
    return static_cast<std::uint16_t>((y + (y >> 8)) >> 8);
}
inline std::uint16_t Mul(std::uint16_t a, std::uint16_t b) {
    return static_cast<std::uint16_t>(a * b);
}

template <bool Argb, bool Add, typename P>
void Row(const P* s, std::uint32_t* t, int n, Tint m) {
    for (int i = 0; i < n; ++i) {
        std::uint16_t r, g, b, a;
        if constexpr (Argb) {
            const std::uint32_t w = s[i];
            a = static_cast<std::uint16_t>(w >> 24);
            r = static_cast<std::uint16_t>((w >> 16) & 0xFF);
            g = static_cast<std::uint16_t>((w >> 8) & 0xFF);
            b = static_cast<std::uint16_t>(w & 0xFF);
        } else {
            r = s[4 * i];
            g = s[4 * i + 1];
            b = s[4 * i + 2];
            a = s[4 * i + 3];
        }
        a = Div255(Mul(a, m.a));
        // Premultiplying by an alpha of 255 leaves a channel as it is, so no branch is needed for it.
        r = Div255(Mul(Div255(Mul(r, m.r)), a));
        g = Div255(Mul(Div255(Mul(g, m.g)), a));
        b = Div255(Mul(Div255(Mul(b, m.b)), a));
        const std::uint32_t px = t[i];
        if constexpr (Add) {
            const unsigned dr = std::min(255u, r + ((px >> 16) & 0xFF));
            const unsigned dg = std::min(255u, g + ((px >> 8) & 0xFF));
            const unsigned db = std::min(255u, b + (px & 0xFF));
            t[i] = (px & 0xFF000000u) | (dr << 16) | (dg << 8) | db;
        } else {
            const auto keep = static_cast<std::uint16_t>(255 - a);
            const unsigned dr = r + Div255(Mul(keep, static_cast<std::uint16_t>((px >> 16) & 0xFF)));
            const unsigned dg = g + Div255(Mul(keep, static_cast<std::uint16_t>((px >> 8) & 0xFF)));
            const unsigned db = b + Div255(Mul(keep, static_cast<std::uint16_t>(px & 0xFF)));
            const unsigned da = a + Div255(Mul(keep, static_cast<std::uint16_t>(px >> 24)));
            t[i] = (da << 24) | (dr << 16) | (dg << 8) | db;
        }
    }
}

}  // namespace

void AddArgb(const std::uint32_t* src, std::uint32_t* dst, int n, Tint tint) {
    Row<true, true>(src, dst, n, tint);
}
void BlendArgb(const std::uint32_t* src, std::uint32_t* dst, int n, Tint tint) {
    Row<true, false>(src, dst, n, tint);
}
void AddRgba(const std::uint8_t* src, std::uint32_t* dst, int n, Tint tint) {
    Row<false, true>(src, dst, n, tint);
}
void BlendRgba(const std::uint8_t* src, std::uint32_t* dst, int n, Tint tint) {
    Row<false, false>(src, dst, n, tint);
}

}  // namespace bf::blit
