// SongTester: a developer component that loads the match controller's current song with a loader of its own,
// so the download and cache road can be tried without going through the menus. Its loader is a scene
// reference; a tester set up without one makes its own on its object.
#pragma once

#include "platform/core/Component.h"

namespace bf {

class SongLoader;

class SongTester : public Component {
  public:
    SongLoader* songLoader = nullptr;  // scene

    // Loads Game's m_currentSong; does nothing while there is no match controller.
    void Load();

  protected:
    void OnCreate() override;
};

}  // namespace bf
