#include "match/SongTester.h"

#include "catalogue/SongLoader.h"
#include "match/Game.h"
#include "platform/core/GameObject.h"

namespace bf {

void SongTester::OnCreate() {
    if (!songLoader) songLoader = &GetGameObject().AddComponent<SongLoader>();
}

void SongTester::Load() {
    // GetInstance, not I(): a tester must not conjure up a controller of its own.
    const Game* game = Game::GetInstance();
    if (game && songLoader) songLoader->Load(game->m_currentSong);
}

}  // namespace bf
