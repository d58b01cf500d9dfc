// Log: one call is one line, whatever the text holds.
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bf {
namespace {

TEST(LogTest, ControlCharactersAndBrokenTextAreEscapedSoNoLineCanBeForged) {
    std::vector<std::string> seen;
    Log::SetQuiet(true);
    Log::Observer previous =
        Log::SetObserver([&](LogLevel, std::string_view line) { seen.emplace_back(line); });
    // The nul case passes its length, 8, because a string built from the literal alone would end
    // at the nul and lose "byte".
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain line", "plain line"},
        {"Download failed: http://h/a.mp3\r\nAudio Load Ok",
         "Download failed: http://h/a.mp3\\r\\nAudio Load Ok"},
        {"tab\there", "tab\\there"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"caf\xC3\xA9 \xE2\x98\x95", "caf\xC3\xA9 \xE2\x98\x95"},  // text in any script stays readable
        {"raw \xFF\xD8\x1B[31m", "raw \\xff\\xd8\\x1b[31m"},
    };
    for (const auto& c : cases) Log::Info(c.in);
    // The observer writes to a local vector, so the previous one must be back before the function
    // returns. This comes ahead of the checks because a failed ASSERT leaves at once.
    Log::SetObserver(std::move(previous));
    Log::SetQuiet(false);
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], cases[i].out);
}

}  // namespace
}  // namespace bf
