/*
 * Masters a stereo mix in place: rumble filter, loudness match, compressor, limiter, then a
 * closing fade. The order matters, because the compressor threshold and limiter ceiling are
 * absolute levels that mean the same for each song only once the loudness is matched. The fade
 * comes last and only lowers samples, so the ceiling still holds. Compressor and limiter apply one
 * gain to both channels, which keeps the stereo image from shifting.
 */
#include "content/MasterBus.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <numbers>
#include <vector>

#include "content/Svf.h"

namespace bf {

namespace {

double ToDb(double linear) {
    // Silence becomes minus infinity, which FromDb turns back into exactly 0, so a silent mix
    // shorter than one window still reaches the `loud <= 0.0` exit in Process.
    return linear > 0.0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}
double FromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

}  // namespace

void MasterBus::Process(PcmData& mix, const Settings& settings) {
    if (mix.channels != 2 || mix.Frames() == 0) return;
    HighPass(mix, 28.0);
    const double loud = LoudSectionRms(mix);
    // Silence has no level to match, and dividing by 0 would make the gain infinite.
    if (loud <= 0.0) return;
    // For example, a target of -10.5 dB is 0.299 linear, so a measured 0.15 gives a gain of about
    // 1.99.
    const auto gain = static_cast<float>(FromDb(settings.loudSectionRmsDb) / loud);
    for (float& s : mix.samples) s *= gain;
    Compress(mix, settings);
    Limit(mix, settings);
    const auto fade = static_cast<std::size_t>(settings.fadeOut * mix.sampleRate);
    const std::size_t frames = mix.Frames();
    // Counts back from the end: the last frame gets gain 0. At 48 kHz, 0.05 s is 2400 frames, and
    // the earliest of them gets 2399/2400.
    for (std::size_t i = 0; i < std::min(fade, frames); ++i) {
        const auto g = static_cast<float>(i) / static_cast<float>(fade);
        mix.At(frames - 1 - i, 0) *= g;
        mix.At(frames - 1 - i, 1) *= g;
    }
}

void MasterBus::HighPass(PcmData& mix, double hz) {
    Svf left(Svf::Mode::HighPass), right(Svf::Mode::HighPass);
    left.Set(hz, 0.0, mix.sampleRate);
    right.Set(hz, 0.0, mix.sampleRate);
    for (std::size_t f = 0; f < mix.Frames(); ++f) {
        mix.At(f, 0) = static_cast<float>(left.Process(mix.At(f, 0)));
        mix.At(f, 1) = static_cast<float>(right.Process(mix.At(f, 1)));
    }
}

// The RMS of the loud parts (the 90th percentile of 400 ms windows): matching on the whole song would push
// a song with a long quiet intro louder than one without.
double MasterBus::LoudSectionRms(const PcmData& mix) {
    const auto window = static_cast<std::size_t>(0.4 * mix.sampleRate);
    std::vector<double> levels;
    // Windows do not overlap, and a partial one at the end is ignored.
    for (std::size_t at = 0; at + window <= mix.Frames(); at += window) {
        double sum = 0.0;
        for (std::size_t f = at; f < at + window; ++f) {
            sum += 0.5 * (mix.At(f, 0) * mix.At(f, 0) + mix.At(f, 1) * mix.At(f, 1));
        }
        levels.push_back(std::sqrt(sum / static_cast<double>(window)));
    }
    if (levels.empty()) return FromDb(RmsDb(mix));  // shorter than one window
    std::sort(levels.begin(), levels.end());
    // With 20 windows this picks index 18, the second loudest; with 10 or fewer, the loudest.
    return levels[std::min(levels.size() - 1, levels.size() * 9 / 10)];
}

void MasterBus::Compress(PcmData& mix, const Settings& s) {
    constexpr std::size_t kBlock = 8;
    const double rate = mix.sampleRate;
    // The envelope moves once per block, so the coefficients cover 8 frames: at 48 kHz an 8 ms
    // attack gives exp(-8/384), about 0.979.
    const double attack = std::exp(-static_cast<double>(kBlock) / (s.attack * rate));
    const double release = std::exp(-static_cast<double>(kBlock) / (s.release * rate));
    double envelopeDb = -120.0;
    double previousGain = 1.0;
    const std::size_t frames = mix.Frames();
    for (std::size_t at = 0; at < frames; at += kBlock) {
        const std::size_t end = std::min(frames, at + kBlock);
        // The floor keeps digital silence at -180 dB; minus infinity would turn the envelope into
        // NaN, and it would stay so.
        double peak = 1e-9;
        for (std::size_t f = at; f < end; ++f) {
            peak = std::max({peak, static_cast<double>(std::abs(mix.At(f, 0))),
                             static_cast<double>(std::abs(mix.At(f, 1)))});
        }
        const double levelDb = ToDb(peak);
        const double coefficient = levelDb > envelopeDb ? attack : release;
        envelopeDb = levelDb + coefficient * (envelopeDb - levelDb);
        // Soft knee: the ratio eases in across kneeDb around the threshold.
        const double over = envelopeDb - s.thresholdDb;
        double reductionDb = 0.0;
        // With threshold -13, ratio 2 and knee 6, an envelope of -7 dB is 6 over and loses 3 dB.
        // At 3 over, both branches give 1.5 dB, so the curve has no jump. A knee of 0 never
        // reaches the division by kneeDb.
        if (over > s.kneeDb / 2.0) {
            reductionDb = over * (1.0 - 1.0 / s.ratio);
        } else if (over > -s.kneeDb / 2.0) {
            const double x = over + s.kneeDb / 2.0;
            reductionDb = (1.0 - 1.0 / s.ratio) * x * x / (2.0 * s.kneeDb);
        }
        const double gain = FromDb(-reductionDb);
        // Ramp across the block so gain steps never click.
        for (std::size_t f = at; f < end; ++f) {
            const double x = static_cast<double>(f - at + 1) / static_cast<double>(end - at);
            const auto g = static_cast<float>(previousGain + (gain - previousGain) * x);
            mix.At(f, 0) *= g;
            mix.At(f, 1) *= g;
        }
        previousGain = gain;
    }
}

// Gain needed per sample, held at its minimum over the look-ahead window, averaged over the same window (so
// it glides down before a peak and every sample of the average already includes that peak), then released
// slowly. The whole song is in memory, so looking ahead costs no delay.
void MasterBus::Limit(PcmData& mix, const Settings& s) {
    const double ceiling = FromDb(s.ceilingDb);
    const std::size_t frames = mix.Frames();
    const auto window = static_cast<std::size_t>(0.003 * mix.sampleRate);
    std::vector<float> needed(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        const double peak = std::max(std::abs(mix.At(f, 0)), std::abs(mix.At(f, 1)));
        needed[f] = static_cast<float>(peak > ceiling ? ceiling / peak : 1.0);
    }
    // held[f] = min(needed[f .. f + window]) with a monotonic queue.
    std::vector<float> held(frames);
    std::deque<std::size_t> queue;
    // Walks backwards, so the front is the farthest index and holds the smallest gain. Each index
    // enters and leaves at most once, keeping this linear in song length.
    for (std::size_t i = frames; i-- > 0;) {
        while (!queue.empty() && needed[queue.back()] >= needed[i]) queue.pop_back();
        queue.push_back(i);
        while (queue.front() > i + window) queue.pop_front();
        held[i] = needed[queue.front()];
    }
    const double release = 1.0 - std::exp(-1.0 / (s.limiterRelease * mix.sampleRate));
    double sum = 0.0;
    double gain = 1.0;
    for (std::size_t f = 0; f < frames; ++f) {
        sum += held[f];
        // The average spans held[f - window .. f], and each of those minima already covers
        // needed[f], so the average cannot exceed what frame f needs.
        if (f >= window + 1) sum -= held[f - window - 1];
        const double average = sum / static_cast<double>(std::min(f + 1, window + 1));
        gain = average < gain ? average : gain + (average - gain) * release;
        gain = std::min(gain, average);
        for (int c = 0; c < 2; ++c) {
            const double v = mix.At(f, c) * gain;
            // Catches what rounding in the running sum and the float conversions may leave above
            // the ceiling.
            mix.At(f, c) = static_cast<float>(std::clamp(v, -ceiling, ceiling));
        }
    }
}

double MasterBus::PeakDb(const PcmData& pcm) {
    float peak = 0.0f;
    for (float s : pcm.samples) peak = std::max(peak, std::abs(s));
    return ToDb(peak);
}

double MasterBus::RmsDb(const PcmData& pcm) {
    // An empty buffer would otherwise divide 0 by 0.
    if (pcm.samples.empty()) return ToDb(0.0);
    double sum = 0.0;
    for (float s : pcm.samples) sum += static_cast<double>(s) * s;
    return ToDb(std::sqrt(sum / static_cast<double>(pcm.samples.size())));
}

}  // namespace bf
