#include "platform/services/OnsetDetection.h"

#include "platform/audio/Mp3Decoder.h"
#include "platform/services/OnsetGrid.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace bf {

// ---- mono signal

MonoSignal MonoSignal::FromClip(const AudioClip& clip, bool halfRate) {
    MonoSignal s;
    s.m_clip = std::make_unique<AudioClip::Reader>(clip);
    s.m_halfRate = halfRate;
    s.m_rate = halfRate ? AudioClip::kSampleRate / 2 : AudioClip::kSampleRate;
    s.m_frames = halfRate ? (clip.Frames() + 1) / 2 : clip.Frames();
    return s;
}

MonoSignal MonoSignal::FromPcm(const PcmData& mono) {
    MonoSignal s;
    s.m_mono = mono.samples;
    s.m_rate = mono.sampleRate;
    s.m_frames = static_cast<std::int64_t>(mono.samples.size());
    return s;
}

MonoSignal MonoSignal::FromFile(const std::string& path, bool halfRate, std::string& error) {
    MonoSignal s;
    std::shared_ptr<const ByteSource> source = ByteSource::FromFile(path, Mp3Decoder::kMaxFileBytes, error);
    if (!source) return s;
    Mp3Output output;
    output.channels = 1;
    output.encoding = MPG123_ENC_FLOAT_32;
    output.halfRate = halfRate;
    std::unique_ptr<Mp3Handle> mp3 = Mp3Handle::Open(std::move(source), output, error);
    if (!mp3) {
        error += ": " + path;
        return s;
    }
    // The length to analyse: the Info tag's, or a walk over the frame headers (no decoding) without one.
    std::int64_t frames = mp3->TagLength();
    if (frames <= 0) {
        if (mpg123_scan(mp3->Get()) == MPG123_OK)
            frames = static_cast<std::int64_t>(mpg123_length(mp3->Get()));
        if (frames <= 0) {
            error = "not an MP3 file (no audio frames found): " + path;
            return s;
        }
    }
    if (static_cast<double>(frames) > Mp3Decoder::kMaxSeconds * static_cast<double>(mp3->Rate())) {
        error = "the audio is longer than 30 minutes: " + path;
        return s;
    }
    s.m_rate = static_cast<int>(mp3->Rate());
    s.m_frames = frames;
    s.m_mp3 = std::move(mp3);
    s.m_block.resize(8192);
    s.m_path = path;
    return s;
}

bool MonoSignal::Refill() {
    if (m_ended) return false;
    std::string error;
    const long frames = m_mp3->Read(m_block.data(), m_block.size() * sizeof(float), m_ended, error);
    if (frames < 0) {
        m_error = error + ": " + m_path;
        m_ended = true;
        return false;
    }
    m_blockAt = 0;
    m_blockEnd = static_cast<std::size_t>(frames);
    m_decoded += frames;
    // Past the length analysed nothing is read, so a stream longer than its tag says stops here.
    if (m_decoded >= m_frames + static_cast<std::int64_t>(m_block.size())) m_ended = true;
    if (m_ended && m_error.empty()) {
        if (m_decoded == 0) {
            m_error = "not an MP3 file (no audio frames decoded): " + m_path;
        } else if (m_decoded + 1152 < m_frames) {
            m_error = "the MP3 file is truncated (" + std::to_string(m_decoded) + " of " +
                      std::to_string(m_frames) + " samples): " + m_path;
        }
    }
    return frames > 0 || !m_ended;
}

