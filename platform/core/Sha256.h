// Sha256: the SHA-256 digest, fed in pieces so a large file is hashed without being held. Used to check that
// a download is the very file its catalogue names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bf {

class Sha256 {
  public:
    Sha256();
    void Update(std::span<const std::uint8_t> bytes);
    void Update(std::string_view text);
    // Lower-case hex of the digest; the object is spent afterwards.
    std::string HexDigest();

    static std::string Hex(std::string_view text);
    // The file's digest in lower-case hex, nullopt when it cannot be read.
    static std::optional<std::string> HexOfFile(const std::string& path);
    // 64 hex digits, either case.
    static bool IsHexDigest(std::string_view text);

  private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> m_state;
    std::array<std::uint8_t, 64> m_buffer{};
    std::size_t m_buffered = 0;
    std::uint64_t m_length = 0;
};

}  // namespace bf
