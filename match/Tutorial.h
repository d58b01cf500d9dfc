// Tutorial: holds the built-in tutorial song: its catalogue-style record, its audio and its chart text. The
// tutorial flow itself belongs to the match controller.
#pragma once

#include <string>

#include "catalogue/Song.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace bf {

class Tutorial : public Component {
  public:
    bf::Song m_tutorialSong;          // scene
    ClipPtr m_tutorialClip;           // scene
    std::string m_tutorialTextAsset;  // scene: a chart document

    const bf::Song& Song() const { return m_tutorialSong; }
    const ClipPtr& Clip() const { return m_tutorialClip; }
    const std::string& TextAsset() const { return m_tutorialTextAsset; }
};

}  // namespace bf
