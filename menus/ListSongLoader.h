// ListSongLoader: the song list screen. This version only shows and hides itself and remembers the preview it
// was asked to play, which is what the match controller does with it on the way back to the menu.
#pragma once

#include "foundation/UIBase.h"

namespace bf {

class GameObject;

class ListSongLoader : public UIBase {
  public:
    GameObject* m_content = nullptr;  // scene

    void OnPlayMusicClicked(int index) { m_lastPreview = index; }
    int LastPreview() const { return m_lastPreview; }

    void Show() override;
    void Hide() override;
    void Back() override {}
    bool IsShown() const { return m_shown; }

  private:
    int m_lastPreview = -1;
    bool m_shown = false;
};

}  // namespace bf
