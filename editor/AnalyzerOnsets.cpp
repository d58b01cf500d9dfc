#include "editor/AnalyzerOnsets.h"

#include "platform/services/RhythmAnalyzer.h"

namespace bf {

AnalyzerOnsets::AnalyzerOnsets(RhythmAnalyzer& analyzer) : m_analyzer(analyzer) {}

void AnalyzerOnsets::Start(const std::string& audioPath, ClipPtr clip, float initialLength) {
    m_error.clear();
    m_raised = false;
    // The song's file where there is one: the batch form reads the same file the same way, so both make
    // the same chart. A clip without a file (made in memory) is analysed as it is.
    if (!audioPath.empty()) {
        m_analyzer.StartFileAnalysis(audioPath, initialLength);
    } else if (clip) {
        m_analyzer.StartAnalysis(std::move(clip), initialLength);
    } else {
        m_analyzer.StopAnalysis();
        m_error = "no song to analyse";
    }
}

void AnalyzerOnsets::Stop() {
    m_analyzer.StopAnalysis();
    m_raised = false;
}

void AnalyzerOnsets::Poll() {
    m_analyzer.Poll();
    if (!m_raised && m_analyzer.IsInitialized()) {
        // Set before the callback: a handler that calls Start clears the flag again, and setting
        // it afterwards would silence that new run.
        m_raised = true;
        onInitialized();
    }
}

bool AnalyzerOnsets::IsInitialized() const {
    return m_analyzer.IsInitialized();
}

bool AnalyzerOnsets::Failed() const {
    return !Error().empty();
}

std::string AnalyzerOnsets::Error() const {
    return m_error.empty() ? m_analyzer.Error() : m_error;
}

bool AnalyzerOnsets::IsDone() const {
    return m_analyzer.IsDone();
}

float AnalyzerOnsets::Progress() const {
    return static_cast<float>(m_analyzer.Progress());
}

std::vector<AnalysisOnset> AnalyzerOnsets::Onsets() const {
    std::vector<AnalysisOnset> out;
    for (const Onset& onset : m_analyzer.Onsets())
        out.push_back({onset.timestamp, onset.length, onset.strength});
    return out;
}

float AnalyzerOnsets::Tempo() const {
    return static_cast<float>(m_analyzer.Tempo());
}

float AnalyzerOnsets::BeatOffset() const {
    return static_cast<float>(m_analyzer.BeatOffset());
}

}  // namespace bf
