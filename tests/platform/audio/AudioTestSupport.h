// Shared helpers for the audio tests: a fixture running the null device, clips whose samples say which frame
// they are, and access to the build's rendered test audio.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"

namespace bf::test {

constexpr int kRate = AudioClip::kSampleRate;

inline std::string TestAudio(const std::string& name) {
    return std::string(BF_TEST_BINARY_DIR) + "/test-audio/" + name;
}

// Left sample of frame f is a value unique within 20000 frames, right is its negation: reading the output
// tells exactly which frame of the clip was played.
inline std::int16_t RampValue(std::int64_t frame) {
    return static_cast<std::int16_t>(frame % 20000 - 10000);
}

inline ClipPtr RampClip(std::int64_t frames, const std::string& name = "ramp") {
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames) * 2);
    for (std::int64_t f = 0; f < frames; ++f) {
        s[f * 2] = RampValue(f);
        s[f * 2 + 1] = static_cast<std::int16_t>(-RampValue(f));
    }
    return AudioClip::FromSamples(name, std::move(s));
}

inline ClipPtr ConstantClip(std::int64_t frames, std::int16_t value, const std::string& name = "dc") {
    return AudioClip::FromSamples(name,
                                  std::vector<std::int16_t>(static_cast<std::size_t>(frames) * 2, value));
}

inline float ToFloat(std::int16_t v) {
    return v / 32768.0f;
}

// Renders exactly `frames` frames on the null device.
inline void RenderFrames(int frames) {
    AudioSystem::Update(static_cast<double>(frames) / kRate);
}

inline float LeftAt(const std::vector<float>& block, std::size_t frame) {
    return block[frame * 2];
}

class NullAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AudioListener::SetVolume(1.0f);
        AudioSystem::Init(AudioBackend::Null);
    }
    void TearDown() override {
        AudioSystem::Shutdown();
        AudioListener::SetVolume(1.0f);
    }
};

}  // namespace bf::test
