// The rendered songs as a player gets them: decoded back from the MP3s the build wrote. The render repeats
// to the byte, the levels leave headroom, the audio is exactly as long as the score, and there is an attack
// in the audio at the chart's note times (and not just anywhere).
#include "content/ChartBuilder.h"
#include "content/ContentRenderer.h"
#include "content/DemoSongs.h"
#include "content/SongRenderer.h"
#include "content/Svf.h"
#include "platform/audio/Mp3Decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bf {
namespace {

namespace fs = std::filesystem;

const fs::path kBundled = fs::path(BF_TEST_BINARY_DIR) / "content" / "server";

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path AudioOf(const DemoSong& song) {
    return song.info.key == "Tutorial" ? kBundled / "tutorial" / "Tutorial.mp3"
                                       : kBundled / "SongData" / (song.info.key + ".mp3");
}

ClipPtr Decode(const fs::path& path) {
    const DecodeResult result = Mp3Decoder::DecodeFile(path.string());
    EXPECT_TRUE(result.Ok()) << path << ": " << result.error;
    return result.clip;
}

// The mono signal band-passed to where melodies and drum bodies live (about 150 Hz to 4 kHz), squared: the
// sub-bass under everything and the hats above it would otherwise drown the note attacks.
std::vector<float> BandEnergy(const AudioClip& clip) {
    Svf high(Svf::Mode::HighPass), low(Svf::Mode::LowPass);
    high.Set(150.0, 0.0, AudioClip::kSampleRate);
    low.Set(4000.0, 0.0, AudioClip::kSampleRate);
    std::vector<float> energy(static_cast<std::size_t>(clip.Frames()));
    for (std::int64_t f = 0; f < clip.Frames(); ++f) {
        const double v = low.Process(high.Process(clip.Sample(f, 0) + clip.Sample(f, 1)));
        energy[static_cast<std::size_t>(f)] = static_cast<float>(v * v);
    }
    return energy;
}

double Sum(const std::vector<float>& energy, double from, double to) {
    const auto first = static_cast<std::size_t>(std::max(0.0, from) * AudioClip::kSampleRate);
    const auto last =
        std::min(energy.size(), static_cast<std::size_t>(std::max(0.0, to) * AudioClip::kSampleRate));
    double sum = 0.0;
    for (std::size_t i = first; i < last; ++i) sum += energy[i];
    return sum;
}

// Share of the times at which the 40 ms from the time hold clearly more energy than the 40 ms before it.
double RiseRate(const std::vector<float>& energy, const std::vector<double>& times) {
    int rises = 0;
    for (double t : times) {
        if (Sum(energy, t - 0.005, t + 0.035) > 1.5 * Sum(energy, t - 0.055, t - 0.015)) ++rises;
    }
    return times.empty() ? 0.0 : static_cast<double>(rises) / static_cast<double>(times.size());
}

std::vector<DemoSong> AllSongs() {
    std::vector<DemoSong> songs = DemoSongs::Catalogue();
    songs.push_back(DemoSongs::Tutorial());
    return songs;
}

TEST(RenderTest, RenderRepeatsToTheByte) {
    // Once here, once by the build's parallel render: the same MP3 both times.
    const DemoSong tutorial = DemoSongs::Tutorial();
    const std::vector<std::uint8_t> mp3 = ContentRenderer::EncodeMp3(SongRenderer::Render(tutorial.score));
    const std::vector<std::uint8_t> built = ReadBytes(AudioOf(tutorial));
    ASSERT_FALSE(built.empty());
    EXPECT_TRUE(mp3 == built) << "sizes " << mp3.size() << " and " << built.size();
}

TEST(RenderTest, SongsLeaveHeadroomAndPlayAtASaneLevel) {
    for (const DemoSong& song : AllSongs()) {
        SCOPED_TRACE(song.info.key);
        const ClipPtr clip = Decode(AudioOf(song));
        ASSERT_TRUE(clip);
        float peak = 0.0f;
        double sum = 0.0;
        for (std::int16_t s : clip->Samples()) {
            const float v = std::abs(static_cast<float>(s) / 32768.0f);
            peak = std::max(peak, v);
            sum += static_cast<double>(v) * v;
        }
        const double peakDb = 20.0 * std::log10(peak);
        const double rmsDb = 10.0 * std::log10(sum / static_cast<double>(clip->Samples().size()));
        EXPECT_LE(peakDb, -0.5);
        EXPECT_GT(peakDb, -6.0);
        EXPECT_GT(rmsDb, -22.0);
        EXPECT_LT(rmsDb, -10.0);
        // Gapless decoding gives back exactly the frames that were rendered.
        EXPECT_EQ(clip->Frames(), std::llround(song.score.LengthSeconds() * AudioClip::kSampleRate));
        const bool tutorial = song.info.key == "Tutorial";
        EXPECT_GE(clip->Length(), tutorial ? 30.0 : 60.0);
        EXPECT_LE(clip->Length(), tutorial ? 42.0 : 125.0);
    }
}

TEST(RenderTest, ChartNotesSitOnAttacksInTheAudio) {
    for (const DemoSong& song : AllSongs()) {
        SCOPED_TRACE(song.info.key);
        const ClipPtr clip = Decode(AudioOf(song));
        ASSERT_TRUE(clip);
        std::vector<double> onTime, early;
        for (const Note& note : ChartBuilder::Build(song.score)) {
            onTime.push_back(note.timestamp);
            early.push_back(note.timestamp - 0.09);
        }
        const std::vector<float> energy = BandEnergy(*clip);
        const double hit = RiseRate(energy, onTime);
        EXPECT_GE(hit, 0.9);
        // The same measure 90 ms too early finds far fewer: the check tells a late chart from a good one.
        EXPECT_LT(RiseRate(energy, early), hit - 0.3);
    }
}

}  // namespace
}  // namespace bf
