/*
 * Replaces a stereo bus with its echoes: the mono sum enters the left line, left feeds right, and
 * right returns to left scaled by the feedback, so a hit sounds left, right, then left again.
 */
#include "content/PingPongDelay.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace bf {

void PingPongDelay::Process(PcmData& bus, double delaySeconds, double feedback, double dampHz) {
    if (bus.channels != 2) return;
    const auto length = static_cast<std::size_t>(std::max(1L, std::lround(delaySeconds * bus.sampleRate)));
    std::vector<float> left(length, 0.0f), right(length, 0.0f);
    const float fb = static_cast<float>(std::clamp(feedback, 0.0, 0.9));
    // One-pole low-pass inside the loop: each echo loses a little top end, like tape.
    const float a = static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * dampHz / bus.sampleRate));
    float lowL = 0.0f, lowR = 0.0f;
    std::size_t index = 0;
    const std::size_t frames = bus.Frames();
    for (std::size_t f = 0; f < frames; ++f) {
        const float in = 0.5f * (bus.At(f, 0) + bus.At(f, 1));
        const float outL = left[index];
        const float outR = right[index];
        lowL += a * (outL - lowL);
        lowR += a * (outR - lowR);
        // Both lines were read before these writes, so each delays by exactly `length` frames.
        // Feedback is capped at 0.9, so the repeats die away.
        left[index] = in + lowR * fb;
        right[index] = lowL;
        if (++index == length) index = 0;
        bus.At(f, 0) = outL;
        bus.At(f, 1) = outR;
    }
}

}  // namespace bf
