/*
 * Records the pointer of one match frame by frame, and plays such a recording back as scripted
 * input. Both components wait for the match-starting event, seed Random there with the replay's
 * seed, and do their frame work in OnUpdate only while recording or playing. The recorder saves
 * its frames when the match is left; the player compares chart digests first, then queues each
 * frame one update ahead. Both sides read the pointer through PointerNow, so recorded and live
 * states compare like with like.
 */
#include "app/game/ReplayRecorder.h"

#include "app/game/AutoPlayer.h"
#include "catalogue/ListSong.h"
#include "foundation/Profile.h"
#include "match/Game.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"

namespace bf {

namespace {
Replay::PointerFrame PointerNow() {
    const Vec2 at = Input::PointerPosition();
    return {Input::PointerHeld(), at.x, at.y};
}
}  // namespace

// ---- recording

ReplayRecorder::ReplayRecorder(std::string path, Replay header)
    : m_path(std::move(path)), m_replay(std::move(header)) {}

// Only a match still in Recording is written here; one that was left normally is already Done and
// its file is not written twice.
ReplayRecorder::~ReplayRecorder() {
    // A run that stops mid-match (the window closed, the frame limit) still leaves what was played.
    if (m_phase == Phase::Recording) {
        Log::Error("The match had not ended when the run stopped: the replay at " + m_path +
                   " ends where the run did");
        Write();
    }
}

void ReplayRecorder::OnStart() {
    m_starting = Game::onMatchStarting.Subscribe([this](Game& game) {
        if (m_phase == Phase::Waiting) Begin(game);
    });
    m_left = Game::onMatchLeft.Subscribe([this](Game&) {
        if (m_phase != Phase::Recording) return;
        // The press that left the results lands in the input phase, before this frame's update: keep it.
        if (Time::FrameCount() != m_lastFrame) m_replay.frames.push_back(PointerNow());
        Write();
        m_phase = Phase::Done;
    });
    m_practised = Game::onPracticeLeft.Subscribe([this](Game&) {
        if (m_phase != Phase::Recording) return;
        Log::Info("A match taken into practice is not recorded: the replay waits for the next match");
        // Going back to Waiting, not Done, lets the next match call Begin, which seeds again and
        // drops the frames gathered so far.
        m_phase = Phase::Waiting;
    });
}

// Fills in what only the running match knows; the seed itself came with the header. The digest is
// taken here, so the notes must be loaded before the starting event is raised.
void ReplayRecorder::Begin(Game& game) {
    Random::Seed(m_replay.seed);
    m_replay.song = game.m_currentSong.key;
    m_replay.mode = game.mode;
    m_replay.chartVersion = game.m_currentSong.versionJson;
    m_replay.chartDigest = Replay::Digest(game.notes);
    m_replay.screenWidth = static_cast<int>(Screen::Size().x);
    m_replay.screenHeight = static_cast<int>(Screen::Size().y);
    m_replay.sensitivity = Profile::Sensitive();
    m_replay.latency = Profile::Latency();
    m_replay.gun = Profile::GetCurrentGunSelected();
    m_replay.tile = Profile::GetCurrentTileSelected();
    m_replay.frames.clear();
    m_phase = Phase::Recording;
}

void ReplayRecorder::OnUpdate() {
    if (m_phase != Phase::Recording) return;
    m_replay.frames.push_back(PointerNow());
    // Lets the match-left handler tell whether this frame was already captured, so leaving after
    // the update does not store it twice.
    m_lastFrame = Time::FrameCount();
}

void ReplayRecorder::Write() {
    std::string error;
    // FromText refuses a replay with no frames, so a match left before its first update still gets
    // one.
    if (m_replay.frames.empty()) m_replay.frames.push_back(PointerNow());
    if (m_replay.Save(m_path, error)) {
        Log::Info("Replay of " + std::to_string(m_replay.frames.size()) + " frames written to " + m_path);
    } else {
        Log::Error("The replay cannot be written to " + m_path + ": " + error);
        Host::RequestQuit(1);
    }
}

// ---- playing back

ReplayPlayer::ReplayPlayer(Replay replay, AutoPlayer* bot) : m_replay(std::move(replay)), m_bot(bot) {}

void ReplayPlayer::OnStart() {
    m_starting = Game::onMatchStarting.Subscribe([this](Game& game) {
        if (m_phase == Phase::Waiting) Begin(game);
    });
    m_left = Game::onMatchLeft.Subscribe([this](Game&) {
        if (m_phase == Phase::Playing) End();
    });
}

// The chart is checked before anything is touched, so a refused replay neither reseeds Random nor
// suspends the bot. Another screen size is only logged, and the replay goes on.
void ReplayPlayer::Begin(Game& game) {
    if (game.m_currentSong.versionJson != m_replay.chartVersion ||
        Replay::Digest(game.notes) != m_replay.chartDigest) {
        Log::Error("The replay was recorded on another chart of \"" + ListSong::ToAscii(m_replay.song) +
                   "\" (version " + std::to_string(m_replay.chartVersion) + "); this one is version " +
                   std::to_string(game.m_currentSong.versionJson) + ", so it cannot be replayed");
        m_phase = Phase::Done;
        Host::RequestQuit(1);
        return;
    }
    const Vec2 size = Screen::Size();
    if (static_cast<int>(size.x) != m_replay.screenWidth || static_cast<int>(size.y) != m_replay.screenHeight)
        Log::Error("The replay was recorded at " + std::to_string(m_replay.screenWidth) + "x" +
                   std::to_string(m_replay.screenHeight) + "; at another size it may not play the same");
    Random::Seed(m_replay.seed);
    if (m_bot) m_bot->suspended = true;
    // Input queued in an update is seen in the next frame, so the first update already has to
    // queue frame 1. Frame 0 is never sent.
    m_next = 1;
    m_phase = Phase::Playing;
}

void ReplayPlayer::OnUpdate() {
    if (m_phase != Phase::Playing) return;
    // With 3 frames recorded, the updates that find m_next at 3 and 4 still wait for the match to
    // be left; the one that finds 5 gives up with an error.
    if (m_next >= m_replay.frames.size()) {
        // The last frame recorded is the one the results were left in, later in that frame than this.
        if (m_next++ < m_replay.frames.size() + 2) return;
        Log::Error("The replay ended before its match did");
        End();
        Host::RequestQuit(1);
        return;
    }
    // Queued now, applied at the start of the next frame: the frame the recording saw it in.
    const Replay::PointerFrame now = PointerNow();
    const Replay::PointerFrame want = m_replay.frames[m_next++];
    const Vec2 at{want.x, want.y};
    // Only differences from the live pointer are sent. A position that changes while nothing is
    // held in either state is skipped.
    if (want.held && !now.held) {
        ScriptedInput::Press(at);
    } else if (!want.held && now.held) {
        ScriptedInput::Release(at);
    } else if (want.held && (want.x != now.x || want.y != now.y)) {
        ScriptedInput::MoveTo(at);
    }
}

// Reached when the match is left and when the frames run out. A pointer still held is released, so
// the replay's last press does not stay down once the bot is let go again.
void ReplayPlayer::End() {
    m_phase = Phase::Done;
    if (Input::PointerHeld()) ScriptedInput::Release();
    if (m_bot) m_bot->suspended = false;
}

}  // namespace bf
