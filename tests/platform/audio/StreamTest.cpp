// Streamed clips: the samples a seek gives are the straight pass's, playback through a source is sample for
// sample the decoded song at any start, loop or restart, and a streamed song holds no decoded copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/Mp3Stream.h"
#include "tests/platform/audio/AudioTestSupport.h"

namespace bf {
namespace {

using test::kRate;
using test::TestAudio;

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Largest difference, in 16-bit steps, between `got` and the decoded clip from `frame` on.
int MaxDifference(const AudioClip& decoded, std::int64_t frame, const std::vector<std::int16_t>& got) {
    const auto reference = decoded.Samples().subspan(static_cast<std::size_t>(frame) * 2, got.size());
    int worst = 0;
    for (std::size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - reference[i]));
    return worst;
}

TEST(Mp3Stream, SeeksGiveTheSamplesOfAStraightPass) {
    // 44.1 kHz goes through the converter (a seek restarts it), 48 kHz straight from the decoder.
    for (const char* name : {"clicks.mp3", "clicks-48k.mp3", "tone.mp3"}) {
        const DecodeResult whole = Mp3Decoder::DecodeFile(TestAudio(name));
        ASSERT_TRUE(whole.Ok()) << whole.error;
        std::string error;
        auto stream = Mp3Stream::Open(ByteSource::FromMemory(ReadBytes(TestAudio(name))), error);
        ASSERT_TRUE(stream) << error;
        const std::int64_t frames = stream->Frames();
        ASSERT_EQ(frames, whole.clip->Frames()) << name;
        // Start, inside the converter's pre-roll, odd offsets, a click, and the last frames.
        for (const std::int64_t at : {std::int64_t{0}, std::int64_t{17}, std::int64_t{1151},
                                      std::int64_t{48000}, std::int64_t{71999}, frames - 300}) {
            stream->Seek(at);
            std::vector<std::int16_t> got(
                static_cast<std::size_t>(std::min<std::int64_t>(4000, frames - at)) * 2);
            ASSERT_EQ(stream->Read(got.data(), static_cast<int>(got.size() / 2)),
                      static_cast<int>(got.size() / 2));
            EXPECT_LE(MaxDifference(*whole.clip, at, got), 1) << name << " at " << at;
        }
        // Reading past the end gives nothing more.
        std::int16_t tail[8];
        EXPECT_EQ(stream->Read(tail, 4), 0);
    }
}

TEST(Mp3Stream, ALongSongDecodedInPartsIsTheStraightPass) {
    // Three minutes: decoded in several parts at once, which must join without a seam or a lost frame.
    const std::vector<std::uint8_t> bytes = ReadBytes(TestAudio("song-3min.mp3"));
    const DecodeResult whole = Mp3Decoder::DecodeMemory(bytes, "song");
    ASSERT_TRUE(whole.Ok()) << whole.error;
    std::string error;
    auto stream = Mp3Stream::Open(ByteSource::FromMemory(bytes), error);
    ASSERT_TRUE(stream) << error;
    ASSERT_EQ(whole.clip->Frames(), stream->Frames());
    std::vector<std::int16_t> straight(static_cast<std::size_t>(stream->Frames()) * 2);
    ASSERT_EQ(stream->Read(straight.data(), static_cast<int>(stream->Frames())), stream->Frames());
    EXPECT_LE(MaxDifference(*whole.clip, 0, straight), 1);

    // Cut in its last part, it is refused as a short file is.
    std::vector<std::uint8_t> cut = bytes;
    cut.resize(cut.size() * 9 / 10);
    const DecodeResult refused = Mp3Decoder::DecodeMemory(cut, "cut");
    EXPECT_FALSE(refused.Ok());
    EXPECT_NE(refused.error.find("truncated"), std::string::npos) << refused.error;
}

TEST(Mp3Stream, StreamingRefusesWhatDecodingRefuses) {
    std::vector<std::uint8_t> clicks = ReadBytes(TestAudio("clicks.mp3"));
    clicks.resize(clicks.size() / 2);
    const std::vector<std::pair<DecodeResult, std::string>> cases = {
        {Mp3Decoder::StreamFile(TestAudio("missing.mp3")), "not found"},
        {Mp3Decoder::StreamFile(TestAudio("garbage.mp3")), "not an MP3"},
        {Mp3Decoder::StreamFile(TestAudio("damaged.mp3")), "truncated"},
        {Mp3Decoder::StreamMemory(clicks, "cut"), "truncated"},
        {Mp3Decoder::StreamMemory({}, "empty"), "empty"},
    };
    for (const auto& [result, reason] : cases) {
        EXPECT_FALSE(result.Ok()) << reason;
        EXPECT_NE(result.error.find(reason), std::string::npos) << result.error;
    }
}

TEST(Mp3Stream, AClipReaderGoesThroughAStreamedSongInOrderAndPastItsEnd) {
    const DecodeResult whole = Mp3Decoder::DecodeFile(TestAudio("clicks.mp3"));
    const DecodeResult streamed = Mp3Decoder::StreamFile(TestAudio("clicks.mp3"));
    ASSERT_TRUE(whole.Ok() && streamed.Ok());
    AudioClip::Reader reader(*streamed.clip);
    const std::int64_t frames = whole.clip->Frames();
    std::vector<std::int16_t> hop(1024 * 2);
    for (std::int64_t at = 0; at < frames + 2048; at += 1024) {
        reader.Read(at, hop.data(), 1024);
        for (std::int64_t i = 0; i < 1024; ++i) {
            const std::int16_t expected = at + i < frames ? whole.clip->Samples()[(at + i) * 2] : 0;
            ASSERT_EQ(hop[i * 2], expected) << at + i;
        }
    }
}

using StreamedClipTest = test::NullAudioTest;

// The converter restarted at a seek may round a sample the other way; a frame off would differ by far more
// at the clicks and in the music.
constexpr float kOneStep = 1.0f / 32768.0f * 1.01f;

TEST_F(StreamedClipTest, PlaysTheDecodedSongSampleForSampleFromAnyStartAndLoop) {
    const DecodeResult whole = Mp3Decoder::DecodeFile(TestAudio("clicks.mp3"));
    const DecodeResult streamed = Mp3Decoder::StreamFile(TestAudio("clicks.mp3"));
    ASSERT_TRUE(whole.Ok() && streamed.Ok()) << streamed.error;
    ASSERT_NE(streamed.clip->Stream(), nullptr);
    EXPECT_TRUE(streamed.clip->Samples().empty());  // no decoded copy of the song
    EXPECT_EQ(streamed.clip->Frames(), whole.clip->Frames());
    const std::int64_t frames = whole.clip->Frames();

    // Each case: where to start, and how many frames to render (past the end when looping).
    struct Case {
        double start;
        int render;
        bool loop;
    };
    for (const Case c : {Case{0.0, 30000, false}, Case{1.2345, 20000, false}, Case{2.9, 20000, true}}) {
        AudioSource source(streamed.clip);
        source.SetLoop(c.loop);
        source.SetTime(c.start);
        const auto first = static_cast<std::int64_t>(std::llround(c.start * kRate));
        source.Play();
        AudioSystem::SetCapture(true);
        for (int done = 0; done < c.render; done += 800) test::RenderFrames(800);
        const std::vector<float> out = AudioSystem::TakeCapture();
        const std::int64_t played = static_cast<std::int64_t>(out.size() / 2);
        for (std::int64_t i = 0; i < played; ++i) {
            const std::int64_t f = c.loop ? (first + i) % frames : first + i;
            if (f >= frames) break;
            ASSERT_NEAR(out[i * 2], whole.clip->Sample(f, 0), kOneStep)
                << "start " << c.start << ", frame " << f;
        }
        const std::int64_t expected = c.loop ? (first + played) % frames : first + played;
        EXPECT_DOUBLE_EQ(source.Time(), static_cast<double>(expected) / kRate) << c.start;
    }
}

TEST_F(StreamedClipTest, ASeekWhilePlayingLandsOnItsSample) {
    const DecodeResult whole = Mp3Decoder::DecodeFile(TestAudio("song-3min.mp3"));
    const DecodeResult streamed = Mp3Decoder::StreamFile(TestAudio("song-3min.mp3"));
    ASSERT_TRUE(whole.Ok() && streamed.Ok());
    AudioSource source(streamed.clip);
    source.Play();
    test::RenderFrames(4000);
    for (const double t : {150.0, 12.0, 179.5}) {  // forward, back, into the last blocks
        source.SetTime(t);
        test::RenderFrames(6000);
        const std::vector<float>& block = AudioSystem::LastBlock();
        const auto first = static_cast<std::int64_t>(std::llround(t * kRate));
        for (std::int64_t i = 0; i < 6000; i += 7) {
            ASSERT_NEAR(block[i * 2 + 1], whole.clip->Sample(first + i, 1), kOneStep) << t;
        }
        EXPECT_DOUBLE_EQ(source.Time(), t + 6000.0 / kRate);
    }
}

}  // namespace
}  // namespace bf
