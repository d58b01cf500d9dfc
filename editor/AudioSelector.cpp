/*
 * Hands each successfully loaded clip to the analyzer and polls it every update; a failed load
 * leaves the analysis already running alone.
 */
#include "editor/AudioSelector.h"

#include "editor/OnsetAnalysis.h"

namespace bf {

void AudioSelector::OnCreate() {
    if (importer)
        m_loaded = importer->onLoaded.Subscribe([this](const AudioImporter::Result& r) { OnLoaded(r); });
}

void AudioSelector::OnLoaded(const AudioImporter::Result& loaded) {
    if (!analyzer || !loaded.Ok()) return;
    analyzer->Start(loaded.path, loaded.clip, kInitialLength);
}

void AudioSelector::OnUpdate() {
    if (analyzer) analyzer->Poll();
}

}  // namespace bf
