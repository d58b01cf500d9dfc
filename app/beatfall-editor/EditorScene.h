// EditorScene: the chart editor's scene — camera along the song, the timeline and its backdrop, the
// waveform, the note loader, the analyses, the tap-along recorder, the autosave and the panels.
#pragma once

#include <string>

namespace bf {

class Engine;
class Scene;

class EditorScene {
  public:
    static constexpr const char* kName = "Editor";
    // `open`: an audio or chart file to open at once (as if chosen with the main open buttons), or empty.
    static void Register(Engine& engine, std::string open);
    static void Build(Scene& scene, const std::string& open);
};

}  // namespace bf
