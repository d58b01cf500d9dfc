// AnalyzerOnsets: the editor's analysis interface served by the platform's rhythm analyzer (a component on
// a scene object, which polls itself every frame).
#pragma once

#include "editor/OnsetAnalysis.h"

namespace bf {

class RhythmAnalyzer;

class AnalyzerOnsets : public OnsetAnalysis {
  public:
    explicit AnalyzerOnsets(RhythmAnalyzer& analyzer);

    void Start(const std::string& audioPath, ClipPtr clip, float initialLength) override;
    void Stop() override;
    void Poll() override;
    bool IsInitialized() const override;
    bool IsDone() const override;
    float Progress() const override;
    bool Failed() const override;
    std::string Error() const override;
    std::vector<AnalysisOnset> Onsets() const override;
    float Tempo() const override;
    float BeatOffset() const override;

  private:
    RhythmAnalyzer& m_analyzer;
    bool m_raised = false;
    std::string m_error;
};

}  // namespace bf
