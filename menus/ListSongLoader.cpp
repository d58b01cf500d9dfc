#include "menus/ListSongLoader.h"

#include "match/Game.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <cctype>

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

void ListSongLoader::SetSong(const Song& song) {
    m_song = song;
    if (m_titleText) {
        std::string title = song.name.empty() ? song.key : song.name;
        for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        m_titleText->SetText(std::move(title));
    }
    if (m_artistText) m_artistText->SetText(song.author);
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
