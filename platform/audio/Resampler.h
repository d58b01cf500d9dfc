// Resampler: converts interleaved float audio between sample rates with libsoxr. It streams, so a song can be
// decoded and converted chunk by chunk without holding a second full copy. The converter is linear phase and
// its delay is taken out: input time t lands at output time t, which keeps beat timing exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct soxr;

namespace bf {

class Resampler {
  public:
    Resampler(int fromRate, int toRate, int channels);

    // Appends to `out` every output frame the converter gives for the input seen so far.
    void Push(const float* interleaved, std::size_t frames, std::vector<float>& out);
    // Ends the stream: appends the remaining frames, for round(inputFrames × toRate ÷ fromRate) in total.
    void Finish(std::vector<float>& out);

    // Whole-buffer convenience.
    static std::vector<float> Convert(const float* interleaved, std::size_t frames, int channels,
                                      int fromRate, int toRate);
    static std::int64_t OutputFrames(std::int64_t inputFrames, int fromRate, int toRate);

  private:
    struct Delete {
        void operator()(soxr* s) const;
    };
    // Runs `frames` of input (null: the end) through the converter, appending at most `limit` frames.
    void Run(const float* interleaved, std::size_t frames, std::vector<float>& out, std::int64_t limit);

    int m_channels;
    int m_fromRate;
    int m_toRate;
    std::unique_ptr<soxr, Delete> m_soxr;  // null when both rates are equal
    std::int64_t m_inputFrames = 0;
    std::int64_t m_outputFrames = 0;
};

}  // namespace bf
