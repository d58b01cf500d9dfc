#include "app/game/MatchDirector.h"

#include <filesystem>

#include "app/game/AutoPlayer.h"
#include "catalogue/SongLoader.h"
#include "foundation/JsonHelper.h"
#include "foundation/UI.h"
#include "match/Game.h"
#include "match/Note.h"
#include "menus/ListSongLoader.h"
#include "platform/audio/AudioImporter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/host/Host.h"
#include "platform/store/Files.h"
#include "screens/GunFinish.h"

namespace bf {

MatchDirector::MatchDirector(GameOptions options, AutoPlayer* bot)
    : m_options(std::move(options)), m_bot(bot) {}

MatchDirector::~MatchDirector() = default;

void MatchDirector::Fail(const std::string& message) {
    Log::Error(message);
    m_done = true;
    Host::RequestQuit(kExitError);
}

void MatchDirector::OnStart() {
    m_left = Game::onMatchLeft.Subscribe([this](Game& game) {
        if (game.mode != Mode::Tutorial) ++m_played;
    });
    if (!m_options.IsTesting()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path audio = fs::absolute(m_options.testAudio, ec);
    m_key = fs::path(m_options.testAudio).stem().string();
    const auto chart = Files::ReadText(fs::absolute(m_options.testChart, ec).string());
    if (!chart) return Fail("Cannot read the test chart " + m_options.testChart);
    try {
        if (JsonHelper::ToArray<Note>(*chart).empty())
            return Fail("The test chart has no notes: " + m_options.testChart);
    } catch (const JsonError& e) {
        return Fail("The test chart is not a chart: " + std::string(e.what()));
    }
    m_chart = *chart;
    m_importer = std::make_unique<AudioImporter>();
    m_imported = m_importer->onLoaded.Subscribe([this](const AudioImporter::Result& result) {
        m_waitingForAudio = false;
        if (!result.Ok()) return Fail("Cannot decode the test audio " + result.path + ": " + result.error);
        m_clip = result.clip;
    });
    m_waitingForAudio = true;
    m_importer->Import(audio.string());
}

bool MatchDirector::MenuIsIdle() const {
    const Game* game = Game::GetInstance();
    if (!game || game->m_isInGame) return false;
    if (const GunFinish* finish = game->m_gunFinish) {
        if (finish->IsClaiming()) return false;
        if (finish->m_content && finish->m_content->ActiveInHierarchy()) return false;
    }
    const ListSongLoader* list = UI::Active() ? UI::I().listSongLoader : nullptr;
    return !list || list->IsShown();
}

void MatchDirector::StartTestMatch() {
    Game& game = Game::I();
    game.isTesting = true;
    game.clipTesting = m_clip;
    game.textAsset = m_chart;
    game.mode = m_options.mode;
    game.m_currentSong = Song{m_key, m_key, ""};
    // The test song is no catalogue entry: hand it to the loader so the load takes no download path.
    if (game.songLoader) {
        std::vector<Note> notes;
        try {
            notes = JsonHelper::ToArray<Note>(m_chart);
        } catch (const JsonError&) {
            // Game reads the chart itself and reports it; an unreadable one starts no match.
        }
        game.songLoader->Provide(m_key, m_clip, std::move(notes));
    }
    game.StartLoadSong();
}

void MatchDirector::OnUpdate() {
    // The tutorial check runs at the end of the controller's first frame, which comes after start-up: give it
    // its chance to take over first.
    if (m_done || m_waitingForAudio) return;
    if (m_framesWithGame < 2) {
        if (Game::GetInstance()) ++m_framesWithGame;
        return;
    }
    if (m_starting) {
        if (const Game* game = Game::GetInstance(); game && game->m_isInGame) m_starting = false;
        return;
    }
    if (!MenuIsIdle()) return;
    const bool automatic = m_options.IsTesting() || m_options.autoplay.has_value();
    if (!automatic) return;
    if (m_played >= m_options.matches) {
        m_done = true;
        Host::RequestQuit(0);
        return;
    }
    Game::I().mode = m_options.mode;
    if (m_options.IsTesting()) {
        StartTestMatch();
    } else if (m_bot) {
        m_bot->playFromMenu = true;
    }
    m_starting = true;
}

}  // namespace bf