void MonoSignal::Read(std::int64_t start, float* out, std::size_t count) {
    if (m_mp3) {
        // In time order only: a request before what was already read gets silence for that part.
        std::size_t i = 0;
        while (i < count) {
            if (m_blockAt == m_blockEnd && !Refill()) break;
            if (m_blockAt == m_blockEnd) continue;
            const std::int64_t want = start + static_cast<std::int64_t>(i);
            const auto available = static_cast<std::int64_t>(m_blockEnd - m_blockAt);
            if (m_next < want) {
                const std::int64_t skip = std::min(available, want - m_next);
                m_blockAt += static_cast<std::size_t>(skip);
                m_next += skip;
                continue;
            }
            if (m_next > want) {
                const auto gap = static_cast<std::size_t>(
                    std::min<std::int64_t>(m_next - want, static_cast<std::int64_t>(count - i)));
                std::fill(out + i, out + i + gap, 0.0f);
                i += gap;
                continue;
            }
            const auto n = static_cast<std::size_t>(
                std::min<std::int64_t>(available, static_cast<std::int64_t>(count - i)));
            std::copy(m_block.begin() + static_cast<std::ptrdiff_t>(m_blockAt),
                      m_block.begin() + static_cast<std::ptrdiff_t>(m_blockAt + n), out + i);
            m_blockAt += n;
            m_next += static_cast<std::int64_t>(n);
            i += n;
        }
        // Past the stream's end, and past the length analysed, silence.
        std::fill(out + i, out + count, 0.0f);
        for (std::size_t k = 0; k < count; ++k) {
            if (start + static_cast<std::int64_t>(k) >= m_frames) out[k] = 0.0f;
        }
        return;
    }
    if (m_clip) {
        // Both channels, and at half rate both frames of a pair, averaged: a cheap low-pass before the
        // decimation. The reader gives silence past the clip's end.
        const std::size_t step = m_halfRate ? 2 : 1;
        m_stereo.resize(count * step * AudioClip::kChannels);
        m_clip->Read(start * static_cast<std::int64_t>(step), m_stereo.data(), count * step);
        const float scale = (m_halfRate ? 0.25f : 0.5f) / 32768.0f;
        const std::size_t perOut = step * AudioClip::kChannels;
        for (std::size_t i = 0; i < count; ++i) {
            float sum = 0.0f;
            for (std::size_t k = 0; k < perOut; ++k) sum += static_cast<float>(m_stereo[i * perOut + k]);
            out[i] = sum * scale;
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t f = start + static_cast<std::int64_t>(i);
        out[i] = f < m_frames ? m_mono[static_cast<std::size_t>(f)] : 0.0f;
    }
}

namespace {

// Reports progress about a hundred times per clip and the initial length once.
class Progress {
  public:
    Progress(const OnsetDetection::Hooks& hooks, const MonoSignal& signal)
        : m_hooks(hooks),
          m_frames(std::max<std::int64_t>(signal.Frames(), 1)),
          m_initialFrame(static_cast<std::int64_t>(hooks.initialLength * signal.Rate())) {}
    bool Cancelled() const { return m_hooks.cancel && m_hooks.cancel->load(std::memory_order_relaxed); }
    void At(std::int64_t frame) {
        if (m_hooks.progress && frame >= m_nextReport) {
            m_hooks.progress(std::min(1.0, static_cast<double>(frame) / static_cast<double>(m_frames)));
            m_nextReport = frame + m_frames / 100 + 1;
        }
    }
    // True once, when the analysis passes the initial length before the end of the clip.
    bool InitialDue(std::int64_t frame) {
        if (m_initialReported || !m_hooks.initialized || m_hooks.initialLength <= 0.0 ||
            frame < m_initialFrame || frame >= m_frames) {
            return false;
        }
        m_initialReported = true;
        return true;
    }
    void Initial(const std::vector<Onset>& found) { m_hooks.initialized(found); }

  private:
    const OnsetDetection::Hooks& m_hooks;
    std::int64_t m_frames;
    std::int64_t m_initialFrame;
    std::int64_t m_nextReport = 0;
    bool m_initialReported = false;
};

struct AubioDeleter {
    void operator()(aubio_onset_t* o) const { del_aubio_onset(o); }
    void operator()(fvec_t* v) const { del_fvec(v); }
};
using OnsetPtr = std::unique_ptr<aubio_onset_t, AubioDeleter>;
using FvecPtr = std::unique_ptr<fvec_t, AubioDeleter>;

// Strengths as a fraction of the strongest onset.
void NormalizeStrengths(std::vector<Onset>& onsets) {
    float peak = 0.0f;
    for (const Onset& o : onsets) peak = std::max(peak, o.strength);
    for (Onset& o : onsets) o.strength = peak > 0.0f ? std::clamp(o.strength / peak, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

// ---- library default

RhythmAnalysis OnsetDetection::LibraryDefault(MonoSignal& signal, const Hooks& hooks) {
    // The library's own defaults; only the silence gate follows its command-line tool.
    constexpr uint_t kWindow = 512, kHop = 256;
    const OnsetPtr onset(new_aubio_onset("default", kWindow, kHop, static_cast<uint_t>(signal.Rate())));
    const FvecPtr in(new_fvec(kHop));
    const FvecPtr out(new_fvec(1));
    aubio_onset_set_silence(onset.get(), -90.0f);

    Progress progress(hooks, signal);
    RhythmAnalysis result;
    for (std::int64_t pos = 0; pos < signal.Frames(); pos += kHop) {
        if (progress.Cancelled()) break;
        signal.Read(pos, in->data, kHop);
        aubio_onset_do(onset.get(), in.get(), out.get());
        if (out->data[0] != 0.0f) {
            Onset o;
            o.timestamp = std::max(0.0f, static_cast<float>(aubio_onset_get_last_s(onset.get())));
            o.strength = static_cast<float>(aubio_onset_get_descriptor(onset.get()));
            result.onsets.push_back(o);
        }
        progress.At(pos + kHop);
        if (progress.InitialDue(pos + kHop)) {
            std::vector<Onset> found = result.onsets;
            NormalizeStrengths(found);
            progress.Initial(found);
        }
    }
    NormalizeStrengths(result.onsets);
    return result;
}

// ---- charting
//
// Two detection functions. The percussive one: log-magnitude spectral flux against the frame two hops back,
// each reference bin first widened to its neighbours so vibrato and glides do not read as new notes. The
// pitched one: the same on a long window summed into bands a quarter tone wide, against 85 ms back, which
// shows a note that swells in or changes pitch under a held line.
// Confident onsets are percussive peaks well above the local median, plus pitched rises the percussive
// flux missed. From them come the beat and the places inside it where notes keep landing (a groove's own
// grid, swing included); weaker peaks, of the whole flux or of its top bands alone, count only on that grid,
// which brings back ghost notes and soft hats without the echoes and reverb swells between them.
// A soft piece (no percussive peak stands far above its flux) takes its onsets from the pitched function
// alone, each judged against the passage around it, and has no grid. A tempo is reported only when every
// part of the song keeps it. The analysis runs at half rate: charting needs no content above 12 kHz, and it
// halves the work.

namespace {

// Chosen by measurement on the build's rhythm songs and the tuning half of the MIDI corpus (bench_rhythm).
constexpr uint_t kWindow = 512;  // 21 ms
constexpr uint_t kHop = 256;     // 10.7 ms
constexpr float kCompression = 10.0f;
constexpr std::size_t kLag = 2;
constexpr double kMedianSeconds = 0.1;    // half width of the local median
constexpr double kDelta = 0.07;           // confident: above the median by this share of the loud level
constexpr double kGridDelta = 0.03;       // on the grid, this share is enough
constexpr double kHighBandHz = 5000.0;    // the top bands, where soft hats stand clear of the melody
constexpr double kHighGridDelta = 0.025;  // on the grid, for the top bands' own flux
constexpr double kGridTolerance = 0.008;
constexpr double kLevelPercentile = 0.99;
constexpr int kPeakHalfWidth = 3;  // frames a peak must top on each side
constexpr double kMinInterOnset = 0.03;
constexpr double kLateness = 0.006;  // measured mean delay of the flux peak behind the note start
// The pitched detector.
constexpr double kPitchLowestHz = 60.0, kPitchHighestHz = 5000.0;
constexpr int kPitchBandsPerOctave = 24;
constexpr std::size_t kPitchHops = 2;  // hops per pitch frame (21 ms)
constexpr std::size_t kPitchLag = 4;   // pitch frames: 85 ms back
constexpr float kPitchCompression = 10.0f;
constexpr double kPitchFactor = 3.0;  // in a groove, a pitched rise counts at this many times its passage
constexpr double kPitchDelta = 0.05;
constexpr double kPitchSearch = 0.1;  // seconds before the pitched peak searched for the note's start
constexpr double kPitchApart = 0.06;  // closer to a percussive onset than this, it is that onset
// Grids for weaker peaks.
constexpr double kLocalGridSeconds = 12.0;  // a song without one beat gets a grid per stretch this long
constexpr double kSplitRatio = 0.5;         // a place between two 48ths: the fewer side has this share
// Soft pieces.
constexpr double kSoftPeakiness = 10.0;    // loud flux / median flux below which a piece is soft
constexpr double kSlowLocalSeconds = 1.5;  // half width of the passage a soft note is judged against
constexpr double kSlowPeakSeconds = 0.12;  // a soft onset tops its neighbours this far each side
constexpr double kSlowFactor = 2.5;        // times the passage's median
constexpr double kSlowDelta = 0.05;        // plus this share of the loud level
constexpr double kSlowLateness = 0.05;     // the pitched rise peaks this long after the note starts
// The beat: the tempi reported, and the narrower span it is first looked for in before its octave is settled.
constexpr double kMinBpm = 66.0, kMaxBpm = 192.0;
constexpr double kSearchMinBpm = 75.0, kSearchMaxBpm = 170.0;
constexpr double kMinCoherence = 0.2;       // below it the onsets follow no steady beat
constexpr double kSlotShare = 0.08;         // a grid place is one that a note hits in this share of beats
constexpr double kBeatPreference = 1.1;     // another beat period must carry this much more to be taken
constexpr double kOffBeatShare = 0.47;      // off-beats weaker than this against the beats: a real beat
constexpr double kAccentPower = 4.0;        // how far loud notes outweigh soft ones in the off-beat share
constexpr double kStruckShare = 0.5;        // a half-way note this loud against the beats' is a beat
constexpr double kStruckBeats = 0.85;       // at this share of the beats
constexpr double kSteadyTolerance = 0.015;  // each part of a steady song keeps its beat this close
constexpr double kSteadySearch = 0.15;      // how far from it each part's own beat is looked for
// Lengths: a note is held while the level stays within this many dB of its peak; shorter holds are hits.
constexpr double kHoldDb = 12.0;
constexpr double kMinHold = 0.4;

double Percentile(std::vector<float> values, double fraction) {
    if (values.empty()) return 0.0;
    const auto k = static_cast<std::ptrdiff_t>(static_cast<double>(values.size() - 1) * fraction);
    std::nth_element(values.begin(), values.begin() + k, values.end());
    return values[static_cast<std::size_t>(k)];
}

struct FftDeleter {
    void operator()(aubio_fft_t* f) const { del_aubio_fft(f); }
    void operator()(cvec_t* c) const { del_cvec(c); }
};

// log(1 + x) for x >= 0 to about 1e-4, several times faster than the library call; the flux only compares
// neighbouring frames, so the error cancels.
inline float FastLog1p(float x) {
    const float v = 1.0f + x;
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int exponent = static_cast<int>((bits >> 23) & 0xff) - 127;
    bits = (bits & 0x007fffffu) | 0x3f800000u;
    float m;
    std::memcpy(&m, &bits, sizeof m);
    // log2 of the mantissa in [1, 2): a cubic through the ends, fitted in between.
    const float log2m = ((0.1520749f * m - 1.0400719f) * m + 3.0503390f) * m - 2.1623420f;
    return (static_cast<float>(exponent) + log2m) * 0.69314718f;
}

// Triangular bands spaced evenly in pitch over the spectrum's bins: each a few bins wide at the top, one bin
// at the bottom, where bins are wider than a band.
struct Bands {
    std::vector<std::size_t> first;           // per band, its first bin
    std::vector<std::vector<float>> weights;  // per band, from its first bin on

    Bands(double rate, std::size_t window, double lowestHz, double highestHz, int perOctave) {
        const double binHz = rate / static_cast<double>(window);
        const double top = std::min(highestHz, rate * 0.48);
        std::vector<double> centres;
        for (double hz = lowestHz; hz < top; hz *= std::pow(2.0, 1.0 / perOctave))
            centres.push_back(hz / binHz);
        std::ptrdiff_t lastSingle = -1;
        for (std::size_t i = 1; i + 1 < centres.size(); ++i) {
            const double lo = centres[i - 1], mid = centres[i], hi = centres[i + 1];
            const auto a = static_cast<std::size_t>(std::ceil(lo)),
                       b = static_cast<std::size_t>(std::floor(hi));
            std::vector<float> w;
            for (std::size_t k = a; k <= b; ++k) {
                const double x = static_cast<double>(k);
                w.push_back(static_cast<float>(x <= mid ? (x - lo) / (mid - lo) : (hi - x) / (hi - mid)));
            }
            std::size_t start = a;
            if (w.size() <= 1 || *std::max_element(w.begin(), w.end()) <= 0.0f) {
                // Narrower than a bin: the nearest bin, once.
                const auto k = static_cast<std::ptrdiff_t>(std::lround(mid));
                if (k == lastSingle) continue;
                lastSingle = k;
                start = static_cast<std::size_t>(k);
                w.assign(1, 1.0f);
            }
            first.push_back(start);
            weights.push_back(std::move(w));
        }
    }
    std::size_t Size() const { return first.size(); }
};

// The detection function, frame by frame, and the level of each hop for the lengths.
struct Frames {
    double seconds = 0.0;  // per frame
    double start = 0.0;    // time of frame 0's value
    std::vector<float> odf;
    std::vector<float> energy;
    std::vector<float> high;  // the flux of the top bands alone, where hats and shakers stand clear
};

// The pitched detector: new energy at a pitch, on a long window whose bins resolve semitones down to the
// bass, against the spectrum a while back, so a bowed or swelling note that takes a tenth of a second to
// sound still shows as one rise. Fed every kPitchHops hops.
class PitchFlux {
  public:
    // Input samples, read at half their rate: nothing above 5 kHz counts here.
    static constexpr uint_t kWindow = 2048;
    static constexpr uint_t kFft = kWindow / 2;
    explicit PitchFlux(double rate)
        : m_fft(new_aubio_fft(kFft)),
          m_spectrum(new_cvec(kFft)),
          m_frame(new_fvec(kFft)),
          m_complex(new_fvec(kFft)),
          m_bands(rate / 2.0, kFft, kPitchLowestHz, kPitchHighestHz, kPitchBandsPerOctave),
          m_history(kPitchLag + 1, std::vector<float>(m_bands.Size(), 0.0f)),
          m_hann(kFft) {
        for (std::size_t i = 0; i < kFft; ++i)
            m_hann[i] = 0.5f - 0.5f * static_cast<float>(std::cos(2.0 * std::numbers::pi * i / kFft));
    }
    // The newest kWindow samples.
    float Next(const float* samples) {
        for (std::size_t i = 0; i < kFft; ++i)
            m_frame->data[i] = 0.5f * (samples[2 * i] + samples[2 * i + 1]) * m_hann[i];
        aubio_fft_do_complex(m_fft.get(), m_frame.get(), m_complex.get());
        aubio_fft_get_norm(m_complex.get(), m_spectrum.get());
        std::vector<float>& current = m_history[m_slot];
        const std::vector<float>& reference = m_history[(m_slot + 1) % m_history.size()];
        for (std::size_t b = 0; b < m_bands.Size(); ++b) {
            float sum = 0.0f;
            const std::vector<float>& w = m_bands.weights[b];
            const float* bin = m_spectrum->norm + m_bands.first[b];
            for (std::size_t k = 0; k < w.size(); ++k) sum += w[k] * bin[k];
            current[b] = FastLog1p(kPitchCompression * sum);
        }
        double flux = 0.0;
        for (std::size_t b = 1; b + 1 < m_bands.Size(); ++b) {
            const float widened = std::max({reference[b - 1], reference[b], reference[b + 1]});
            flux += std::max(0.0f, current[b] - widened);
        }
        m_slot = (m_slot + 1) % m_history.size();
        return static_cast<float>(flux);
    }

  private:
    std::unique_ptr<aubio_fft_t, FftDeleter> m_fft;
    std::unique_ptr<cvec_t, FftDeleter> m_spectrum;
    FvecPtr m_frame, m_complex;
    Bands m_bands;
    std::vector<std::vector<float>> m_history;
    std::vector<float> m_hann;
    std::size_t m_slot = 0;
};

// Local maxima of the detection function above median + delta × level; strength is the function's value.
std::vector<Onset> PickPeaks(const Frames& f, double delta, double level) {
    std::vector<Onset> onsets;
    const int n = static_cast<int>(f.odf.size());
    const int half = std::max(1, static_cast<int>(kMedianSeconds / f.seconds));
    std::vector<float> window;
    for (int i = 0; i < n; ++i) {
        const float v = f.odf[static_cast<std::size_t>(i)];
        if (v <= 0.0f) continue;
        bool peak = true;
        for (int k = std::max(0, i - kPeakHalfWidth); k <= std::min(n - 1, i + kPeakHalfWidth) && peak; ++k) {
            const float other = f.odf[static_cast<std::size_t>(k)];
            peak = k < i ? other < v : k == i || other <= v;
        }
        if (!peak) continue;
        window.assign(f.odf.begin() + std::max(0, i - half), f.odf.begin() + std::min(n, i + half + 1));
        const auto mid = window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2);
        std::nth_element(window.begin(), mid, window.end());
        if (v < *mid + delta * level) continue;
        const auto t = static_cast<float>(std::max(0.0, f.start + i * f.seconds));
        if (!onsets.empty() && t - onsets.back().timestamp < kMinInterOnset) {
            if (v > onsets.back().strength) onsets.back() = {t, 0.0f, v};
            continue;
        }
        onsets.push_back({t, 0.0f, v});
    }
    return onsets;
}

// The beat and where notes fall within it, learned from the confident onsets: a period and phase, and the
// places inside the beat (in 48ths, so swung sixteenths and triplets have their own) that notes keep hitting.
struct Grid {
    static constexpr int kSlots = 48;
    double period = 0.0;  // seconds per beat; 0: no steady beat
    double offset = 0.0;  // seconds, in [0, period)
    bool steady = false;  // the same beat throughout
    std::array<bool, kSlots> used{};

    bool OnSlot(double t) const {
        if (period <= 0.0) return false;
        double phase = (t - offset) / period;
        phase -= std::floor(phase);
        for (int s = 0; s < kSlots; ++s) {
            if (!used[static_cast<std::size_t>(s)]) continue;
            double d = phase - static_cast<double>(s) / kSlots;
            d -= std::round(d);
            if (std::fabs(d) * period <= kGridTolerance) return true;
        }
        return false;
    }
};

// Phase coherence of the onsets at a period, and at its half and quarter: notes on a steady beat line up,
// also where sixteenths everywhere cancel the beat's own coherence.
double Coherence(const std::vector<Onset>& onsets, double period) {
    double score = 0.0;
    for (const int h : {1, 2, 4}) {
        double re = 0.0, im = 0.0;
        for (const Onset& o : onsets) {
            const double a = 2.0 * std::numbers::pi * h * o.timestamp / period;
            re += o.strength * std::cos(a);
            im += o.strength * std::sin(a);
        }
        score += (h == 1 ? 1.0 : 0.5) * std::hypot(re, im);
    }
    return score / 2.0;
}

// The most coherent period between two tempi, in steps of `step` BPM; 0 when none is.
double BestPeriod(const std::vector<Onset>& onsets, double fromBpm, double toBpm, double step,
                  double* score) {
    double best = 0.0, period = 0.0;
    for (double bpm = std::max(fromBpm, kMinBpm); bpm <= std::min(toBpm, kMaxBpm); bpm += step) {
        const double c = Coherence(onsets, 60.0 / bpm);
        if (c > best) {
            best = c;
            period = 60.0 / bpm;
        }
    }
    if (score) *score = best;
    return period;
}

// Where in the period the strong notes fall: strength summed per 64th of the period; the heaviest place (with
// its neighbours) is the beat. Returns the strength per beat found there.
double PlaceBeat(const std::vector<Onset>& onsets, Grid& grid) {
    constexpr int kBins = 64;
    std::array<double, kBins> sum{};
    for (const Onset& o : onsets) {
        double phase = o.timestamp / grid.period;
        phase -= std::floor(phase);
        sum[static_cast<std::size_t>(std::lround(phase * kBins) % kBins)] += o.strength;
    }
    int bestBin = 0;
    double best = -1.0;
    for (int i = 0; i < kBins; ++i) {
        const double around = sum[static_cast<std::size_t>((i + kBins - 1) % kBins)] +
                              sum[static_cast<std::size_t>(i)] +
                              sum[static_cast<std::size_t>((i + 1) % kBins)];
        if (around > best) {
            best = around;
            bestBin = i;
        }
    }
    grid.offset = static_cast<double>(bestBin) / kBins * grid.period;
    const double beats = (onsets.back().timestamp - onsets.front().timestamp) / grid.period;
    return best / std::max(1.0, beats);
}

// Whether a period's half-way points are beats in their own right: the accent there against that on the
// beats, loud notes counting far more than soft ones so a run of passing notes does not outweigh a kick;
// or a loud note at nearly every half-way point (a kick on every beat of a beat half as long), even where the
// backbeat is louder still.
bool StrongOffBeats(const std::vector<Onset>& onsets, double period) {
    constexpr int kBins = 64;
    std::array<double, kBins> sum{};
    for (const Onset& o : onsets) {
        double phase = o.timestamp / period;
        phase -= std::floor(phase);
        sum[static_cast<std::size_t>(std::lround(phase * kBins) % kBins)] +=
            std::pow(static_cast<double>(o.strength), kAccentPower);
    }
    const auto around = [&sum](int centre, int half) {
        double total = 0.0;
        for (int k = centre - half; k <= centre + half; ++k)
            total += sum[static_cast<std::size_t>((k + kBins) % kBins)];
        return total;
    };
    int beat = 0;
    for (int i = 1; i < kBins; ++i)
        if (around(i, 1) > around(beat, 1)) beat = i;
    // Within 6 % of the beat, and the middle fifth of it (straight or lightly swung eighths).
    const double on = around(beat, 3), off = around(beat + kBins / 2, 6);
    if (on <= 0.0 || off >= kOffBeatShare * on) return true;

    // The loudest note at each beat and at each half-way point.
    const double offset = static_cast<double>(beat) / kBins * period;
    const auto beats =
        static_cast<std::size_t>(std::max(0.0, (onsets.back().timestamp - offset) / period)) + 3;
    std::vector<float> atBeat(beats, 0.0f), atHalf(beats, 0.0f);
    for (const Onset& o : onsets) {
        // Counted from the beat before the first onset, so no index is negative.
        const double x = (o.timestamp - offset) / period + 1.0;
        const auto whole = static_cast<std::size_t>(std::max(0.0, std::floor(x)));
        const double phase = x - std::floor(x);
        const std::size_t k = phase > 0.5 ? whole + 1 : whole;
        if (k < beats && (phase < 0.06 || phase > 0.94)) atBeat[k] = std::max(atBeat[k], o.strength);
        if (whole < beats && phase >= 0.4 && phase <= 0.6)
            atHalf[whole] = std::max(atHalf[whole], o.strength);
    }
    std::vector<float> struck;
    for (const float b : atBeat)
        if (b > 0.0f) struck.push_back(b);
    if (struck.empty()) return false;
    const double typical = Percentile(struck, 0.5);
    const auto loud = std::count_if(atHalf.begin(), atHalf.end(),
                                    [typical](float v) { return v >= kStruckShare * typical; });
    return static_cast<double>(loud) >= kStruckBeats * static_cast<double>(struck.size());
}

// Whether every part of the song keeps the beat found over the whole: a song that speeds up, slows down or
// breathes with its phrases has no one tempo to snap to, even where one period fits it best on average.
bool Steady(const std::vector<Onset>& onsets, double period) {
    constexpr int kParts = 4;
    constexpr std::size_t kMinOnsets = 4;
    const double first = onsets.front().timestamp, span = onsets.back().timestamp - first;
    const double bpm = 60.0 / period;
    int checked = 0;
    for (int part = 0; part < kParts; ++part) {
        std::vector<Onset> some;
        for (const Onset& o : onsets) {
            const double at = (o.timestamp - first) / std::max(span, 1e-9);
            if (at >= static_cast<double>(part) / kParts && at <= static_cast<double>(part + 1) / kParts)
                some.push_back(o);
        }
        if (some.size() < kMinOnsets) continue;
        ++checked;
        // Coarse then fine, as over the whole song.
        const double coarse =
            BestPeriod(some, bpm * (1.0 - kSteadySearch), bpm * (1.0 + kSteadySearch), 0.25, nullptr);
        const double local =
            coarse > 0.0 ? BestPeriod(some, 60.0 / coarse - 0.25, 60.0 / coarse + 0.25, 0.05, nullptr) : 0.0;
        if (local <= 0.0 || std::fabs(local - period) > kSteadyTolerance * period) return false;
    }
    // Too few notes to show that the beat holds: a handful of notes fit some period by chance.
    return checked >= kParts / 2;
}

Grid FindGrid(const std::vector<Onset>& onsets) {
    Grid grid;
    if (onsets.size() < 8) return grid;
    // Coarse steps, then fine ones around the best: the peak of a steady song is a few tenths of a BPM wide.
    double coherence = 0.0;
    const double coarse = BestPeriod(onsets, kSearchMinBpm, kSearchMaxBpm, 0.25, nullptr);
    if (coarse <= 0.0) return grid;
    grid.period = BestPeriod(onsets, 60.0 / coarse - 0.25, 60.0 / coarse + 0.25, 0.01, &coherence);
    double total = 0.0;
    for (const Onset& o : onsets) total += o.strength;
    if (grid.period <= 0.0 || coherence < kMinCoherence * total) return Grid{};
    // A groove's notes also line up at two thirds and three halves of its beat; the beat is the period whose
    // beats carry the strong notes (kick and snare), not the one that merely meets many notes.
    double beatStrength = PlaceBeat(onsets, grid);
    const double found = grid.period;
    for (const double ratio : {2.0 / 3.0, 1.5}) {
        const double bpm = 60.0 / (found * ratio);
        const double preference = kBeatPreference;
        if (bpm < kMinBpm || bpm > kMaxBpm) continue;
        Grid other;
        other.period = BestPeriod(onsets, bpm - 0.1, bpm + 0.1, 0.01, nullptr);
        if (other.period <= 0.0) continue;
        const double strength = PlaceBeat(onsets, other);
        if (strength > preference * beatStrength) {
            beatStrength = strength;
            grid = other;
        }
    }
    // The octave: a beat's half-way points carry hats and passing notes, while kick and snare fall on the
    // beats themselves. Where the half-way points of a beat twice as long are that weak, it is the beat;
    // where this beat's own are as strong as its beats, the beat is half as long.
    const auto refine = [&onsets](double bpm) {
        Grid g;
        g.period = BestPeriod(onsets, bpm - 0.1, bpm + 0.1, 0.01, nullptr);
        if (g.period > 0.0) PlaceBeat(onsets, g);
        return g;
    };
    if (60.0 / (2.0 * grid.period) >= kMinBpm) {
        const Grid slower = refine(30.0 / grid.period);
        if (slower.period > 0.0 && !StrongOffBeats(onsets, slower.period)) grid = slower;
    } else if (120.0 / grid.period <= kMaxBpm && StrongOffBeats(onsets, grid.period)) {
        const Grid faster = refine(120.0 / grid.period);
        if (faster.period > 0.0) grid = faster;
    }
    grid.steady = Steady(onsets, grid.period);
    std::array<int, Grid::kSlots> hits{};
    for (const Onset& o : onsets) {
        double phase = (o.timestamp - grid.offset) / grid.period;
        phase -= std::floor(phase);
        ++hits[static_cast<std::size_t>(std::lround(phase * Grid::kSlots) % Grid::kSlots)];
    }
    const double beats = (onsets.back().timestamp - onsets.front().timestamp) / grid.period;
    for (std::size_t s = 0; s < hits.size(); ++s) grid.used[s] = hits[s] >= kSlotShare * beats;
    return grid;
}

// Seconds each onset's note holds near its peak level before the next onset; 0 for hits.
void MeasureLengths(std::vector<Onset>& onsets, const Frames& f, double clipLength) {
    const auto n = static_cast<std::ptrdiff_t>(f.energy.size());
    const double floor = std::pow(10.0, -kHoldDb / 10.0);
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        const double next = i + 1 < onsets.size() ? onsets[i + 1].timestamp : clipLength;
        const auto first = static_cast<std::ptrdiff_t>(onsets[i].timestamp / f.seconds);
        if (first >= n) continue;
        float peak = 0.0f;
        std::ptrdiff_t j = first;
        for (std::ptrdiff_t k = first; k < std::min(n, first + 4); ++k) {
            if (f.energy[static_cast<std::size_t>(k)] > peak) {
                peak = f.energy[static_cast<std::size_t>(k)];
                j = k;
            }
        }
        while (j < n && f.energy[static_cast<std::size_t>(j)] >= peak * floor &&
               static_cast<double>(j + 1) * f.seconds < next) {
            ++j;
        }
        const double hold = std::min(static_cast<double>(j) * f.seconds, next) - onsets[i].timestamp;
        onsets[i].length = hold >= kMinHold ? static_cast<float>(hold) : 0.0f;
    }
}

// Onsets from the frames so far: confident peaks, weaker ones on the grid, lengths, strengths 0..1.
// A soft piece: its sharpest rises barely stand above the flux of its sustained notes, so the percussive
// detector would take every bow change and vibrato for a note.
bool IsSoft(const Frames& f) {
    const double median = Percentile(f.odf, 0.5);
    return Percentile(f.odf, kLevelPercentile) < kSoftPeakiness * std::max(median, 1e-6);
}

// Peaks of the pitched detector that rise well above the passage around them.
std::vector<Onset> PickSlowPeaks(const Frames& slow, double factor, double delta) {
    std::vector<Onset> onsets;
    const int n = static_cast<int>(slow.odf.size());
    if (n == 0) return onsets;
    const int localHalf = std::max(1, static_cast<int>(kSlowLocalSeconds / slow.seconds));
    const int peakHalf = std::max(1, static_cast<int>(kSlowPeakSeconds / slow.seconds));
    const double level = std::max(1e-6, Percentile(slow.odf, kLevelPercentile));
    std::vector<float> window;
    for (int i = 0; i < n; ++i) {
        const float v = slow.odf[static_cast<std::size_t>(i)];
        bool peak = v > 0.0f;
        for (int k = std::max(0, i - peakHalf); k <= std::min(n - 1, i + peakHalf) && peak; ++k) {
            const float other = slow.odf[static_cast<std::size_t>(k)];
            peak = k < i ? other < v : k == i || other <= v;
        }
        if (!peak) continue;
        window.assign(slow.odf.begin() + std::max(0, i - localHalf),
                      slow.odf.begin() + std::min(n, i + localHalf + 1));
        const auto mid = window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2);
        std::nth_element(window.begin(), mid, window.end());
        if (v < factor * *mid + delta * level) continue;
        const auto t = static_cast<float>(std::max(0.0, slow.start + i * slow.seconds - kSlowLateness));
        onsets.push_back({t, 0.0f, v});
    }
    return onsets;
}

// A grid and the part of the song it serves.
struct LocalGrid {
    double from = 0.0, to = 0.0;
    Grid grid;
};
static_assert(Grid::kSlots == onset_grid::kSlots);

// Places in the beat whose confident notes split over two 48ths count as one.
void MarkSplitSlots(LocalGrid& local, const std::vector<Onset>& confident) {
    Grid& grid = local.grid;
    onset_grid::Hits hits{};
    for (const Onset& o : confident) {
        if (o.timestamp < local.from || o.timestamp >= local.to) continue;
        double phase = (o.timestamp - grid.offset) / grid.period;
        phase -= std::floor(phase);
        ++hits[static_cast<std::size_t>(std::lround(phase * Grid::kSlots) % Grid::kSlots)];
    }
    const double first = std::max(local.from, static_cast<double>(confident.front().timestamp));
    const double last = std::min(local.to, static_cast<double>(confident.back().timestamp));
    const onset_grid::Places split =
        onset_grid::SplitPlaces(hits, kSlotShare * (last - first) / grid.period, kSplitRatio);
    for (std::size_t s = 0; s < split.size(); ++s) grid.used[s] = grid.used[s] || split[s];
}

// The grids weaker peaks are placed on: the song's own when it keeps one beat; otherwise one per stretch,
// each serving the middle of its stretch, so a tempo step or ramp still has a grid on either side.
std::vector<LocalGrid> Grids(const std::vector<Onset>& confident, const Grid& whole, double clipLength) {
    std::vector<LocalGrid> grids;
    if (confident.empty()) return grids;
    const double end = clipLength + 1.0;
    if (whole.period > 0.0 && whole.steady) {
        grids.push_back({0.0, end, whole});
        return grids;
    }
    std::vector<Onset> some;
    for (const onset_grid::Stretch& stretch : onset_grid::Stretches(clipLength, kLocalGridSeconds)) {
        some.clear();
        for (const Onset& o : confident)
            if (o.timestamp >= stretch.from && o.timestamp < stretch.to) some.push_back(o);
        const Grid g = FindGrid(some);
        if (g.period > 0.0) grids.push_back({stretch.serveFrom, stretch.serveTo, g});
    }
    return grids;
}

// Weaker peaks on the grid: of the whole flux, and of the top bands alone, where a soft hat under a full
// mix still stands out.
void AddGridPeaks(std::vector<Onset>& onsets, const Frames& f, double level, const Grid& whole,
                  double clipLength) {
    std::vector<LocalGrid> grids = Grids(onsets, whole, clipLength);
    if (grids.empty()) return;
    for (LocalGrid& g : grids) MarkSplitSlots(g, onsets);
    Frames high;
    high.seconds = f.seconds;
    high.start = f.start;
    high.odf = f.high;
    const double highLevel = std::max(1e-6, Percentile(f.high, kLevelPercentile));
    std::vector<Onset> candidates = PickPeaks(f, kGridDelta, level);
    for (Onset c : PickPeaks(high, kHighGridDelta, highLevel)) {
        const auto i = static_cast<std::size_t>(std::lround((c.timestamp - f.start) / f.seconds));
        c.strength = i < f.odf.size() ? f.odf[i] : c.strength;
        candidates.push_back(c);
    }
    const auto onSlot = [&grids](double t) {
        return std::any_of(grids.begin(), grids.end(),
                           [t](const LocalGrid& g) { return t >= g.from && t < g.to && g.grid.OnSlot(t); });
    };
    const auto near = [&onsets](double t) {
        const auto it = std::lower_bound(onsets.begin(), onsets.end(), t - kMinInterOnset,
                                         [](const Onset& o, double v) { return o.timestamp < v; });
        return it != onsets.end() && it->timestamp <= t + kMinInterOnset;
    };
    std::sort(candidates.begin(), candidates.end(),
              [](const Onset& a, const Onset& b) { return a.strength > b.strength; });
    for (const Onset& c : candidates) {
        if (!onSlot(c.timestamp) || near(c.timestamp)) continue;
        onsets.insert(
            std::upper_bound(onsets.begin(), onsets.end(), c,
                             [](const Onset& a, const Onset& b) { return a.timestamp < b.timestamp; }),
            c);
    }
}

RhythmAnalysis ChartingOnsets(const Frames& f, const Frames& slow, double clipLength) {
    RhythmAnalysis result;
    const double level = std::max(1e-6, Percentile(f.odf, kLevelPercentile));
    const bool soft = IsSoft(f);
    result.onsets = soft ? PickSlowPeaks(slow, kSlowFactor, kSlowDelta) : PickPeaks(f, kDelta, level);
    if (!soft && kPitchFactor > 0.0) {
        // Changes of pitch the percussive flux missed (low notes, legato lines), placed at the sharpest rise
        // of the whole flux just before the pitched rise peaks.
        std::vector<Onset> added;
        for (const Onset& p : PickSlowPeaks(slow, kPitchFactor, kPitchDelta)) {
            const double t0 = p.timestamp + kSlowLateness - kPitchSearch, t1 = p.timestamp + kSlowLateness;
            auto i0 = static_cast<std::ptrdiff_t>(std::ceil((t0 - f.start) / f.seconds));
            const auto i1 = std::min(static_cast<std::ptrdiff_t>(f.odf.size()) - 1,
                                     static_cast<std::ptrdiff_t>(std::floor((t1 - f.start) / f.seconds)));
            i0 = std::max<std::ptrdiff_t>(0, i0);
            if (i0 > i1) continue;
            std::ptrdiff_t best = i0;
            for (std::ptrdiff_t i = i0; i <= i1; ++i)
                if (f.odf[static_cast<std::size_t>(i)] > f.odf[static_cast<std::size_t>(best)]) best = i;
            const double t = f.start + static_cast<double>(best) * f.seconds;
            const bool near = std::any_of(result.onsets.begin(), result.onsets.end(), [t](const Onset& o) {
                return std::fabs(o.timestamp - t) < kPitchApart;
            });
            if (!near)
                added.push_back(
                    {static_cast<float>(std::max(0.0, t)), 0.0f, f.odf[static_cast<std::size_t>(best)]});
        }
        result.onsets.insert(result.onsets.end(), added.begin(), added.end());
        std::sort(result.onsets.begin(), result.onsets.end(),
                  [](const Onset& a, const Onset& b) { return a.timestamp < b.timestamp; });
    }
    const Grid grid = soft ? Grid{} : FindGrid(result.onsets);
    if (grid.period > 0.0 && grid.steady) {
        result.tempo = 60.0 / grid.period;
        result.beatOffset = grid.offset;
    }
    if (!soft) AddGridPeaks(result.onsets, f, level, grid, clipLength);
    std::erase_if(result.onsets, [clipLength](const Onset& o) { return o.timestamp > clipLength; });
    MeasureLengths(result.onsets, f, clipLength);
    NormalizeStrengths(result.onsets);
    return result;
}

}  // namespace

RhythmAnalysis OnsetDetection::Charting(MonoSignal& signal, const Hooks& hooks) {
    // Magnitudes only: the phase the library's phase vocoder would also compute is never used.
    const std::unique_ptr<aubio_fft_t, FftDeleter> fft(new_aubio_fft(kWindow));
    const std::unique_ptr<cvec_t, FftDeleter> spectrum(new_cvec(kWindow));
    const FvecPtr frame(new_fvec(kWindow));
    const FvecPtr complex(new_fvec(kWindow));
    std::vector<float> recent(PitchFlux::kWindow, 0.0f);
    std::array<float, kWindow> hann{};
    for (std::size_t i = 0; i < kWindow; ++i) {
        hann[i] = 0.5f - 0.5f * static_cast<float>(std::cos(2.0 * std::numbers::pi * i / kWindow));
    }

    const double rate = signal.Rate();
    Frames f;
    f.seconds = kHop / rate;
    // A frame's flux belongs to its window's centre, half a window before the newest sample, less the
    // lateness of the peak behind the note start.
    f.start = f.seconds - kWindow / 2.0 / rate - kLateness;
    f.odf.reserve(static_cast<std::size_t>(signal.Frames() / kHop + kWindow / kHop + 1));
    f.energy.reserve(f.odf.capacity());
    Progress progress(hooks, signal);
    constexpr std::size_t kBins = kWindow / 2 + 1;
    const auto highBin = static_cast<std::size_t>(kHighBandHz * kWindow / rate);
    PitchFlux pitch(rate);
    Frames slow;
    slow.seconds = static_cast<double>(kPitchHops) * f.seconds;
    slow.start = f.seconds - PitchFlux::kWindow / 2.0 / rate;
    std::size_t hopIndex = 0;
    std::vector<std::vector<float>> history(kLag + 1, std::vector<float>(kBins, 0.0f));
    std::size_t slot = 0;
    // Runs half a window past the end, so a note in the last hop still reaches the window's centre.
    for (std::int64_t pos = 0; pos < signal.Frames() + static_cast<std::int64_t>(kWindow / 2); pos += kHop) {
        if (progress.Cancelled()) break;
        std::copy(recent.begin() + kHop, recent.end(), recent.begin());
        signal.Read(pos, recent.data() + (recent.size() - kHop), kHop);
        const float* newest = recent.data() + (recent.size() - kWindow);
        double energy = 0.0;
        for (std::size_t i = kWindow - kHop; i < kWindow; ++i)
            energy += static_cast<double>(newest[i]) * newest[i];
        for (std::size_t i = 0; i < kWindow; ++i) frame->data[i] = newest[i] * hann[i];
        if (hopIndex++ % kPitchHops == 0) slow.odf.push_back(pitch.Next(recent.data()));
        aubio_fft_do_complex(fft.get(), frame.get(), complex.get());
        aubio_fft_get_norm(complex.get(), spectrum.get());
        std::vector<float>& current = history[slot];
        const std::vector<float>& reference = history[(slot + 1) % history.size()];
        for (std::size_t k = 0; k < kBins; ++k) current[k] = FastLog1p(kCompression * spectrum->norm[k]);
        double flux = 0.0, high = 0.0;
        // The reference widened to its neighbouring bins, so vibrato and glides do not read as new notes.
        for (std::size_t k = 1; k + 1 < kBins; ++k) {
            const float widened = std::max({reference[k - 1], reference[k], reference[k + 1]});
            const float rise = std::max(0.0f, current[k] - widened);
            flux += rise;
            if (k >= highBin) high += rise;
        }
        f.high.push_back(static_cast<float>(high));
        f.odf.push_back(static_cast<float>(flux));
        f.energy.push_back(static_cast<float>(energy / kHop));
        slot = (slot + 1) % history.size();
        const std::int64_t reached = std::min<std::int64_t>(pos + kHop, signal.Frames());
        progress.At(reached);
        if (progress.InitialDue(reached)) {
            progress.Initial(ChartingOnsets(f, slow, static_cast<double>(reached) / rate).onsets);
        }
    }
    return ChartingOnsets(f, slow, static_cast<double>(signal.Frames()) / rate);
}

}  // namespace bf
