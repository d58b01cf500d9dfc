#include "menus/ListSongLoader.h"

#include "match/Game.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace bf {

void ListSongLoader::OnStart() {
    if (m_playButton) m_playClick = m_playButton->onClick.Subscribe([this] { PlayClicked(); });
}

void ListSongLoader::PlayClicked() {
    Game& game = Game::I();
    if (game.m_isInGame) return;
    game.m_currentSong = m_song;
    if (game.mode == Mode::Tutorial) game.mode = Mode::Normal;
    game.StartLoadSong();
}

void ListSongLoader::Show() {
    m_shown = true;
    if (m_content) m_content->SetActive(true);
}

void ListSongLoader::Hide() {
    m_shown = false;
    if (m_content) m_content->SetActive(false);
}

}  // namespace bf
