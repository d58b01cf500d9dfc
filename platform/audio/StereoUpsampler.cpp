#include "platform/audio/StereoUpsampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <numeric>
#include <stdexcept>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BF_UPSAMPLER_AVX2 1
#endif

namespace bf {

namespace {

constexpr int kTaps = 2 * StereoUpsampler::kHalfWidth;
static_assert(kTaps % 8 == 0, "rows are whole vectors of eight");
constexpr double kPassBand = 0.82;    // of the input's Nyquist frequency, kept flat
constexpr double kKaiserBeta = 10.0;  // about 100 dB down beyond the transition band

double BesselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 60; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < sum * 1e-14) break;
    }
    return sum;
}

std::int16_t ToSample(float v) {
    return static_cast<std::int16_t>(std::clamp(std::lrint(v), -32768L, 32767L));
}

// Shared by both kernels: output `frame`'s centre input frame and its phase, advanced one frame at a time
// (every rate here goes up, so the centre moves by 0 or 1).
struct Walk {
    std::int64_t centre;
    std::int64_t phase;
    std::int64_t up, down;
    void Next() {
        phase += down;
        if (phase >= up) {
            phase -= up;
            ++centre;
        }
    }
};

void ProducePlain(const float* rows, const float* left, const float* right, Walk w, std::size_t count,
                  std::int16_t* out) {
    for (std::size_t n = 0; n < count; ++n, w.Next()) {
        const float* c = rows + w.phase * kTaps;
        const float* l = left + w.centre;
        const float* r = right + w.centre;
        float accL[8] = {};
        float accR[8] = {};
        for (int j = 0; j < kTaps; j += 8) {
            for (int k = 0; k < 8; ++k) {
                accL[k] += l[j + k] * c[j + k];
                accR[k] += r[j + k] * c[j + k];
            }
        }
        const float sumL =
            ((accL[0] + accL[4]) + (accL[1] + accL[5])) + ((accL[2] + accL[6]) + (accL[3] + accL[7]));
        const float sumR =
            ((accR[0] + accR[4]) + (accR[1] + accR[5])) + ((accR[2] + accR[6]) + (accR[3] + accR[7]));
        out[2 * n] = ToSample(sumL);
        out[2 * n + 1] = ToSample(sumR);
    }
}

#ifdef BF_UPSAMPLER_AVX2
__attribute__((target("avx2,fma"))) void ProduceAvx2(const float* rows, const float* left, const float* right,
                                                     Walk w, std::size_t count, std::int16_t* out) {
    for (std::size_t n = 0; n < count; ++n, w.Next()) {
        const float* c = rows + w.phase * kTaps;
        const float* l = left + w.centre;
        const float* r = right + w.centre;
        __m256 l0 = _mm256_setzero_ps(), l1 = _mm256_setzero_ps();
        __m256 r0 = _mm256_setzero_ps(), r1 = _mm256_setzero_ps();
        int j = 0;
#pragma GCC unroll 4
        for (; j + 16 <= kTaps; j += 16) {
            __m256 c0 = _mm256_load_ps(c + j);
            __m256 c1 = _mm256_load_ps(c + j + 8);
            // Held in registers: otherwise the compiler loads each twice, once a channel, as the
            // multiplies' memory operand, and the taps' loads outnumber the multiplies.
            asm("" : "+x"(c0), "+x"(c1));
            l0 = _mm256_fmadd_ps(_mm256_loadu_ps(l + j), c0, l0);
            r0 = _mm256_fmadd_ps(_mm256_loadu_ps(r + j), c0, r0);
            l1 = _mm256_fmadd_ps(_mm256_loadu_ps(l + j + 8), c1, l1);
            r1 = _mm256_fmadd_ps(_mm256_loadu_ps(r + j + 8), c1, r1);
        }
        if (j < kTaps) {
            const __m256 c0 = _mm256_load_ps(c + j);
            l0 = _mm256_fmadd_ps(_mm256_loadu_ps(l + j), c0, l0);
            r0 = _mm256_fmadd_ps(_mm256_loadu_ps(r + j), c0, r0);
        }
        // Both channels' sums side by side, rounded and saturated to 16 bits in one go.
        __m256 s = _mm256_hadd_ps(_mm256_add_ps(l0, l1), _mm256_add_ps(r0, r1));
        s = _mm256_hadd_ps(s, s);
        const __m128 lr = _mm_add_ps(_mm256_castps256_ps128(s), _mm256_extractf128_ps(s, 1));
        const __m128i packed = _mm_packs_epi32(_mm_cvtps_epi32(lr), _mm_setzero_si128());
        const int pair = _mm_cvtsi128_si32(packed);
        std::memcpy(out + 2 * n, &pair, sizeof pair);
    }
}

