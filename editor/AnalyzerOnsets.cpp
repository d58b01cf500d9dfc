/*
 * Adapts the rhythm analyzer to the interface the editor uses. Start gives it a clip, decoding the
 * file when the caller has none, and Poll advances it and raises onInitialized once per run.
 * Results are read straight from the analyzer; only a decoding error is kept here.
 */
#include "editor/AnalyzerOnsets.h"

#include "platform/audio/Mp3Decoder.h"
#include "platform/services/RhythmAnalyzer.h"

namespace bf {

AnalyzerOnsets::AnalyzerOnsets(RhythmAnalyzer& analyzer) : m_analyzer(analyzer) {}

void AnalyzerOnsets::Start(const std::string& audioPath, ClipPtr clip, float initialLength) {
    m_error.clear();
    m_raised = false;
    if (!clip) {
        DecodeResult decoded = Mp3Decoder::DecodeFile(audioPath);
        if (!decoded.Ok()) {
            // Ends the previous song's analysis, so it does not run on behind the new file's
            // error.
            m_analyzer.StopAnalysis();
            m_error = decoded.error;
            return;
        }
        clip = decoded.clip;
    }
    m_analyzer.StartAnalysis(std::move(clip), initialLength);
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
