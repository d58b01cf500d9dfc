/*
 * Collects song times tapped by key or button into one list, with a missing player counting as
 * time zero, and turns that list into text.
 */
#include "editor/BeatDetection.h"

#include <string>

#include "chart/JsonHelper.h"
#include "editor/WorldInput.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

namespace bf {

float BeatDetection::CurrentTime() const {
    return m_source ? static_cast<float>(m_source->Time()) : 0.0f;
}

void BeatDetection::OnUpdate() {
    if (WorldInput::GetKeyDown(Key::Left)) m_beats.push_back(CurrentTime());
    if (m_playOnSpace && WorldInput::GetKeyDown(Key::Space) && m_source && !m_source->IsPlaying())
        m_source->Play();
}

void BeatDetection::OnBeat() {
    const float t = CurrentTime();
    m_beats.push_back(t);
    Log::Info("Beat: " + std::to_string(t));
}

std::string BeatDetection::Gen() const {
    const std::string text = JsonHelper::ToJson(m_beats);
    Log::Info(text);
    return text;
}

// Fills the pointer only while it is null, so a player wired earlier wins over the shared one.
void BeatDetection::Reset(AudioSource* owned) {
    if (!m_source) m_source = owned;
}

}  // namespace bf
