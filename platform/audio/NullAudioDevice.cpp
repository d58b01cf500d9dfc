/*
 * Stands in for sound hardware by rendering the mix whenever the caller reports elapsed time. Each
 * call replaces the last block, and while capture is on the block is also appended to a recording
 * that TakeCapture hands over and empties.
 */
#include "platform/audio/NullAudioDevice.h"

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

namespace bf {

int NullAudioDevice::Advance(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        m_block.clear();
        return 0;
    }
    const double exact = seconds * AudioClip::kSampleRate + m_carry;
    const double whole = std::floor(exact + 0.5);
    // Rounding up leaves a negative carry: two steps of 0.48 frames render 0 then 1, carrying 0.48
    // then -0.04.
    m_carry = exact - whole;
    const int frames = static_cast<int>(whole);
    m_block.resize(static_cast<std::size_t>(frames) * AudioClip::kChannels);
    if (frames > 0) m_mixer.Render(m_block.data(), frames, NowNs());
    m_rendered += frames;
    if (m_capturing && m_capture.size() / AudioClip::kChannels + frames <= kMaxCaptureFrames) {
        m_capture.insert(m_capture.end(), m_block.begin(), m_block.end());
    }
    return frames;
}

void NullAudioDevice::SetCapture(bool on) {
    m_capturing = on;
    if (!on) m_capture.clear();
}

std::vector<float> NullAudioDevice::TakeCapture() {
    std::vector<float> out;
    out.swap(m_capture);
    return out;
}

}  // namespace bf
