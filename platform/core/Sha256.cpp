/*
 * Computes SHA-256 over input that arrives in pieces of any size. Update counts the bytes, tops up
 * a partly filled 64-byte buffer and passes full blocks to Block, which folds each one into the
 * eight state words. HexDigest sends its padding through the same Update, so it has to be the last
 * call on an object. The static helpers run that whole sequence on a local object.
 */
#include "platform/core/Sha256.h"

#include <cstdio>
#include <memory>

namespace bf {

namespace {

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must stay within 1 to 31, since at 0 the left shift would be by 32, which is undefined.
constexpr std::uint32_t Rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

}  // namespace

Sha256::Sha256()
    : m_state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::Block(const std::uint8_t* p) {
    std::array<std::uint32_t, 64> w;
    // Shifts assemble each word big-endian whatever the host's byte order: bytes 01 02 03 04 give
    // 0x01020304.
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t{p[4 * i]} << 24 | std::uint32_t{p[4 * i + 1]} << 16 |
               std::uint32_t{p[4 * i + 2]} << 8 | std::uint32_t{p[4 * i + 3]};
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // These are copies; m_state keeps its old value for the addition after the rounds.
    auto [a, b, c, d, e, f, g, h] = m_state;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 =
            h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The order matters: each variable takes its neighbour's value before that neighbour is
        // overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const std::array<std::uint32_t, 8> add{a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i) m_state[i] += add[i];
}

void Sha256::Update(std::span<const std::uint8_t> bytes) {
    m_length += bytes.size();
    std::size_t i = 0;
    if (m_buffered > 0) {
        while (i < bytes.size() && m_buffered < 64) m_buffer[m_buffered++] = bytes[i++];
        if (m_buffered < 64) return;
        Block(m_buffer.data());
        m_buffered = 0;
    }
    // The buffer is empty here, so full blocks are hashed in place and at most 63 bytes are left
    // to store.
    for (; i + 64 <= bytes.size(); i += 64) Block(bytes.data() + i);
    while (i < bytes.size()) m_buffer[m_buffered++] = bytes[i++];
}

void Sha256::Update(std::string_view text) {
    Update(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string Sha256::HexDigest() {
    // Taken before the padding goes through Update, which adds to m_length.
    const std::uint64_t bits = m_length * 8;
    std::array<std::uint8_t, 72> pad{0x80};
    // Counts the 0x80 byte too, and leaves the 8 length bytes ending on a block boundary: 3
    // buffered gives 53 (3 + 53 + 8 = 64), 60 buffered gives 60 (128, two blocks). The largest
    // case, 56 buffered, needs 64 + 8 = 72 bytes.
    const std::size_t zeros = (m_buffered < 56 ? 56 : 120) - m_buffered;
    for (int i = 0; i < 8; ++i) pad[zeros + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    Update(std::span<const std::uint8_t>(pad.data(), zeros + 8));
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (std::uint32_t word : m_state)
        for (int shift = 28; shift >= 0; shift -= 4) hex += kDigits[(word >> shift) & 0xf];
    return hex;
}

std::string Sha256::Hex(std::string_view text) {
    Sha256 sha;
    sha.Update(text);
    return sha.HexDigest();
}

std::optional<std::string> Sha256::HexOfFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    Sha256 sha;
    std::array<std::uint8_t, 64 * 1024> chunk;
    for (;;) {
        const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), file.get());
        sha.Update(std::span<const std::uint8_t>(chunk.data(), n));
        // A short read means end of file or an error; ferror below tells them apart.
        if (n < chunk.size()) break;
    }
    if (std::ferror(file.get())) return std::nullopt;
    return sha.HexDigest();
}

// Upper case passes here but HexDigest writes lower case, so a plain string comparison of the two
// can fail.
bool Sha256::IsHexDigest(std::string_view text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

}  // namespace bf
