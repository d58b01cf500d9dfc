#include "app/game/SimulatedInterruptions.h"

#include <algorithm>

#include "foundation/SoundMusic.h"
#include "match/Game.h"
#include "match/MatchHud.h"
#include "platform/core/Interruption.h"
#include "platform/input/Input.h"
#include "platform/input/WindowEvent.h"

namespace bf {

SimulatedInterruptions::SimulatedInterruptions(std::vector<double> songTimes)
    : m_times(std::move(songTimes)) {
    std::sort(m_times.begin(), m_times.end());
}

void SimulatedInterruptions::OnStart() {
    m_matchStarting = Game::onMatchStarting.Subscribe([this](Game&) { m_next = 0; });
    // A tutorial run (or its retry) starts on its own prompt, not through a match start.
    m_tutorialStarting = MatchHud::onTutorial.Subscribe([this] { m_next = 0; });
}

void SimulatedInterruptions::OnUpdate() {
    if (m_awayFrames > 0) {
        if (--m_awayFrames == 0) Interruption::End();
        return;
    }
    const Game* game = Game::GetInstance();
    if (m_next >= m_times.size() || !game || game->State() != Game::MatchState::Running) return;
    const SoundMusic* music = game->Source();
    if (!music || !music->m_audioSource.IsPlaying() || music->m_audioSource.Time() < m_times[m_next]) return;
    ++m_next;
    m_awayFrames = kAwayFrames;
    Interruption::Begin(Interruption::Cause::FocusLost);
    // As a real window does: the lost focus lets go of a held press, without a click.
    Input::HandleWindowEvent(WindowEvent{.type = WindowEvent::Type::FocusLost});
}

}  // namespace bf
