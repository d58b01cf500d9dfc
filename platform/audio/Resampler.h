// Resampler: converts interleaved float audio between sample rates with a windowed-sinc polyphase filter. It
// streams, so a song can be decoded and converted chunk by chunk without holding a second full copy. The
// filter is centred (linear phase, no delay): input time t lands at output time t, which keeps beat timing
// exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bf {

class Resampler {
  public:
    Resampler(int fromRate, int toRate, int channels);

    // Appends to `out` every output frame the input seen so far fully determines.
    void Push(const float* interleaved, std::size_t frames, std::vector<float>& out);
    // Ends the stream: appends the remaining frames, for round(inputFrames × toRate ÷ fromRate) in total.
    void Finish(std::vector<float>& out);

    // Whole-buffer convenience.
    static std::vector<float> Convert(const float* interleaved, std::size_t frames, int channels,
                                      int fromRate, int toRate);
    static std::int64_t OutputFrames(std::int64_t inputFrames, int fromRate, int toRate);

  private:
    void Produce(std::vector<float>& out, std::int64_t limit);
    void Compact();

    int m_channels;
    std::int64_t m_up = 1;    // output rate ÷ gcd
    std::int64_t m_down = 1;  // input rate ÷ gcd
    int m_halfWidth = 0;      // filter half-width in input samples
    int m_phases = 0;
    std::vector<float> m_table;                 // m_phases rows of 2 × m_halfWidth taps
    std::vector<std::vector<float>> m_history;  // per channel, input samples from absolute index m_base
    std::int64_t m_base = 0;
    std::int64_t m_inputFrames = 0;
    std::int64_t m_nextOutput = 0;
    bool m_passThrough = false;
};

}  // namespace bf
