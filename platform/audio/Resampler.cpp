#include "platform/audio/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <stdexcept>

namespace bf {

namespace {

constexpr int kZeroCrossings = 16;  // per side, at the lower of the two rates
constexpr int kMaxPhases = 4096;    // beyond this the fractional position is quantised (< 1/8192 sample)
constexpr double kKaiserBeta = 7.5;
constexpr double kPassBand = 0.91;  // fraction of the lower Nyquist frequency kept

double BesselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < sum * 1e-12) break;
    }
    return sum;
}

// Eight independent partial sums: a serial float sum cannot be vectorised without reordering, this can.
// taps is always a multiple of eight (2 × half-width, half-width a multiple of four).
inline float Dot(const float* x, const float* w, int taps) {
    float acc[8] = {};
    for (int j = 0; j < taps; j += 8) {
        for (int k = 0; k < 8; ++k) acc[k] += x[j + k] * w[j + k];
    }
    return ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7]));
}

}  // namespace

Resampler::Resampler(int fromRate, int toRate, int channels) : m_channels(channels) {
    if (fromRate <= 0 || toRate <= 0 || channels <= 0) throw std::invalid_argument("Resampler: bad format");
    const std::int64_t g = std::gcd(fromRate, toRate);
    m_up = toRate / g;
    m_down = fromRate / g;
    m_passThrough = m_up == m_down;
    if (m_passThrough) return;

    // Downsampling widens the filter so the stop band sits below the new Nyquist frequency.
    const double ratio = static_cast<double>(m_up) / static_cast<double>(m_down);
    const double cutoff = 0.5 * kPassBand * std::min(1.0, ratio);  // cycles per input sample
    m_halfWidth = static_cast<int>(std::ceil(kZeroCrossings * std::max(1.0, 1.0 / ratio)));
    m_halfWidth = (m_halfWidth + 3) / 4 * 4;  // whole blocks of eight taps for Dot
    m_phases = static_cast<int>(std::min<std::int64_t>(m_up, kMaxPhases));
    const int taps = 2 * m_halfWidth;
    m_table.resize(static_cast<std::size_t>(m_phases) * taps);
    const double i0Beta = BesselI0(kKaiserBeta);
    for (int p = 0; p < m_phases; ++p) {
        const double frac = static_cast<double>(p) / m_phases;
        float* row = &m_table[static_cast<std::size_t>(p) * taps];
        double sum = 0.0;
        for (int j = 0; j < taps; ++j) {
            const double d = frac + (m_halfWidth - 1) - j;  // distance from output time to input sample
            const double x = 2.0 * cutoff * d;
            const double sinc =
                std::abs(x) < 1e-12 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double r = d / m_halfWidth;
            const double window =
                std::abs(r) >= 1.0 ? 0.0 : BesselI0(kKaiserBeta * std::sqrt(1.0 - r * r)) / i0Beta;
            const double w = sinc * window;
            row[j] = static_cast<float>(w);
            sum += w;
        }
        // Unity gain at DC in every phase, so a constant signal stays constant.
        for (int j = 0; j < taps; ++j) row[j] = static_cast<float>(row[j] / sum);
    }
    m_history.assign(channels, std::vector<float>(static_cast<std::size_t>(m_halfWidth - 1), 0.0f));
    m_base = -(m_halfWidth - 1);
}

std::int64_t Resampler::OutputFrames(std::int64_t inputFrames, int fromRate, int toRate) {
    const std::int64_t g = std::gcd(fromRate, toRate);
    const std::int64_t up = toRate / g;
    const std::int64_t down = fromRate / g;
    return (inputFrames * up + down / 2) / down;
}

void Resampler::Push(const float* interleaved, std::size_t frames, std::vector<float>& out) {
    if (m_passThrough) {
        out.insert(out.end(), interleaved, interleaved + frames * m_channels);
        m_inputFrames += static_cast<std::int64_t>(frames);
        return;
    }
    for (int c = 0; c < m_channels; ++c) {
        auto& h = m_history[c];
        const std::size_t start = h.size();
        h.resize(start + frames);
        for (std::size_t f = 0; f < frames; ++f) h[start + f] = interleaved[f * m_channels + c];
    }
    m_inputFrames += static_cast<std::int64_t>(frames);
    Produce(out, INT64_MAX);
    Compact();
}

void Resampler::Finish(std::vector<float>& out) {
    const std::int64_t total = (m_inputFrames * m_up + m_down / 2) / m_down;
    if (m_passThrough) return;
    // Zeros after the end let the last outputs see a full window.
    for (auto& h : m_history) h.resize(h.size() + m_halfWidth + 2, 0.0f);
    Produce(out, total);
    Compact();
}

void Resampler::Produce(std::vector<float>& out, std::int64_t limit) {
    const int taps = 2 * m_halfWidth;
    const std::int64_t available = m_base + static_cast<std::int64_t>(m_history[0].size());  // one past last
    for (; m_nextOutput < limit; ++m_nextOutput) {
        const std::int64_t pos = m_nextOutput * m_down;
        const std::int64_t i = pos / m_up;
        if (i + m_halfWidth >= available) break;
        const std::int64_t rem = pos % m_up;
        const std::int64_t phase = m_phases == m_up ? rem : (rem * m_phases + m_up / 2) / m_up;
        // A phase rounded up to a whole sample is phase 0 of the next one.
        const std::int64_t centre = phase == m_phases ? i + 1 : i;
        const float* row = &m_table[static_cast<std::size_t>(phase == m_phases ? 0 : phase) * taps];
        const std::size_t first = static_cast<std::size_t>(centre - (m_halfWidth - 1) - m_base);
        if (centre + m_halfWidth >= available) break;
        for (int c = 0; c < m_channels; ++c) out.push_back(Dot(&m_history[c][first], row, taps));
    }
}

void Resampler::Compact() {
    // Keep only the inputs the next output still needs.
    const std::int64_t needed = (m_nextOutput * m_down) / m_up - (m_halfWidth - 1);
    const std::int64_t drop =
        std::clamp<std::int64_t>(needed - m_base, 0, static_cast<std::int64_t>(m_history[0].size()));
    if (drop < 4096) return;  // erase in large steps; small ones would make the stream quadratic
    for (auto& h : m_history) h.erase(h.begin(), h.begin() + drop);
    m_base += drop;
}

std::vector<float> Resampler::Convert(const float* interleaved, std::size_t frames, int channels,
                                      int fromRate, int toRate) {
    Resampler r(fromRate, toRate, channels);
    std::vector<float> out;
    out.reserve(static_cast<std::size_t>(OutputFrames(static_cast<std::int64_t>(frames), fromRate, toRate)) *
                channels);
    r.Push(interleaved, frames, out);
    r.Finish(out);
    return out;
}

}  // namespace bf
