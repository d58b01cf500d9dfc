/*
 * Checks that bracket nesting is counted only outside strings, that counting stops one past the
 * limit, and that the yes-or-no form accepts 64 levels and refuses 65.
 */
#include "platform/core/JsonDepth.h"

#include <gtest/gtest.h>

#include <string>

namespace bf {
namespace {

TEST(JsonDepth, CountsBracketsOutsideStringsAndStopsPastTheLimit) {
    struct Case {
        std::string text;
        int depth;
    };
    const Case cases[] = {
        {"", 0},
        {"42", 0},
        {R"({"a": [1, {"b": []}]})", 4},
        {R"({"text": "[[[[{{{{"})", 1},
        {R"({"text": "quote \" then [[["})", 1},
        {R"({"text": "backslash \\", "x": [[]]})", 3},
        {"]]]][", 1},  // malformed: never negative
        {std::string(65, '['), 65},
        {std::string(100000, '[') + std::string(100000, ']'), 65},  // stops at limit + 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonNestingDepth(c.text), c.depth) << c.text.substr(0, 40);
    }
    // Unclosed brackets are enough here, since it is the deepest level that counts, not the
    // balance.
    EXPECT_TRUE(JsonDepthWithin(std::string(64, '[')));
    EXPECT_FALSE(JsonDepthWithin(std::string(65, '{')));
}

}  // namespace
}  // namespace bf
