// Thinning the analysis for a playable chart: the gap per density, what is kept first, held notes.
#include <gtest/gtest.h>

#include <vector>

#include "editor/ChartDensity.h"

namespace bf::test {
namespace {

std::vector<float> Times(const std::vector<AnalysisOnset>& onsets) {
    std::vector<float> out;
    for (const AnalysisOnset& o : onsets) out.push_back(o.timestamp);
    return out;
}

TEST(ChartDensity, NamesParseAndUnknownNamesAreRefused) {
    ChartDensity d = ChartDensity::All;
    for (const ChartDensity each : {ChartDensity::All, ChartDensity::Hard, ChartDensity::Normal}) {
        ASSERT_TRUE(ParseChartDensity(ChartDensityName(each), d));
        EXPECT_EQ(d, each);
    }
    EXPECT_FALSE(ParseChartDensity("easy", d));
    EXPECT_FALSE(ParseChartDensity("", d));
    EXPECT_EQ(d, ChartDensity::Normal);  // a refused name leaves the choice alone
}

// Sixteenths at 120 BPM (125 ms apart), accented on the beat: hard and normal keep the eighths (250 ms
// apart, exactly normal's gap, which is allowed), on the grid before the louder-by-chance off sixteenths.
TEST(ChartDensity, EachDensityKeepsItsGapAndTheBeatFirst) {
    std::vector<AnalysisOnset> onsets;
    for (int i = 0; i < 32; ++i)
        onsets.push_back({0.5f + 0.125f * i, 0, i % 4 == 0 ? 0.9f : i % 2 ? 0.5f : 0.4f});
    const struct {
        ChartDensity density;
        std::size_t count;
        float step;
    } cases[] = {
        {ChartDensity::All, 32, 0.125f}, {ChartDensity::Hard, 16, 0.25f}, {ChartDensity::Normal, 16, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ChartDensityName(c.density));
        const std::vector<float> kept = Times(ThinOnsets(onsets, c.density, 120.0f, 0.0f));
        ASSERT_EQ(kept.size(), c.count);
        for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_FLOAT_EQ(kept[i], 0.5f + c.step * i);
    }
    // Without a tempo the strongest win: a loud off-beat note beats its weak on-beat neighbours.
    const std::vector<AnalysisOnset> loudOffBeat = {{1.0f, 0, 0.3f}, {1.1f, 0, 1.0f}, {1.2f, 0, 0.3f}};
    EXPECT_EQ(Times(ThinOnsets(loudOffBeat, ChartDensity::Normal, 0.0f, 0.0f)), std::vector<float>{1.1f});
    // With one, the note on the beat is kept over a louder one off it.
    EXPECT_EQ(Times(ThinOnsets(loudOffBeat, ChartDensity::Normal, 60.0f, 0.0f)), std::vector<float>{1.0f});
}

TEST(ChartDensity, AHeldNoteIsKeptWholeAndNothingStartsWhileItSounds) {
    const std::vector<AnalysisOnset> onsets = {
        {1.0f, 1.5f, 1.0f},  // held to 2.5 s
        {1.6f, 0, 0.8f},     // under the hold
        {2.7f, 0, 0.5f},     // 0.2 s after its end: enough for hard, too soon for normal
        {3.0f, 0, 0.5f},
    };
    const std::vector<AnalysisOnset> hard = ThinOnsets(onsets, ChartDensity::Hard, 0.0f, 0.0f);
    ASSERT_EQ(Times(hard), (std::vector<float>{1.0f, 2.7f, 3.0f}));
    EXPECT_FLOAT_EQ(hard[0].length, 1.5f);
    EXPECT_EQ(Times(ThinOnsets(onsets, ChartDensity::Normal, 0.0f, 0.0f)), (std::vector<float>{1.0f, 3.0f}));
    EXPECT_EQ(ThinOnsets(onsets, ChartDensity::All, 0.0f, 0.0f).size(), onsets.size());
    EXPECT_DOUBLE_EQ(NotesPerSecond(90, 30.0), 3.0);
    EXPECT_DOUBLE_EQ(NotesPerSecond(5, 0.0), 0.0);
}

}  // namespace
}  // namespace bf::test
