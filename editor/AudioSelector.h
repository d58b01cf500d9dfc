// AudioSelector: starts a rhythm analysis of every clip its importer loads, as soon as it is loaded. In the
// editor it runs beside the note editor, so the tempo and beat offset for the snapping grid are known even
// when audio is opened without generating notes.
#pragma once

#include <string>

#include "platform/audio/AudioImporter.h"
#include "platform/core/Component.h"

namespace bf {

class OnsetAnalysis;

class AudioSelector : public Component {
  public:
    static constexpr float kInitialLength = 5.0f;

    std::string path;  // a scene setting the code does not use
    AudioImporter* importer = nullptr;
    OnsetAnalysis* analyzer = nullptr;

    void OnLoaded(const AudioImporter::Result& loaded);

  protected:
    void OnCreate() override;
    void OnUpdate() override;

  private:
    Subscription m_loaded;
};

}  // namespace bf
