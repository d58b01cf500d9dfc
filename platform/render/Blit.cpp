/*
 * Composites rows of n pixels onto 32-bit targets that hold alpha in the top byte, then red, green
 * and blue. Straight-alpha sources, as packed words or as r, g, b, a bytes, are tinted and
 * premultiplied, then either added to the target or blended over it. That can happen in one pass,
 * or in two: the Premultiply functions write an intermediate row, which AddPremultiplied or
 * BlendPremultiplied then combines with the target, with the same arithmetic per pixel. No state
 * is kept between calls.
 */
#include "platform/render/Blit.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace bf::blit {

namespace {

// x / 255 for x up to 255 * 255, exactly, with no wider intermediate than 16 bits: the compiler then
// packs eight channels into each vector lane group.
inline std::uint16_t Div255(std::uint16_t x) {
    // Rounds down: 254 gives 0 and 255 gives 1. At the top, 65025 becomes y = 65026, then 65026 +
    // 254 = 65280, which still fits 16 bits and shifts down to 255.
    const auto y = static_cast<std::uint16_t>(x + 1);
    return static_cast<std::uint16_t>((y + (y >> 8)) >> 8);
}
inline std::uint16_t Mul(std::uint16_t a, std::uint16_t b) {
    // Both factors must be at most 255, so that the product stays within 65025 and the cast loses
    // nothing.
    return static_cast<std::uint16_t>(a * b);
}

struct Channels {
    std::uint16_t r, g, b, a;
};

template <bool Argb, typename P>
inline Channels Load(const P* s, int i) {
    if constexpr (Argb) {
        const std::uint32_t w = s[i];
        return {static_cast<std::uint16_t>((w >> 16) & 0xFF), static_cast<std::uint16_t>((w >> 8) & 0xFF),
                static_cast<std::uint16_t>(w & 0xFF), static_cast<std::uint16_t>(w >> 24)};
    } else {
        return {s[4 * i], s[4 * i + 1], s[4 * i + 2], s[4 * i + 3]};
    }
}

// Modulated by the tint, then premultiplied by the resulting alpha. Premultiplying by an alpha of 255
// leaves a channel as it is, so no branch is needed for it.
inline Channels Premultiply(Channels c, Tint m) {
    // With red 200, alpha 128 and a tint of red 128, alpha 255, the alpha stays 128, red is tinted
    // to 100 and premultiplied to 50. No colour channel can end up above the alpha, which
    // BlendOver relies on.
    const std::uint16_t a = Div255(Mul(c.a, m.a));
    return {Div255(Mul(Div255(Mul(c.r, m.r)), a)), Div255(Mul(Div255(Mul(c.g, m.g)), a)),
            Div255(Mul(Div255(Mul(c.b, m.b)), a)), a};
}

// Colours clamp at 255, so 200 + 100 cannot carry into the neighbouring channel. The target keeps
// its own alpha, and s.a is ignored.
inline std::uint32_t AddOver(Channels s, std::uint32_t px) {
    const unsigned dr = std::min(255u, s.r + ((px >> 16) & 0xFF));
    const unsigned dg = std::min(255u, s.g + ((px >> 8) & 0xFF));
    const unsigned db = std::min(255u, s.b + (px & 0xFF));
    return (px & 0xFF000000u) | (dr << 16) | (dg << 8) | db;
}

inline std::uint32_t BlendOver(Channels s, std::uint32_t px) {
    // Nothing is clamped here: with each colour at most s.a, a sum cannot pass s.a + keep = 255.
    // Alpha 128 and red 50 over red 200 give 50 + 127 * 200 / 255 = 149. A source that is not
    // premultiplied could overflow into the next channel.
    const auto keep = static_cast<std::uint16_t>(255 - s.a);
    const unsigned dr = s.r + Div255(Mul(keep, static_cast<std::uint16_t>((px >> 16) & 0xFF)));
    const unsigned dg = s.g + Div255(Mul(keep, static_cast<std::uint16_t>((px >> 8) & 0xFF)));
    const unsigned db = s.b + Div255(Mul(keep, static_cast<std::uint16_t>(px & 0xFF)));
    const unsigned da = s.a + Div255(Mul(keep, static_cast<std::uint16_t>(px >> 24)));
    return (da << 24) | (dr << 16) | (dg << 8) | db;
}

template <bool Argb, bool Add, typename P>
void Row(const P* s, std::uint32_t* t, int n, Tint m) {
    for (int i = 0; i < n; ++i) {
        const Channels c = Premultiply(Load<Argb>(s, i), m);
        t[i] = Add ? AddOver(c, t[i]) : BlendOver(c, t[i]);
    }
}

template <bool Argb, typename P>
void PremultiplyRow(const P* s, std::uint32_t* out, int n, Tint m) {
    for (int i = 0; i < n; ++i) {
        const Channels c = Premultiply(Load<Argb>(s, i), m);
        out[i] = (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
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

void PremultiplyArgb(const std::uint32_t* src, std::uint32_t* out, int n, Tint tint) {
    PremultiplyRow<true>(src, out, n, tint);
}
void PremultiplyRgba(const std::uint8_t* src, std::uint32_t* out, int n, Tint tint) {
    PremultiplyRow<false>(src, out, n, tint);
}

void AddPremultiplied(const std::uint32_t* p, std::uint32_t* dst, int n) {
    int i = 0;
    // A saturating add of each colour byte; the destination's alpha is kept, so the source's is masked off.
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    // Unaligned loads and stores, so neither row needs 16-byte alignment.
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), colour);
        auto* d = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(d, _mm_adds_epu8(_mm_loadu_si128(d), s));
    }
#elif defined(__ARM_NEON)
    const uint32x4_t colour = vdupq_n_u32(0x00FFFFFF);
    for (; i + 4 <= n; i += 4) {
        const uint8x16_t s = vreinterpretq_u8_u32(vandq_u32(vld1q_u32(p + i), colour));
        vst1q_u32(dst + i, vreinterpretq_u32_u8(vqaddq_u8(vreinterpretq_u8_u32(vld1q_u32(dst + i)), s)));
    }
#endif
    // Takes the pixels left over from the groups of four (8 and 9 when n is 10), or the whole row
    // when neither vector branch is compiled in.
    for (; i < n; ++i) {
        const std::uint32_t w = p[i];
        dst[i] =
            AddOver({static_cast<std::uint16_t>((w >> 16) & 0xFF),
                     static_cast<std::uint16_t>((w >> 8) & 0xFF), static_cast<std::uint16_t>(w & 0xFF), 0},
                    dst[i]);
    }
}

// Every colour in `p` must be no larger than its alpha, as the Premultiply functions leave it.
void BlendPremultiplied(const std::uint32_t* p, std::uint32_t* dst, int n) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t w = p[i];
        dst[i] = BlendOver(
            {static_cast<std::uint16_t>((w >> 16) & 0xFF), static_cast<std::uint16_t>((w >> 8) & 0xFF),
             static_cast<std::uint16_t>(w & 0xFF), static_cast<std::uint16_t>(w >> 24)},
            dst[i]);
    }
}

}  // namespace bf::blit
