// Tutorial: holds the built-in tutorial song — its catalogue-style record, its audio and its chart text —
// that the match controller plays on a fresh installation. The tutorial flow itself belongs to the
// controller.
//
// The song ships with the application in the bundled content (tutorial/Tutorial.mp3 and Tutorial.json), not
// in the catalogue, so it plays without a network. The scene reads it through the Bundled* helpers; a missing
// or damaged file leaves the matching field empty, and the controller then leaves the menus in charge.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/Song.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace bf {

class Tutorial : public Component {
  public:
    static constexpr std::string_view kKey = "Tutorial";
    static constexpr std::string_view kName = "First Steps";
    static constexpr std::string_view kAuthor = "Beatfall";

    bf::Song m_tutorialSong;          // scene
    ClipPtr m_tutorialClip;           // scene
    std::string m_tutorialTextAsset;  // scene: a chart document

    const bf::Song& Song() const { return m_tutorialSong; }
    const ClipPtr& Clip() const { return m_tutorialClip; }
    const std::string& TextAsset() const { return m_tutorialTextAsset; }

    // The record of the built-in song; its key names the tutorial run in analytics.
    static bf::Song BuiltInSong();
    // The folder of the bundled tutorial files.
    static std::string BundledFolder();
    // The bundled audio, decoded once per process and then shared (every game scene built in a run, or in a
    // test program, plays the same clip); null, with a log line, when it cannot be read.
    static ClipPtr BundledClip(const std::string& folder = BundledFolder());
    // The bundled chart text, "" (with a log line) when it cannot be read.
    static std::string BundledChart(const std::string& folder = BundledFolder());
};

}  // namespace bf
