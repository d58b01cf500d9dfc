// ReplayRecorder and ReplayPlayer: --record and --replay. The recorder writes the first match of the run:
// from the frame the match is set up (its seed is drawn then, so the map and every random effect follow from
// the file) to the frame the player leaves its results, the pointer as the game saw it in each frame. The
// player sets up the same match, holds the bot back for that stretch, and puts the pointer where the file
// says, one frame ahead through the ordinary input queue, so the match sees the same presses on the same
// frames and ends with the same match line. A headless recording replays exactly; a windowed one replays the
// same input, but its frames were timed by the wall clock, so the match may come out differently.
#pragma once

#include <cstdint>
#include <string>

#include "app/game/Replay.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace bf {

class AutoPlayer;
class Game;

class ReplayRecorder : public Component {
  public:
    // `header` carries what the command line knows: the seed for the match, the bot's pattern, the files.
    ReplayRecorder(std::string path, Replay header);
    ~ReplayRecorder() override;

    const Replay& Recorded() const { return m_replay; }
    bool Written() const { return m_phase == Phase::Done; }

  protected:
    void OnStart() override;
    void OnUpdate() override;

  private:
    enum class Phase { Waiting, Recording, Done };
    void Begin(Game& game);
    void Write();

    std::string m_path;
    Replay m_replay;
    Phase m_phase = Phase::Waiting;
    std::int64_t m_lastFrame = -1;  // the frame last captured
    Subscription m_starting, m_left;
    Subscription m_practised;  // a match taken into practice leaves no match to replay
};

class ReplayPlayer : public Component {
  public:
    ReplayPlayer(Replay replay, AutoPlayer* bot);

  protected:
    void OnStart() override;
    void OnUpdate() override;

  private:
    enum class Phase { Waiting, Playing, Done };
    void Begin(Game& game);
    void End();

    Replay m_replay;
    AutoPlayer* m_bot;
    Phase m_phase = Phase::Waiting;
    std::size_t m_next = 0;  // the frame whose pointer is queued next
    Subscription m_starting, m_left;
};

}  // namespace bf
