// MatchDirector: runs the command line's matches. With --test-audio it decodes the audio, reads the chart
// (both off the main thread) and starts each match from the menu the way mode selection would, with the
// controller's developer switch isTesting; otherwise, with the bot, it has the bot choose the song and mode
// on the menu's screens. A song that fails to load ends the run with an error. After the asked number of
// matches it ends the run once the menu shows and the results have paid out. A test audio or chart that
// cannot be used ends the run with an error.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/game/GameOptions.h"
#include "chart/Note.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace bf {

class AudioImporter;
class AutoPlayer;
class ShopBot;

class MatchDirector : public Component {
  public:
    MatchDirector(GameOptions options, AutoPlayer* bot);
    ~MatchDirector() override;

    int MatchesPlayed() const { return m_played; }
    // What the run was asked for and has not done yet, "" when nothing is left.
    std::string WorkLeft() const;
    // Matches wait until the shop's steps are done (nullptr: no steps).
    const ShopBot* shopBot = nullptr;

    static constexpr int kExitError = 1;

  protected:
    void OnStart() override;
    void OnUpdate() override;

  private:
    // The test chart, read from its file and parsed once, on a worker: a large chart costs no frame.
    struct ChartRead {
        std::vector<Note> notes;
        std::string error;  // empty when the chart is usable
    };
    static ChartRead ReadChart(std::string path, std::string shownName);
    void TakeChart();

    bool MenuIsIdle() const;
    void StartTestMatch();
    void Fail(const std::string& message);

    GameOptions m_options;
    AutoPlayer* m_bot;
    std::unique_ptr<AudioImporter> m_importer;
    Subscription m_imported;
    Subscription m_left;
    Subscription m_practiceLeft;
    Subscription m_loaded;  // the song loader, while a match is being started
    ClipPtr m_clip;
    std::vector<Note> m_notes;
    std::future<ChartRead> m_chartRead;
    std::string m_key;
    bool m_waitingForAudio = false;
    bool m_starting = false;  // a match was asked for and has not set up yet
    int m_played = 0;
    bool m_done = false;
    int m_framesWithGame = 0;  // frames seen since the match controller appeared, up to 2
};

}  // namespace bf
