// A section of a song cut at a slower rate: clip frame f must carry song frame from + f × rate (the pitch
// follows), and a source playing it reports and seeks in song time, exactly on the null device.
#include "platform/audio/RateExcerpt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mp3Decoder.h"
#include "tests/platform/audio/AudioTestSupport.h"

namespace bf {
namespace {

using test::kRate;

constexpr double kTone = 110.0;  // Hz; well inside the band the stretch keeps at any rate

// The phase counts from frame 0, so a test can work out the value at any song frame, even a
// fractional one, with the same formula. Both channels carry the same sample.
ClipPtr ToneClip(double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<std::int16_t> s(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        const double v = 0.5 * std::sin(2 * std::numbers::pi * kTone * static_cast<double>(f) / kRate);
        s[f * 2] = s[f * 2 + 1] = AudioClip::ToInt16(static_cast<float>(v));
    }
    return AudioClip::FromSamples("tone", std::move(s));
}

TEST(RateExcerpt, EachClipFrameCarriesTheSongFrameItStandsFor) {
    const ClipPtr song = ToneClip(12);
    // The section is 6 seconds long, 288000 frames at 48 kHz.
    const std::int64_t from = 3 * kRate, to = 9 * kRate;
    for (const int percent : {100, 85, 75, 50}) {
        SCOPED_TRACE(percent);
        const ClipPtr clip = RateExcerpt::Make(*song, from, to, percent);
        ASSERT_NE(clip, nullptr);
        const double rate = percent / 100.0;
        // Slower playing needs more frames: at 75 percent 288000 / 0.75 = 384000, and at 85
        // percent 338823.5 is rounded to 338824.
        EXPECT_EQ(clip->Frames(), std::llround((to - from) / rate));
        EXPECT_EQ(clip->Span().origin, from);
        EXPECT_DOUBLE_EQ(clip->Span().rate, rate);
        EXPECT_DOUBLE_EQ(clip->SongSeconds(0), 3.0);
        // The clip's length is rounded to whole frames, so its end may miss 9 s by a fraction of a
        // frame; its start is exact.
        EXPECT_NEAR(clip->SongSeconds(static_cast<double>(clip->Frames())), 9.0, 1.0 / kRate);
        // Away from the two cut edges, where the filter sees silence beyond the section.
        double worst = 0;
        for (std::int64_t f = 2000; f < clip->Frames() - 2000; f += 97) {
            // At 50 percent, clip frame 2000 stands for song frame 144000 + 1000 = 145000. The
            // stride of 97 makes the checked frames fall on many different phases of the tone.
            const double songFrame = static_cast<double>(from) + static_cast<double>(f) * rate;
            const double expected = 0.5 * std::sin(2 * std::numbers::pi * kTone * songFrame / kRate);
            worst = std::max(worst, std::abs(clip->Sample(f, 0) - expected));
        }
        // A frame's slip at 110 Hz would be 0.007; a wrong rate far more.
        EXPECT_LT(worst, 0.002);
    }
}

TEST(RateExcerpt, AStreamedSongGivesTheSectionItsDecodedCopyGives) {
    const DecodeResult whole = Mp3Decoder::DecodeFile(test::TestAudio("clicks.mp3"));
    const DecodeResult streamed = Mp3Decoder::StreamFile(test::TestAudio("clicks.mp3"));
    ASSERT_TRUE(whole.Ok() && streamed.Ok()) << streamed.error;
    // The middle third of the 3-second file, from 1 s to 2 s, so the section has a click inside it
    // at 1.5 s.
    const std::int64_t from = whole.clip->Frames() / 3, to = whole.clip->Frames() * 2 / 3;
    const ClipPtr a = RateExcerpt::Make(*whole.clip, from, to, 70);
    const ClipPtr b = RateExcerpt::Make(*streamed.clip, from, to, 70);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->Frames(), b->Frames());
    // The tolerance is about six and a half steps of a 16-bit sample. The lengths were asserted
    // equal first, so both clips can be read at every f.
    for (std::int64_t f = 0; f < a->Frames(); f += 13)
        ASSERT_NEAR(a->Sample(f, 1), b->Sample(f, 1), 2e-4) << f;
}

TEST(RateExcerpt, OutOfRangeAsksAreFittedOrRefused) {
    const ClipPtr song = ToneClip(2);
    // An empty range gives no clip, and neither does one that starts beyond the song.
    EXPECT_EQ(RateExcerpt::Make(*song, kRate, kRate, 80), nullptr);
    EXPECT_EQ(RateExcerpt::Make(*song, 5 * kRate, 6 * kRate, 80), nullptr) << "past the song's end";
    // Asks for 1 s to 9 s of a 2-second song at 20 percent. The end is drawn in to 2 s and the
    // rate raised to 0.5, so one second of song becomes two seconds of clip.
    const ClipPtr tail = RateExcerpt::Make(*song, kRate, 9 * kRate, 20);
    ASSERT_NE(tail, nullptr);
    EXPECT_DOUBLE_EQ(tail->Span().rate, 0.5) << "the slowest rate there is";
    EXPECT_EQ(tail->Frames(), 2 * kRate) << "the range ends with the song";
}

using RateExcerptSourceTest = test::NullAudioTest;

TEST_F(RateExcerptSourceTest, APlayingSourceReportsAndSeeksInSongTimeAtTheRate) {
    const ClipPtr song = ToneClip(12);
    for (const int percent : {100, 80, 55}) {
        SCOPED_TRACE(percent);
        const double rate = percent / 100.0;
        AudioSource source(RateExcerpt::Make(*song, 2 * kRate, 10 * kRate, percent));
        source.SetTime(2.0);
        source.Play();
        EXPECT_DOUBLE_EQ(source.Time(), 2.0);
        for (int i = 1; i <= 120; ++i) {
            AudioSystem::Update(1.0 / 60.0);
            // Each update renders 800 clip frames at 48 kHz, which at 80 percent are 640 song
            // frames. After 120 updates the song time is 2 + 0.8 × 2 = 3.6 s, and the tight
            // tolerance leaves no room for drift.
            ASSERT_NEAR(source.Time(), 2.0 + rate * i / 60.0, 1e-9) << "frame " << i;
        }
        source.SetTime(7.25);
        // A seek lands on a whole clip frame. At 55 percent 7.25 s would be clip frame 458181.8,
        // so the time read back can differ slightly from the one asked for.
        EXPECT_NEAR(source.Time(), 7.25, 1.0 / kRate);
        EXPECT_NEAR(source.TimeFrames(), 5.25 * kRate / rate, 0.5) << "the clip's own frame";
        // The clip has nothing before 2 s, so an earlier time is held to the start of the section.
        source.SetTime(1.0);
        EXPECT_DOUBLE_EQ(source.Time(), 2.0) << "before the section: its first frame";
    }
}

}  // namespace
}  // namespace bf
