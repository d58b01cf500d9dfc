/*
 * Compares SHA-256 hex digests with known values, hashing each text both in one call and in
 * pieces, and checks what counts as a hex digest.
 */
#include "platform/core/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace bf {
namespace {

TEST(Sha256Test, KnownDigestsIncludingBlockBoundariesAndPiecewiseFeeding) {
    const std::string million(1000000, 'a');
    const struct {
        std::string text, digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(Sha256::Hex(c.text), c.digest);
        Sha256 pieces;
        // 37 does not divide the 64-byte block, so pieces straddle block boundaries; the 56-byte
        // text goes in as 37 and 19. The empty text is finished without any Update.
        for (std::size_t i = 0; i < c.text.size(); i += 37)
            pieces.Update(std::string_view(c.text).substr(i, 37));
        EXPECT_EQ(pieces.HexDigest(), c.digest);
    }
    // Upper case is accepted, but the length must be exactly 64.
    EXPECT_TRUE(Sha256::IsHexDigest(std::string(64, 'A')));
    EXPECT_FALSE(Sha256::IsHexDigest(std::string(63, 'a')));
    EXPECT_FALSE(Sha256::IsHexDigest(std::string(63, 'a') + "g"));
}

}  // namespace
}  // namespace bf
