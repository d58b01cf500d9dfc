// ListSongLoader: the song list screen. This version offers one song on a play card: its play button starts
// that song in the current mode through the match controller's loader, the way mode selection does. On the
// way back from a match the controller asks it for a preview, which it only remembers.
#pragma once

#include "catalogue/Song.h"
#include "foundation/UIBase.h"
#include "platform/core/Event.h"

namespace bf {

class Button;
class GameObject;
class Text;

class ListSongLoader : public UIBase {
  public:
    GameObject* m_content = nullptr;  // scene
    Button* m_playButton = nullptr;   // scene
    Text* m_titleText = nullptr;      // scene
    Text* m_artistText = nullptr;     // scene
    Song m_song;                      // the song of the play card

    // Puts a song on the play card: its title and artist show on it.
    void SetSong(const Song& song);

    void OnPlayMusicClicked(int index) { m_lastPreview = index; }
    int LastPreview() const { return m_lastPreview; }
    // Chooses the card's song and loads it; a tutorial-mode controller plays it as Normal.
    void PlayClicked();

    void Show() override;
    void Hide() override;
    void Back() override {}
    bool IsShown() const { return m_shown; }

  protected:
    void OnStart() override;

  private:
    int m_lastPreview = -1;
    bool m_shown = false;
    Subscription m_playClick;
};

}  // namespace bf
