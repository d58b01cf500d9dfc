/*
 * Turns the match controller's events into JSON text, one object per line on the stream given at
 * construction. The subscriptions made in the constructor drive it while the run lasts: each
 * callback builds its line with a static method that only reads the game and the profile, then
 * hands it to Write. Finish closes the account and belongs after the last match, since it stops
 * the match subscription and appends the exit line.
 */
#include "app/game/MatchReporter.h"

#include <ostream>

#include "chart/JsonHelper.h"
#include "foundation/Profile.h"
#include "match/Game.h"
#include "match/GunMapLoader.h"
#include "match/MatchReport.h"

namespace bf {

namespace {
// None falls out of the switch to the empty string, so a match without an outcome still yields a
// valid value. Leaving out a default lets compilers that check enum switches point at a newly
// added outcome.
const char* ResultName(Game::Outcome outcome) {
    switch (outcome) {
        case Game::Outcome::Finished:
            return "finished";
        case Game::Outcome::Lost:
            return "lost";
        case Game::Outcome::Ended:
            return "ended";
        case Game::Outcome::None:
            break;
    }
    return "";
}
}  // namespace

// The callbacks capture this and the stream is held by reference, so the reporter must keep its
// address, and the stream must outlive it, while the subscriptions stand.
MatchReporter::MatchReporter(std::ostream& out) : m_out(out) {
    m_left = Game::onMatchLeft.Subscribe([this](Game& game) { Write(MatchLine(game)); });
    m_practiceLoop = Game::onPracticeLoop.Subscribe(
        [this](Game& game, const Game::PracticeLoop& loop) { Write(PracticeLine(game, loop)); });
    m_practiceLeft = Game::onPracticeLeft.Subscribe([this](Game& game) { Write(PracticeEndLine(game)); });
}

namespace {
// Shared start of both practice lines, merged in by update(). Without a practice section from, to
// and rate are left out. The rate is stored as a whole percentage, so 85 is written as 0.85.
Json PracticeHead(const Game& game) {
    Json line = Json::object();
    line["song"] = game.m_currentSong.key;
    line["mode"] = ModeName(game.mode);
    if (const auto& section = game.Practice()) {
        line["from"] = section->from;
        line["to"] = section->to;
        line["rate"] = section->percent / 100.0;
    }
    return line;
}
}  // namespace

std::string MatchReporter::PracticeLine(const Game& game, const Game::PracticeLoop& loop) {
    Json line = Json::object();
    line["event"] = "practice";
    line.update(PracticeHead(game));
    line["loop"] = loop.loop;
    line["beats"] = loop.beats;
    line["perfect"] = loop.perfect;
    line["great"] = loop.great;
    line["miss"] = loop.miss;
    line["maxCombo"] = loop.maxCombo;
    line["songTime"] = loop.endedAt;
    return line.dump();
}

std::string MatchReporter::PracticeEndLine(const Game& game) {
    Json line = Json::object();
    line["event"] = "practiceEnd";
    line.update(PracticeHead(game));
    line["loops"] = game.PracticeLoops();
    return line.dump();
}

std::string MatchReporter::MatchLine(const Game& game) {
    Json line = Json::object();
    line["event"] = "match";
    line["song"] = game.m_currentSong.key;
    line["mode"] = ModeName(game.mode);
    line["result"] = ResultName(game.GetOutcome());
    line["points"] = game.PointInMatch();
    line["stars"] = game.StarInMatch();
    line["health"] = game.HealthInMatch();
    // Without a map loader the count is 0 instead of a null access.
    line["beats"] = game.m_mapLoader ? game.m_mapLoader->ListBeatTime().size() : 0;
    line["perfect"] = game.Stats().perfect;
    line["great"] = game.Stats().great;
    line["miss"] = game.Stats().miss;
    line["maxCombo"] = game.Stats().maxCombo;
    line["coins"] = game.Stats().coins;
    line["endlessPasses"] = game.Stats().endlessPasses;
    // Written only when true: a reader must take a missing key as false.
    if (game.IsAssisted()) line["assisted"] = true;
    line["interruptions"] = game.Stats().interruptions;
    line["gun"] = Profile::GetCurrentGunSelected();
    line["tile"] = Profile::GetCurrentTileSelected();
    line["accuracy"] = MatchReport::Accuracy(game.Stats().perfect, game.Stats().great, game.Stats().miss);
    // Five bins each: early to late (edges at 15 and 45 ms) and left to right of the gun's centre.
    line["timing"] = MatchReport::TimingBins(game.Stats().hits);
    line["position"] = MatchReport::PositionBins(game.Stats().hits);
    return line.dump();
}

std::string MatchReporter::ExitLine() {
    Json line = Json::object();
    line["event"] = "exit";
    line["totalPoint"] = Profile::TotalPoint();
    line["giftPoint"] = Profile::GiftPoint();
    return line.dump();
}

// The count covers lines of every kind, practice and exit lines included.
void MatchReporter::Write(const std::string& line) {
    m_out << line << '\n' << std::flush;
    ++m_reported;
}

void MatchReporter::Finish() {
    // Covers a match that has ended while its results are still open; an outcome of None means
    // there is no ended match to report.
    if (Game* game = Game::GetInstance(); game && game->GetOutcome() != Game::Outcome::None)
        Write(MatchLine(*game));
    // Dropped before the exit line, so a match left during shutdown cannot print after it.
    m_left.Reset();
    Write(ExitLine());
}

}  // namespace bf
