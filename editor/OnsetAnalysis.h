// OnsetAnalysis: the rhythm-analysis facility as the editor uses it — give it a song and an initial length,
// hear once that the first part is analysed, wait for the completion flag, take the onsets. The editor and
// the batch form hold it through this interface, so tests drive the note editor with onsets of their own.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Event.h"

namespace bf {

struct AnalysisOnset {
    float timestamp = 0;  // seconds from the start of the song
    float length = 0;     // seconds
    float strength = 0;   // the analyser's own scale
};

class OnsetAnalysis {
  public:
    virtual ~OnsetAnalysis() = default;

    // Starts analysing the song file (its decoded clip, where one is at hand); a running analysis is stopped
    // first. The facility reports itself initialised once `initialLength` seconds are analysed.
    virtual void Start(const std::string& audioPath, ClipPtr clip, float initialLength) = 0;
    virtual void Stop() = 0;
    // Main thread, once per frame: raises onInitialized once per analysis when it has become initialised.
    virtual void Poll() = 0;

    virtual bool IsInitialized() const = 0;
    virtual bool IsDone() const = 0;
    // 0..1 of the song analysed.
    virtual float Progress() const = 0;
    // False when the last analysis could not read its song (the reason is in Error()).
    virtual bool Failed() const = 0;
    virtual std::string Error() const = 0;
    // In time order; complete once IsDone().
    virtual std::vector<AnalysisOnset> Onsets() const = 0;
    // Beats per minute and the time of one beat, 0 when the analysis found no tempo.
    virtual float Tempo() const = 0;
    virtual float BeatOffset() const = 0;

    Event<> onInitialized;
};

}  // namespace bf
