/*
 * Replaces a stereo bus with its reverberation alone, so the caller adds the dry sound itself.
 * Both channels are fed the same mono sum through their own eight parallel combs and four chained
 * all-passes; the width comes only from the right channel's slightly longer buffers.
 */
#include "content/Reverb.h"

#include <array>
#include <cmath>
#include <vector>

namespace bf {

namespace {

// Comb and all-pass lengths in samples at 44.1 kHz; mutually prime-ish so their echoes never line up.
constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllPasses = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;

// A delay line that feeds back through a one-pole low-pass held in `store`, so highs fade faster
// than lows. The buffer must be sized before the first Process call.
struct Comb {
    std::vector<float> buffer;
    std::size_t index = 0;
    float store = 0.0f;
    float Process(float in, float feedback, float damp) {
        const float out = buffer[index];
        store = out * (1.0f - damp) + store * damp;
        buffer[index] = in + store * feedback;
        if (++index == buffer.size()) index = 0;
        return out;
    }
};

struct AllPass {
    std::vector<float> buffer;
    std::size_t index = 0;
    float Process(float in) {
        const float stored = buffer[index];
        buffer[index] = in + stored * 0.5f;
        if (++index == buffer.size()) index = 0;
        return stored - in;
    }
};

// Keeps delay times equal at other rates: 1116 samples become 1215 at 48 kHz, or 1240 with the
// right channel's extra 23.
std::size_t Scaled(int samples44k, int rate, int extra) {
    return static_cast<std::size_t>(std::lround((samples44k + extra) * rate / 44100.0));
}

}  // namespace

void Reverb::Process(PcmData& bus, double roomSize, double damping) {
    if (bus.channels != 2) return;
    // The default 0.82 gives about 0.93; even a full 1 gives 0.98, below unity, so the tail
    // decays.
    const float feedback = static_cast<float>(0.7 + 0.28 * roomSize);
    const float damp = static_cast<float>(damping * 0.4);
    std::array<std::array<Comb, 8>, 2> combs;
    std::array<std::array<AllPass, 4>, 2> allPasses;
    for (int c = 0; c < 2; ++c) {
        for (std::size_t k = 0; k < kCombs.size(); ++k) {
            combs[c][k].buffer.assign(Scaled(kCombs[k], bus.sampleRate, c * kStereoSpread), 0.0f);
        }
        for (std::size_t k = 0; k < kAllPasses.size(); ++k) {
            allPasses[c][k].buffer.assign(Scaled(kAllPasses[k], bus.sampleRate, c * kStereoSpread), 0.0f);
        }
    }
    const std::size_t frames = bus.Frames();
    for (std::size_t f = 0; f < frames; ++f) {
        const float in = (bus.At(f, 0) + bus.At(f, 1)) * 0.015f;
        for (int c = 0; c < 2; ++c) {
            float sum = 0.0f;
            for (Comb& comb : combs[c]) sum += comb.Process(in, feedback, damp);
            for (AllPass& pass : allPasses[c]) sum = pass.Process(sum);
            bus.At(f, c) = sum;
        }
    }
}

}  // namespace bf