bool HaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return have;
}
#endif

// 32-byte aligned rows for the vector loads.
float* AlignedRows(std::vector<float>& table) {
    const auto address = reinterpret_cast<std::uintptr_t>(table.data());
    return table.data() + ((32 - address % 32) % 32) / sizeof(float);
}

// The rows of one rate pair: m_up phases of kTaps taps, and 8 floats of slack for aligning them.
std::vector<float> BuildTable(std::int64_t up) {
    // In cycles per input sample. The stop band starts at the input's Nyquist frequency, so the output
    // holds nothing above the input's band: a clip played slower (practice lowers the pitch with the rate)
    // brings no image down into hearing. 72 taps at this window span the band between.
    const double pass = 0.5 * kPassBand;
    const double stop = 0.5;
    const double cutoff = 0.5 * (pass + stop);
    std::vector<float> table(static_cast<std::size_t>(up) * kTaps + 8, 0.0f);
    float* rows = AlignedRows(table);
    const double i0Beta = BesselI0(kKaiserBeta);
    std::vector<double> taps(kTaps);
    for (std::int64_t p = 0; p < up; ++p) {
        const double frac = static_cast<double>(p) / static_cast<double>(up);
        double sum = 0.0;
        for (int j = 0; j < kTaps; ++j) {
            const double d = frac + (StereoUpsampler::kHalfWidth - 1) - j;  // from the output's time back
            const double x = 2.0 * cutoff * d;
            const double sinc =
                std::abs(x) < 1e-12 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double r = d / StereoUpsampler::kHalfWidth;
            const double window =
                std::abs(r) >= 1.0 ? 0.0 : BesselI0(kKaiserBeta * std::sqrt(1.0 - r * r)) / i0Beta;
            taps[static_cast<std::size_t>(j)] = sinc * window;
            sum += taps[static_cast<std::size_t>(j)];
        }
        // Unity gain at DC in every phase, so a constant stays constant.
        float* row = rows + p * kTaps;
        for (int j = 0; j < kTaps; ++j) row[j] = static_cast<float>(taps[static_cast<std::size_t>(j)] / sum);
    }
    return table;
}

}  // namespace

StereoUpsampler::StereoUpsampler(int fromRate, int toRate) {
    if (fromRate <= 0 || toRate < fromRate) throw std::invalid_argument("StereoUpsampler: bad rates");
    const std::int64_t g = std::gcd(fromRate, toRate);
    m_up = toRate / g;
    m_down = fromRate / g;
    // Built once a rate pair and shared: every part of a whole decode and every song opened has one, and
    // building the rows costs more than a millisecond.
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::shared_ptr<std::vector<float>>> tables;
    {
        std::lock_guard lock(mutex);
        std::shared_ptr<std::vector<float>>& table = tables[{fromRate, toRate}];
        if (!table) table = std::make_shared<std::vector<float>>(BuildTable(m_up));
        m_table = table;
    }
    m_rows = AlignedRows(*m_table);
}

void StereoUpsampler::Produce(const float* left, const float* right, std::int64_t inputStart,
                              std::int64_t frame, std::size_t count, std::int16_t* out) const {
    if (count == 0) return;
    Walk w{FirstInput(frame) - inputStart, frame * m_down % m_up, m_up, m_down};
#ifdef BF_UPSAMPLER_AVX2
    if (HaveAvx2()) {
        ProduceAvx2(m_rows, left, right, w, count, out);
        return;
    }
#endif
    ProducePlain(m_rows, left, right, w, count, out);
}

}  // namespace bf
