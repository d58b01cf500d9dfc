#include "catalogue/SongLoader.h"

namespace bf {

void SongLoader::Load(const Song& song) {
    StartRoutine(Deliver(song.key));
}

void SongLoader::Provide(const std::string& key, ClipPtr clip, std::vector<Note> notes) {
    m_songs[key] = Loaded{std::move(clip), std::move(notes)};
}

Routine SongLoader::Deliver(std::string key) {
    co_await NextFrame{};
    auto it = m_songs.find(key);
    if (it == m_songs.end()) {
        onLoaded.Invoke(nullptr, {});
    } else {
        const Loaded loaded = it->second;  // a subscriber may Provide again while this runs
        onLoaded.Invoke(loaded.clip, loaded.notes);
    }
}

}  // namespace bf
