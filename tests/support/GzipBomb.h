// GzipBomb: a small, valid gzip member that inflates to `size` zero bytes (about 160:1), for tests of what
// a download does with a compressed body it did not ask for. One fixed-Huffman deflate block: a literal 0,
// then matches of 258 bytes at distance 1.
#pragma once

#include <cstdint>
#include <string>

namespace bf::test {

inline std::string GzipBomb(std::uint32_t size) {
    std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    std::uint64_t bits = 0;
    int count = 0;
    const auto put = [&](std::uint32_t value, int n) {  // LSB first
        bits |= static_cast<std::uint64_t>(value) << count;
        count += n;
        while (count >= 8) {
            out += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    const auto code = [&](std::uint32_t value, int n) {  // Huffman codes go most significant bit first
        std::uint32_t reversed = 0;
        for (int i = 0; i < n; ++i) reversed |= ((value >> i) & 1u) << (n - 1 - i);
        put(reversed, n);
    };
    put(1, 1);      // final block
    put(1, 2);      // fixed Huffman
    code(0x30, 8);  // literal 0
    std::uint32_t written = 1;
    while (size - written >= 258) {
        code(0xC5, 8);  // length 258 (symbol 285)
        code(0, 5);     // distance 1
        written += 258;
    }
    while (written < size) {
        code(0x30, 8);
        ++written;
    }
    code(0, 7);  // end of block
    if (count > 0) put(0, 8 - count);
    std::uint32_t table[256];
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        table[n] = c;
    }
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint32_t i = 0; i < size; ++i) crc = (crc >> 8) ^ table[crc & 0xFF];  // every byte is 0
    crc ^= 0xFFFFFFFFu;
    for (std::uint32_t v : {crc, size})
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

}  // namespace bf::test
