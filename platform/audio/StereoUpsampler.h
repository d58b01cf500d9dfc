// StereoUpsampler: 16-bit stereo from an MP3's rate up to the mixer's 48 kHz (every MP3 rate is at or below
// it) by a polyphase windowed-sinc filter, linear phase and centred, so input time t lands at output time t.
// Flat to 0.82 of the input's Nyquist frequency (18.1 kHz at 44.1 kHz; -3 dB near 19.7 kHz) and about
// 100 dB down from the input's Nyquist frequency on, so the output holds nothing above the input's band.
// An output frame depends on the few dozen input frames around it only, so a conversion
// started anywhere gives exactly the samples of a straight pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace bf {

class StereoUpsampler {
  public:
    // Taps on each side of an output frame's time, in input frames.
    static constexpr int kHalfWidth = 36;

    StereoUpsampler(int fromRate, int toRate);

    // The input frames output frame `frame` is made from: [FirstInput, FirstInput + 2 × kHalfWidth).
    std::int64_t FirstInput(std::int64_t frame) const { return Centre(frame) - (kHalfWidth - 1); }

    // Output frames [0, n) whose taps all lie before input frame `inputEnd`.
    std::int64_t OutputsBefore(std::int64_t inputEnd) const {
        const std::int64_t last = inputEnd - kHalfWidth;  // one past the last centre they may have
        return last <= 0 ? 0 : (last * m_up + m_down - 1) / m_down;
    }

    // Writes `count` output frames from `frame` on into `out` (interleaved, rounded and saturated).
    // `left` and `right` hold the input's channels (the 16-bit values as floats) from input frame
    // `inputStart` on, far enough for the last output's taps.
    void Produce(const float* left, const float* right, std::int64_t inputStart, std::int64_t frame,
                 std::size_t count, std::int16_t* out) const;

  private:
    std::int64_t Centre(std::int64_t frame) const { return frame * m_down / m_up; }

    std::int64_t m_up = 1;    // output rate ÷ gcd
    std::int64_t m_down = 1;  // input rate ÷ gcd
    // m_up rows (one a phase) of 2 × kHalfWidth taps, aligned for vector loads.
    std::shared_ptr<std::vector<float>> m_table;
    const float* m_rows = nullptr;
};

}  // namespace bf
