#include "platform/services/OnsetGrid.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace bf::onset_grid {
namespace {

std::set<std::size_t> Marked(const Places& places) {
    std::set<std::size_t> out;
    for (std::size_t s = 0; s < places.size(); ++s)
        if (places[s]) out.insert(s);
    return out;
}

// Neighbouring places count together only when their notes really split between them and reach the share
// together; a place on either side of the beat's end is a neighbour too.
TEST(OnsetGrid, SplitPlacesAreNeighboursWhoseNotesTogetherReachTheShare) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::size_t, int>> hits;
        std::set<std::size_t> marked;
    };
    const Case cases[] = {
        {"split evenly", {{14, 3}, {15, 3}}, {14, 15}},
        {"split unevenly but within the ratio", {{14, 4}, {15, 2}, {30, 1}}, {14, 15}},
        {"across the beat's end", {{47, 3}, {0, 2}}, {47, 0}},
        {"one stray hit beside a place", {{24, 5}, {25, 1}}, {}},
        {"together still too few", {{14, 2}, {15, 2}}, {}},
        {"one place alone is not a split", {{12, 9}}, {}},
        {"places two apart are not neighbours", {{14, 3}, {16, 3}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hits hits{};
        for (const auto& [slot, count] : c.hits) hits[slot] = count;
        EXPECT_EQ(Marked(SplitPlaces(hits, 5.0, 0.5)), c.marked);
    }
}

// Every moment of a song is served by exactly one stretch, and each stretch serves only what it read.
TEST(OnsetGrid, StretchesServeTheWholeSongOnceEach) {
    for (const double length : {5.0, 12.0, 30.0, 31.7, 600.0}) {
        SCOPED_TRACE(length);
        const std::vector<Stretch> stretches = Stretches(length, 12.0);
        ASSERT_FALSE(stretches.empty());
        EXPECT_EQ(stretches.front().serveFrom, 0.0);
        EXPECT_GT(stretches.back().serveTo, length);
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            const Stretch& s = stretches[i];
            EXPECT_LT(s.serveFrom, s.serveTo);
            EXPECT_GE(s.serveFrom, s.from);
            EXPECT_LE(s.serveTo, i + 1 == stretches.size() ? length + 1.0 : s.to);
            if (i > 0) {
                EXPECT_DOUBLE_EQ(s.serveFrom, stretches[i - 1].serveTo) << "stretch " << i;
            }
        }
    }
}

}  // namespace
}  // namespace bf::onset_grid
