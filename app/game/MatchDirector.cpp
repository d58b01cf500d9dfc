#include "app/game/MatchDirector.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/game/AutoPlayer.h"
#include "app/game/BotSteps.h"
#include "app/game/ShopBot.h"
#include "catalogue/ListSong.h"
#include "catalogue/RemoteConfig.h"
#include "catalogue/SongLoader.h"
#include "chart/JsonHelper.h"
#include "chart/Note.h"
#include "chart/NoteJson.h"
#include "foundation/UIHandler.h"
#include "match/Game.h"
#include "menus/ListSongLoader.h"
#include "menus/UI.h"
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

// m_done makes OnUpdate return early on any frame that still runs after the quit request, so no
// match starts behind a failure.
void MatchDirector::Fail(const std::string& message) {
    Log::Error(message);
    m_done = true;
    Host::RequestQuit(kExitError);
}

void MatchDirector::OnStart() {
    m_left = Game::onMatchLeft.Subscribe([this](Game& game) {
        if (game.mode != Mode::Tutorial) ++m_played;
    });
    // A match taken into practice is over when the player leaves practice: it leaves no results.
    m_practiceLeft = Game::onPracticeLeft.Subscribe([this](Game&) { ++m_played; });
    if (!m_options.IsTesting()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path audio = fs::absolute(m_options.testAudio, ec);
    m_key = fs::path(m_options.testAudio).stem().string();
    m_chartRead = std::async(std::launch::async, &MatchDirector::ReadChart,
                             fs::absolute(m_options.testChart, ec).string(), m_options.testChart);
    m_importer = std::make_unique<AudioImporter>();
    m_imported = m_importer->onLoaded.Subscribe([this](const AudioImporter::Result& result) {
        m_waitingForAudio = false;
        if (!result.Ok()) return Fail("Cannot decode the test audio " + result.path + ": " + result.error);
        m_clip = result.clip;
    });
    m_waitingForAudio = true;
    m_importer->Import(audio.string());
}

// Runs on the worker, so a failure travels back as text and TakeChart reports it from OnUpdate.
MatchDirector::ChartRead MatchDirector::ReadChart(std::string path, std::string shownName) {
    ChartRead out;
    const auto chart = Files::ReadText(path);
    if (!chart) {
        out.error = "Cannot read the test chart " + shownName;
        return out;
    }
    try {
        out.notes = JsonHelper::ToArray<Note>(*chart);
        if (out.notes.empty()) out.error = "The test chart has no notes: " + shownName;
    } catch (const JsonError& e) {
        out.error = "The test chart is not a chart: " + std::string(e.what());
    }
    return out;
}

void MatchDirector::TakeChart() {
    // get() leaves the future invalid, so OnUpdate takes the chart once and skips this branch
    // afterwards.
    ChartRead read = m_chartRead.get();
    if (!read.error.empty()) return Fail(read.error);
    m_notes = std::move(read.notes);
}

std::string MatchDirector::WorkLeft() const {
    const bool automatic = m_options.IsTesting() || m_options.autoplay.has_value();
    if (!automatic || m_done) return "";
    const int left = std::max(0, m_options.matches - m_played);
    if (left == 0) return "the return to the menu after the last match";
    return std::to_string(left) + " of " + std::to_string(m_options.matches) + " matches not played";
}

bool MatchDirector::MenuIsIdle() const {
    const Game* game = Game::GetInstance();
    if (!game || game->IsInGame()) return false;
    if (const GunFinish* finish = UIHandler::Active() ? UIHandler::I().GetUI<GunFinish>() : nullptr) {
        if (finish->IsClaiming()) return false;
        if (finish->m_content && finish->m_content->ActiveInHierarchy()) return false;
    }
    const ListSongLoader* list = UI::Active() ? UI::I().listSongLoader : nullptr;
    return !list || list->IsShown();
}

void MatchDirector::StartTestMatch() {
    // The last beat ends the match, so a note the song never reaches would leave it running for good.
    const double length = m_clip ? m_clip->Length() : 0;
    const auto late = std::find_if(m_notes.begin(), m_notes.end(),
                                   [&](const Note& note) { return note.timestamp > length; });
    if (m_clip && m_clip->Frames() > 0 && late != m_notes.end()) {
        char text[160];
        std::snprintf(text, sizeof text, "a note at %.3f s lies past the end of the %.3f s audio",
                      static_cast<double>(late->timestamp), length);
        return Fail("The test chart does not fit its audio (" + std::string(text) + "); no match was played");
    }
    Game& game = Game::I();
    game.isTesting = true;
    game.clipTesting = m_clip;
    // The chart reaches the controller already read, through the loader: no text for it to parse again.
    game.textAsset.clear();
    game.mode = m_options.mode;
    game.m_currentSong = Song{m_key, m_key, ""};
    // The test song is no catalogue entry: hand it to the loader so the load takes no download path.
    if (game.songLoader) game.songLoader->Provide(m_key, m_clip, m_notes);
    game.StartLoadSong();
}

void MatchDirector::OnUpdate() {
    // The tutorial check runs at the end of the controller's first frame, which comes after start-up: give it
    // its chance to take over first.
    const bool automatic = m_options.IsTesting() || m_options.autoplay.has_value();
    if (m_chartRead.valid()) {
        BotSteps::On(BotSteps::kMatches, "read the test audio and chart", 120);
        if (m_chartRead.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        TakeChart();
    }
    if (m_done) return BotSteps::Off(BotSteps::kMatches);
    if (m_waitingForAudio) return;
    if (m_framesWithGame < 2) {
        if (Game::GetInstance()) ++m_framesWithGame;
        return;
    }
    if (shopBot && !shopBot->Done()) return BotSteps::Off(BotSteps::kMatches);
    const Game* current = Game::GetInstance();
    if (m_starting) {
        if (current && current->IsInGame()) {
            m_starting = false;
            m_loaded.Reset();
            BotSteps::Off(BotSteps::kMatches);
        }
        return;
    }
    if (!MenuIsIdle()) {
        // In a match the bot has the deadlines; after one, the results and the menu are the director's.
        if (!automatic || (current && current->IsInGame())) {
            BotSteps::Off(BotSteps::kMatches);
        } else {
            BotSteps::On(BotSteps::kMatches,
                         m_played == 0 ? std::string("reach the menu")
                                       : "return to the menu after match " + std::to_string(m_played),
                         90);
        }
        return;
    }
    if (!automatic) return;
    if (m_played >= m_options.matches) {
        m_done = true;
        BotSteps::Off(BotSteps::kMatches);
        Host::RequestQuit(0);
        return;
    }
    Game& game = Game::I();
    game.mode = m_options.mode;
    // A load that fails starts no match: the run ends with the reason instead of idling in the menu.
    if (game.songLoader) {
        m_loaded = game.songLoader->onLoaded.Subscribe([this](ClipPtr clip, const std::vector<Note>& notes) {
            if (!m_starting || (clip && !notes.empty())) return;
            const Game* current = Game::GetInstance();
            const std::string key = current ? current->m_currentSong.key : m_options.play;
            Fail("The song \"" + ListSong::ToAscii(key) + "\" could not be loaded; no match was played");
        });
    }
    m_starting = true;
    // A download may take its time-out for each of its files; the menu's own steps are the bot's.
    const int timeout = RemoteConfig::GetInstance() ? RemoteConfig::I().remoteData.downloadTimeOut : 15;
    BotSteps::On(BotSteps::kMatches,
                 "start match " + std::to_string(m_played + 1) + " of " + std::to_string(m_options.matches),
                 3.0 * timeout + 60);
    if (m_options.IsTesting()) {
        StartTestMatch();
    } else if (m_bot) {
        m_bot->playFromMenu = true;
    }
}

}  // namespace bf
