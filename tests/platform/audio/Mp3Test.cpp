/*
 * Checks MP3 decoding, encoding and background importing against audio whose clicks and tones sit
 * at known times. The decoder tests read files as a clip at the mixer's rate, as mono and as
 * stereo, and compare lengths, click onsets and levels. The round-trip tests synthesise PCM,
 * encode it in memory and decode it again. The importer tests run on the null device and keep
 * calling AudioSystem::Update until the results they wait for have reached the test's own thread.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/audio/AudioImporter.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/Mp3Encoder.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "tests/platform/audio/AudioTestSupport.h"

namespace bf {
namespace {

namespace fs = std::filesystem;
using test::kRate;
using test::TestAudio;

// Where a click placed at `seconds` begins in decoded audio: the first sample within 50 ms of it that
// reaches half the peak there.
template <class SampleAt>
double ClickOnset(SampleAt sample, std::int64_t frames, int rate, double seconds) {
    // At 48 kHz a click at 1.0 s is searched for between about frames 45600 and 50400. The upper
    // end is cut to the length of the audio but the lower end is not, so `seconds` must be at
    // least 0.05 or the sampler would be asked for negative frames.
    const auto from = static_cast<std::int64_t>((seconds - 0.05) * rate);
    const auto to = std::min(frames, static_cast<std::int64_t>((seconds + 0.05) * rate));
    float peak = 0.0f;
    for (std::int64_t f = from; f < to; ++f) peak = std::max(peak, std::abs(sample(f)));
    // The threshold follows the peak of this window, so quiet and loud clicks are timed alike. In
    // a silent window the peak is 0 and the first frame already qualifies, which gives a time 50
    // ms early and fails the callers' 1 ms tolerance. Audio that ends before the window starts
    // gives -1.
    for (std::int64_t f = from; f < to; ++f) {
        if (std::abs(sample(f)) >= 0.5f * peak) return static_cast<double>(f) / rate;
    }
    return -1.0;
}

double ClickOnset(const AudioClip& clip, double seconds) {
    return ClickOnset([&](std::int64_t f) { return clip.Sample(f, 0); }, clip.Frames(), kRate, seconds);
}

double ClickOnset(const PcmData& mono, double seconds) {
    return ClickOnset([&](std::int64_t f) { return mono.samples[static_cast<std::size_t>(f)]; },
                      static_cast<std::int64_t>(mono.Frames()), mono.sampleRate, seconds);
}

// Reads the left channel out of the interleaved 16-bit samples, hence the index times 2.
double ClickOnset(const StereoDecodeResult& stereo, double seconds) {
    return ClickOnset(
        [&](std::int64_t f) { return stereo.samples[static_cast<std::size_t>(f) * 2] / 32768.0f; },
        stereo.Frames(), stereo.sampleRate, seconds);
}

class ScopedTempDir {
  public:
    ScopedTempDir() {
        // The process id keeps test processes running at the same time apart, and the clock ticks
        // keep apart several directories made by one process.
        m_path = fs::temp_directory_path() /
                 ("bf-audio-" + std::to_string(::getpid()) + "-" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(m_path);
    }
    ~ScopedTempDir() {
        // The overload taking an error code does not throw when the removal fails; an exception
        // leaving a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    std::string File(const std::string& name, const std::string& content) const {
        const fs::path p = m_path / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the content is on disk before the path is returned.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    fs::path Path() const { return m_path; }

  private:
    fs::path m_path;
};

// Runs frames until `done` or a generous deadline; the deadline only guards against a hang.
bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The condition is tested before each frame, so one that already holds costs no update. A
    // timeout comes back as false, which callers must assert on.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        AudioSystem::Update(1.0 / 60.0);
        // Gives the importer's background work real time to proceed; the simulated frames alone
        // would rush past it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Silences the log for a scope and collects its error lines. The observer still receives lines
// while the log is quiet, which is what lets a test count them.
class QuietLog {
  public:
    QuietLog() {
        // The observer holds `this`, so the object must stay where it was built until its
        // destructor puts the previous observer back.
        m_previous = Log::SetObserver([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
        Log::SetQuiet(true);
    }
    ~QuietLog() {
        // Quiet is switched off whatever it was before, so an enclosing quiet scope would end here
        // too.
        Log::SetQuiet(false);
        Log::SetObserver(m_previous);
    }
    std::vector<std::string> errors;

  private:
    Log::Observer m_previous;
};

TEST(Mp3Decoder, ClicksLandWithinAMillisecondOfWhereTheyWereEncoded) {
    for (const char* name : {"clicks.mp3", "clicks-48k.mp3"}) {
        const DecodeResult r = AudioImporter::DecodeFile(TestAudio(name));
        ASSERT_TRUE(r.Ok()) << name << ": " << r.error;
        // A clip decoded from a file is named after the file without directory or extension, here
        // "clicks" and "clicks-48k".
        EXPECT_EQ(r.clip->Name(), fs::path(name).stem().string());
        EXPECT_EQ(r.clip->Frames(), 3 * kRate) << name;  // encoder delay and padding both removed
        for (double t : {1.0, 1.5, 2.0}) EXPECT_NEAR(ClickOnset(*r.clip, t), t, 0.001) << name << " at " << t;
    }
}

// Analysis decodes: mono, at the file's rate or half of it, just as gapless.
TEST(Mp3Decoder, MonoDecodesKeepLengthAndTimingAtTheirOwnRate) {
    for (const auto& [name, fileRate] :
         {std::pair{"clicks.mp3", 44100}, std::pair{"clicks-48k.mp3", 48000}}) {
        for (const bool half : {false, true}) {
            const MonoDecodeResult r = Mp3Decoder::DecodeFileMono(TestAudio(name), half);
            ASSERT_TRUE(r.Ok()) << name << ": " << r.error;
            // The half-rate decodes are at 22050 and 24000 Hz, so 3 seconds should give about
            // 66150 and 72000 frames.
            const int rate = half ? fileRate / 2 : fileRate;
            EXPECT_EQ(r.pcm.channels, 1);
            EXPECT_EQ(r.pcm.sampleRate, rate) << name;
            // The mono length may be off by two frames, while the clip and stereo decodes are held
            // to the exact count.
            EXPECT_NEAR(static_cast<double>(r.pcm.Frames()), 3.0 * rate, 2.0) << name << " half " << half;
            for (double t : {1.0, 1.5, 2.0}) {
                EXPECT_NEAR(ClickOnset(r.pcm, t), t, 0.001) << name << " half " << half << " at " << t;
            }
        }
    }
}

// The stereo decode at the file's own rate is the decoder's output as it is: at 48 kHz the clip's samples
// exactly, at 44.1 kHz the same length and timing before any conversion; a mono file doubled.
TEST(Mp3Decoder, StereoDecodesAtTheFilesRateAreTheDecodersOwnSamples) {
    for (const auto& [name, fileRate, seconds] :
         {std::tuple{"clicks.mp3", 44100, 3}, std::tuple{"clicks-48k.mp3", 48000, 3},
          std::tuple{"tone.mp3", 48000, 2}}) {
        const StereoDecodeResult r = Mp3Decoder::DecodeFileStereo(TestAudio(name));
        ASSERT_TRUE(r.Ok()) << name << ": " << r.error;
        EXPECT_EQ(r.sampleRate, fileRate) << name;
        EXPECT_EQ(r.Frames(), std::int64_t{seconds} * fileRate) << name;
        // The two 3-second files hold the clicks. The 2-second one is the mono tone, where both
        // output channels must be identical sample for sample.
        if (seconds == 3) {
            for (double t : {1.0, 1.5, 2.0}) EXPECT_NEAR(ClickOnset(r, t), t, 0.001) << name << " at " << t;
        } else {
            for (std::int64_t f = 0; f < r.Frames(); ++f)
                ASSERT_EQ(r.samples[f * 2], r.samples[f * 2 + 1]) << f;
        }
        // Where the file already has the mixer's rate no conversion takes place, so the clip and
        // the stereo decode must agree bit for bit.
        if (fileRate == kRate) {
            const DecodeResult clip = AudioImporter::DecodeFile(TestAudio(name));
            ASSERT_TRUE(clip.Ok()) << clip.error;
            EXPECT_TRUE(std::ranges::equal(clip.clip->Samples(), r.samples)) << name;
        }
    }
}

TEST(Mp3Decoder, MonoToneBecomesStereoAtFullLengthPitchAndLevel) {
    const DecodeResult r = AudioImporter::DecodeFile(TestAudio("tone.mp3"));
    ASSERT_TRUE(r.Ok()) << r.error;
    const AudioClip& clip = *r.clip;
    EXPECT_EQ(clip.Frames(), 2 * kRate);
    EXPECT_DOUBLE_EQ(clip.Length(), 2.0);
    float peak = 0.0f;
    int crossings = 0;
    // A tenth of a second is left out at each end, so the tone's start and stop affect neither
    // peak nor count. It also keeps the look back at f - 1 inside the clip.
    for (std::int64_t f = kRate / 10; f < clip.Frames() - kRate / 10; ++f) {
        ASSERT_EQ(clip.Sample(f, 0), clip.Sample(f, 1));
        peak = std::max(peak, std::abs(clip.Sample(f, 0)));
        if ((clip.Sample(f - 1, 0) < 0.0f) != (clip.Sample(f, 0) < 0.0f)) ++crossings;
    }
    EXPECT_NEAR(peak, 0.5f, 0.04f);  // the encoder's quantisation costs a few percent at 128 kbit/s
    // The loop covers 1.8 of the 2 seconds and a sine crosses zero twice a cycle, so 440 Hz gives
    // 1584 crossings: 1584 / 3.6 = 440. The tolerance of 2 Hz allows about 7 crossings more or
    // fewer.
    EXPECT_NEAR(crossings / (2.0 * 1.8), 440.0, 2.0);
}

TEST(Mp3Decoder, ThreeMinuteSongDecodesToItsExactLength) {
    const DecodeResult r = AudioImporter::DecodeFile(TestAudio("song-3min.mp3"));
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.clip->Frames(), 180 * kRate);
}

TEST(Mp3Decoder, BadInputFailsWithAReason) {
    ScopedTempDir dir;
    ::mkfifo((dir.Path() / "pipe.mp3").c_str(), 0600);  // opening a pipe for reading would block forever
    std::ifstream whole(TestAudio("clicks.mp3"), std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::string clicks((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // Each path goes with a fragment its error message must contain. The files live in `dir`,
    // which therefore has to outlast the loop.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {dir.Path() / "missing.mp3", "not found"},
        {dir.File("empty.mp3", ""), "empty"},
        {dir.File("text.mp3", std::string(5000, 'x')), "not an MP3"},
        {TestAudio("garbage.mp3"), "not an MP3"},
        {TestAudio("damaged.mp3"), "damaged"},  // cut off, then junk
        {dir.File("cut.mp3", clicks.substr(0, clicks.size() / 2)), "truncated"},
        {dir.Path().string(), "not a regular file"},
        {(dir.Path() / "pipe.mp3").string(), "not a regular file"},
    };
    for (const auto& [path, reason] : cases) {
        // All three ways of decoding a file must refuse the same inputs for the same reason.
        const DecodeResult r = AudioImporter::DecodeFile(path);
        EXPECT_FALSE(r.Ok()) << path;
        EXPECT_NE(r.error.find(reason), std::string::npos) << path << ": " << r.error;
        EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
        for (const bool half : {false, true}) {
            const MonoDecodeResult mono = Mp3Decoder::DecodeFileMono(path, half);
            EXPECT_FALSE(mono.Ok()) << path;
            // The cut and damaged files start with valid audio, yet a failed decode must hand out
            // no samples rather than the part it managed.
            EXPECT_TRUE(mono.pcm.samples.empty()) << path;
            EXPECT_NE(mono.error.find(reason), std::string::npos) << path << ": " << mono.error;
        }
        const StereoDecodeResult stereo = Mp3Decoder::DecodeFileStereo(path);
        EXPECT_FALSE(stereo.Ok()) << path;
        EXPECT_TRUE(stereo.samples.empty()) << path;
        EXPECT_NE(stereo.error.find(reason), std::string::npos) << path << ": " << stereo.error;
        EXPECT_NE(stereo.error.find(path), std::string::npos) << stereo.error;
    }
}

struct EncodeCase {
    int rate;
    int channels;
    Mp3Encoder::Mode mode;
};

// Carries the parameters; it needs no audio device, because these tests decode without playing.
class Mp3RoundTrip : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Mp3RoundTrip, EncodedAudioDecodesGaplesslyAtTheMixerRate) {
    const EncodeCase c = GetParam();
    PcmData pcm = PcmData::Silence(1.0, c.rate, c.channels);
    // The click's search window runs from 0.2 to 0.3 s and the tone starts at 0.5 s, so the tone
    // cannot raise the peak the onset is measured against.
    Synth::AddClick(pcm, 0.25, 0.8f);
    Synth::AddTone(pcm, 0.5, 0.4, 330.0, 0.3f);
    Mp3Encoder::Settings settings;
    settings.mode = c.mode;
    const std::vector<std::uint8_t> mp3 = Mp3Encoder::Encode(pcm, settings);
    const DecodeResult r = Mp3Decoder::DecodeMemory(mp3, "round-trip");
    ASSERT_TRUE(r.Ok()) << r.error;
    // One second in must be one second out at the mixer's rate, whatever rate was encoded: 22050
    // frames or 44100, the clip has kRate of them.
    EXPECT_EQ(r.clip->Frames(), kRate);
    EXPECT_NEAR(ClickOnset(*r.clip, 0.25), 0.25, 0.001);
}

// Mono and stereo and both bitrate modes each appear, at rates that need conversion and at 48000
// Hz, which does not.
INSTANTIATE_TEST_SUITE_P(Formats, Mp3RoundTrip,
                         ::testing::Values(EncodeCase{44100, 2, Mp3Encoder::Mode::Vbr},
                                           EncodeCase{44100, 1, Mp3Encoder::Mode::Cbr},
                                           EncodeCase{48000, 2, Mp3Encoder::Mode::Cbr},
                                           EncodeCase{32000, 1, Mp3Encoder::Mode::Vbr},
                                           EncodeCase{22050, 2, Mp3Encoder::Mode::Vbr}));

// A tone on the left, then another on the right, at 44.1 kHz: each comes out of the conversion on its own
// side, at its own time.
TEST(Mp3Decoder, StereoChannelsStayApartThroughTheConversion) {
    PcmData pcm = PcmData::Silence(1.0, 44100, 2);
    // The last argument places the tone: -1 is fully left, 1 fully right.
    Synth::AddTone(pcm, 0.1, 0.4, 330.0, 0.5f, Synth::Wave::Sine, {}, -1.0f);
    Synth::AddTone(pcm, 0.5, 0.4, 550.0, 0.5f, Synth::Wave::Sine, {}, 1.0f);
    const DecodeResult r = Mp3Decoder::DecodeMemory(Mp3Encoder::Encode(pcm), "sides");
    ASSERT_TRUE(r.Ok()) << r.error;
    // Root mean square of one channel between two times. The windows used below start 50 ms after
    // a tone begins and stop 50 ms before it ends, so its edges and the encoder's smearing of them
    // stay out.
    const auto rms = [&](double from, double to, int channel) {
        double sum = 0.0;
        const auto a = static_cast<std::int64_t>(from * kRate), b = static_cast<std::int64_t>(to * kRate);
        for (std::int64_t f = a; f < b; ++f) sum += r.clip->Sample(f, channel) * r.clip->Sample(f, channel);
        return std::sqrt(sum / static_cast<double>(b - a));
    };
    // A factor of 10 in amplitude is 20 dB of separation. Swapped channels would fail both checks,
    // as would a mix of the two.
    EXPECT_GT(rms(0.15, 0.45, 0), 10.0 * rms(0.15, 0.45, 1));
    EXPECT_GT(rms(0.55, 0.85, 1), 10.0 * rms(0.55, 0.85, 0));
}

// The format has one or two channels and no sample rate of 7000 Hz. Such input is refused by an
// exception, unlike decoding, which returns its error in the result.
TEST(Mp3Encoder, RejectsWhatMp3CannotHold) {
    EXPECT_THROW(Mp3Encoder::Encode(PcmData::Silence(0.1, 48000, 3)), std::invalid_argument);
    EXPECT_THROW(Mp3Encoder::Encode(PcmData::Silence(0.1, 7000, 2)), std::invalid_argument);
}

using AudioImporterTest = test::NullAudioTest;

TEST_F(AudioImporterTest, EveryImportReportsOnceOnTheMainThreadInOrder) {
    QuietLog log;
    AudioImporter importer;
    std::vector<AudioImporter::Result> results;
    std::vector<std::thread::id> threads;
    // The handler notes the thread it runs on as well as the result, so delivery on a worker
    // thread would show up below.
    auto subscription = importer.onLoaded.Subscribe([&](const AudioImporter::Result& r) {
        results.push_back(r);
        threads.push_back(std::this_thread::get_id());
    });
    const std::vector<std::string> paths = {TestAudio("tone.mp3"), TestAudio("missing.mp3"),
                                            TestAudio("damaged.mp3"), TestAudio("garbage.mp3")};
    for (const auto& p : paths) importer.Import(p);
    // All four count as pending from the moment they are requested, although one names a file that
    // does not exist.
    EXPECT_EQ(importer.Pending(), 4);
    EXPECT_TRUE(results.empty());  // never synchronously

    ASSERT_TRUE(PumpUntil([&] { return results.size() == paths.size(); }));
    // Further frames after the last expected result would bring out a second report of the same
    // import; the size is then checked again.
    for (int i = 0; i < 10; ++i) AudioSystem::Update(1.0 / 60.0);
    ASSERT_EQ(results.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(results[i].path, paths[i]);
        EXPECT_EQ(threads[i], std::this_thread::get_id());
        // The first path alone is decodable. Success goes with an empty error, failure with a
        // filled one.
        EXPECT_EQ(results[i].Ok(), i == 0) << paths[i];
        EXPECT_EQ(results[i].error.empty(), i == 0) << results[i].error;
    }
    EXPECT_EQ(results[0].clip->Frames(), 2 * kRate);
    EXPECT_EQ(importer.Pending(), 0);
    EXPECT_EQ(log.errors.size(), 3u);  // one line per failed import
}

TEST_F(AudioImporterTest, ImportedClipPlaysThroughASource) {
    AudioImporter importer;
    ClipPtr clip;
    auto subscription = importer.onLoaded.Subscribe([&](const AudioImporter::Result& r) { clip = r.clip; });
    importer.Import(TestAudio("tone.mp3"));
    ASSERT_TRUE(PumpUntil([&] { return clip != nullptr; }));

    AudioSource source(clip);
    source.Play();
    // 4800 frames are 0.1 s at 48 kHz, or 44 cycles of the 440 Hz tone, enough for the rendered
    // block to reach its full level.
    test::RenderFrames(4800);
    float peak = 0.0f;
    for (float s : AudioSystem::LastBlock()) peak = std::max(peak, std::abs(s));
    EXPECT_NEAR(peak, 0.5f, 0.04f);
}

TEST_F(AudioImporterTest, DestroyingAnImporterMidDecodeDropsItsResult) {
    int delivered = 0;
    {
        // The inner scope destroys the subscription first and then the importer, with work still
        // outstanding.
        AudioImporter importer;
        auto subscription = importer.onLoaded.Subscribe([&](const AudioImporter::Result&) { ++delivered; });
        importer.Import(TestAudio("song-3min.mp3"));
        importer.Import(TestAudio("tone.mp3"));
        // Gives the decode of the long song time to start, so the importer is destroyed in the
        // middle of it rather than before it.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A result left queued by the destroyed importer would be delivered during these frames.
    for (int i = 0; i < 5; ++i) AudioSystem::Update(1.0 / 60.0);
    EXPECT_EQ(delivered, 0);
}

TEST_F(AudioImporterTest, HandlerMayDestroyItsOwnImporter) {
    auto importer = std::make_unique<AudioImporter>();
    int delivered = 0;
    // The subscription is declared by its type and captured by reference, so the handler can
    // replace it. The handler ends its own subscription and then destroys the importer while that
    // importer's event is still calling it.
    Subscription subscription = importer->onLoaded.Subscribe([&](const AudioImporter::Result&) {
        ++delivered;
        subscription = Subscription();
        importer.reset();
    });
    importer->Import(TestAudio("missing.mp3"));
    importer->Import(TestAudio("missing.mp3"));
    QuietLog log;
    ASSERT_TRUE(PumpUntil([&] { return importer == nullptr; }));
    // Two imports were requested, but the first report destroys the importer, so the second must
    // never arrive.
    EXPECT_EQ(delivered, 1);
}

}  // namespace
}  // namespace bf
