#include "platform/services/RhythmAnalyzer.h"

#include <utility>

#include "platform/audio/Mp3Decoder.h"
#include "platform/services/OnsetDetection.h"

namespace bf {

namespace {

RhythmAnalysis Run(MonoSignal&& signal, OnsetMethod method, const RhythmHooks& hooks) {
    RhythmAnalysis result = method == OnsetMethod::LibraryDefault
                                ? OnsetDetection::LibraryDefault(signal, hooks)
                                : OnsetDetection::Charting(signal, hooks);
    result.seconds = signal.Rate() > 0 ? static_cast<double>(signal.Frames()) / signal.Rate() : 0.0;
    return result;
}

}  // namespace

RhythmAnalysis RhythmAnalyzer::Analyze(const AudioClip& clip, OnsetMethod method, const Hooks& hooks) {
    // The library's default runs at the clip's own rate, as its tool would; charting at half.
    return Run(MonoSignal::FromClip(clip, method == OnsetMethod::Charting), method, hooks);
}

RhythmFileAnalysis RhythmAnalyzer::AnalyzeFile(const std::string& path, OnsetMethod method,
                                               const Hooks& hooks) {
    RhythmFileAnalysis result;
    // Decoded as the analysis reads it, so a long song costs no more memory than a short one.
    MonoSignal signal = MonoSignal::FromFile(path, method == OnsetMethod::Charting, result.error);
    if (signal.Rate() <= 0) return result;
    result.analysis = method == OnsetMethod::LibraryDefault ? OnsetDetection::LibraryDefault(signal, hooks)
                                                            : OnsetDetection::Charting(signal, hooks);
    result.analysis.seconds = static_cast<double>(signal.Frames()) / signal.Rate();
    if (!signal.Error().empty()) {
        result.analysis = {};
        result.error = signal.Error();
    }
    return result;
}

RhythmAnalyzer::RhythmAnalyzer() : m_shared(std::make_shared<Shared>()) {}

RhythmAnalyzer::~RhythmAnalyzer() {
    StopAnalysis();
}

void RhythmAnalyzer::StartAnalysis(ClipPtr clip, double initialLength) {
    Start(
        [clip = std::move(clip)](OnsetMethod method, const Hooks& hooks) {
            RhythmFileAnalysis out;
            if (clip) out.analysis = Analyze(*clip, method, hooks);
            return out;
        },
        initialLength);
}

void RhythmAnalyzer::StartFileAnalysis(std::string path, double initialLength) {
    Start([path = std::move(path)](OnsetMethod method,
                                   const Hooks& hooks) { return AnalyzeFile(path, method, hooks); },
          initialLength);
}

void RhythmAnalyzer::Start(Job job, double initialLength) {
    StopAnalysis();
    auto shared = m_shared;
    const OnsetMethod method = m_method;
    m_worker = std::thread([shared, method, initialLength, job = std::move(job)] {
        Hooks hooks;
        hooks.cancel = &shared->cancel;
        hooks.progress = [&shared](double fraction) { shared->progress.store(fraction); };
        hooks.initialLength = initialLength;
        hooks.initialized = [&shared](const std::vector<Onset>& onsets) {
            {
                std::lock_guard lock(shared->mutex);
                shared->initial = onsets;
            }
            shared->initialized.store(true);
        };
        RhythmFileAnalysis result = job(method, hooks);
        if (shared->cancel.load()) return;
        {
            std::lock_guard lock(shared->mutex);
            if (!shared->initialized.load()) shared->initial = result.analysis.onsets;
            shared->result = std::move(result.analysis);
            shared->error = std::move(result.error);
        }
        shared->progress.store(1.0);
        // A clip shorter than the initial length is initialised by being done.
        shared->initialized.store(true);
        shared->done.store(true);
    });
}

void RhythmAnalyzer::StopAnalysis() {
    if (m_worker.joinable()) {
        m_shared->cancel.store(true);
        m_worker.join();
    }
    // A fresh state, so nothing of the stopped analysis is reported or read later.
    m_shared = std::make_shared<Shared>();
    m_initializedRaised = false;
    m_completedRaised = false;
}

bool RhythmAnalyzer::Shared::ShowsWhole() const {
    return done.load() && !showingInitial;
}

std::vector<Onset> RhythmAnalyzer::Onsets() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->ShowsWhole() ? m_shared->result.onsets : m_shared->initial;
}

RhythmAnalysis RhythmAnalyzer::Result() const {
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->ShowsWhole()) return m_shared->result;
    RhythmAnalysis partial;
    partial.onsets = m_shared->initial;
    return partial;
}

double RhythmAnalyzer::Tempo() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->ShowsWhole() ? m_shared->result.tempo : 0.0;
}

double RhythmAnalyzer::BeatOffset() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->ShowsWhole() ? m_shared->result.beatOffset : 0.0;
}

std::string RhythmAnalyzer::Error() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->done.load() ? m_shared->error : std::string();
}

void RhythmAnalyzer::Poll() {
    // The flags are read once, so a completion that lands between the two raises both in order.
    const auto shared = m_shared;
    const bool initialized = IsInitialized();
    const bool done = IsDone();
    if (initialized && !m_initializedRaised) {
        m_initializedRaised = true;
        // An analysis that finished since the last poll is shown to this handler as it stood at
        // initialisation, so the two events describe two states even when one poll raises both.
        const auto showInitial = [&](bool on) {
            std::lock_guard lock(shared->mutex);
            shared->showingInitial = on;
        };
        if (done) showInitial(true);
        onInitialized.Invoke();
        if (done) showInitial(false);
        // The handler may have started another analysis; its flags are its own.
        if (m_shared != shared) return;
    }
    if (done && !m_completedRaised) {
        m_completedRaised = true;
        onCompleted.Invoke();
    }
}

}  // namespace bf
