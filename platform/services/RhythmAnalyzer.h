// RhythmAnalyzer: finds the onsets of a song for charting, on a worker thread. An analysis is started with a
// clip and an initial length; once the first `initialLength` seconds are analysed the analyzer reports itself
// initialised (once), and it keeps analysing the rest until its completion flag is set. Flags and results may
// be read from any thread; the events are raised by Poll (OnUpdate when the analyzer sits on a scene object),
// so handlers always run on the main thread.
//
// Two methods: the library's default onset detector with its default parameters (the reference the charting
// method is measured against) and the charting method, which is what the editor uses.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace bf {

struct Onset {
    float timestamp = 0.0f;  // seconds from the start of the clip
    float length = 0.0f;     // seconds the note rings before it has decayed away
    float strength = 0.0f;   // 0..1; the clip's strongest onset is 1
};

struct RhythmAnalysis {
    std::vector<Onset> onsets;  // sorted by timestamp
    double tempo = 0.0;         // beats per minute; 0 when no steady beat was found
    double beatOffset = 0.0;    // seconds: the first beat of the grid, in [0, 60 / tempo)
    double seconds = 0.0;       // the length of what was analysed
};

// Hooks of one synchronous analysis; all optional and called on the analysing thread.
struct RhythmHooks {
    const std::atomic<bool>* cancel = nullptr;  // set: the analysis stops early with what it has
    std::function<void(double)> progress;       // fraction 0..1 of the clip analysed
    double initialLength = 0.0;                 // seconds; when reached, `initialized` is called once
    std::function<void(const std::vector<Onset>&)> initialized;  // the onsets found so far
};

// The analysis of a file, or why the file could not be read.
struct RhythmFileAnalysis {
    RhythmAnalysis analysis;
    std::string error;  // empty on success
    bool Ok() const { return error.empty(); }
};

enum class OnsetMethod {
    LibraryDefault,  // the onset library's default detector and parameters, unchanged
    Charting,        // tuned for chart making; the default
};

class RhythmAnalyzer : public Component {
  public:
    static constexpr double kDefaultInitialLength = 5.0;

    using Hooks = RhythmHooks;

    // Analyses a whole clip on the calling thread (tools, the batch form, benchmarks, tests).
    static RhythmAnalysis Analyze(const AudioClip& clip, OnsetMethod method = OnsetMethod::Charting,
                                  const Hooks& hooks = {});
    // Decodes and analyses an MP3 file on the calling thread, decoding only what the method reads (mono, and
    // half the rate for charting), which is several times less work than importing a clip (the batch form).
    static RhythmFileAnalysis AnalyzeFile(const std::string& path, OnsetMethod method = OnsetMethod::Charting,
                                          const Hooks& hooks = {});

    RhythmAnalyzer();
    ~RhythmAnalyzer() override;
    RhythmAnalyzer(const RhythmAnalyzer&) = delete;
    RhythmAnalyzer& operator=(const RhythmAnalyzer&) = delete;

    void SetMethod(OnsetMethod method) { m_method = method; }
    OnsetMethod Method() const { return m_method; }

    // Stops any analysis under way, then analyses `clip` on the worker. A clip shorter than the initial
    // length reports itself initialised when it is done. A null clip completes at once with no onsets.
    void StartAnalysis(ClipPtr clip, double initialLength = kDefaultInitialLength);
    // The same for an MP3 file, read the way AnalyzeFile reads it, so what the editor generates from a song
    // is what the batch form writes for it. A file that cannot be read completes with Error() set.
    void StartFileAnalysis(std::string path, double initialLength = kDefaultInitialLength);
    // Cancels and waits for the worker; the flags and results of the stopped analysis are cleared.
    void StopAnalysis();

    // Any thread.
    bool IsInitialized() const { return m_shared->initialized.load(); }
    bool IsDone() const { return m_shared->done.load(); }
    double Progress() const { return m_shared->progress.load(); }
    // The onsets found so far: the first `initialLength` seconds once initialised, all of them once done.
    // onInitialized's handlers see the first seconds only, even when the analysis finished before the poll
    // that raises it.
    std::vector<Onset> Onsets() const;
    // The full result; tempo and offset are 0 until done.
    RhythmAnalysis Result() const;
    double Tempo() const;
    double BeatOffset() const;
    // Why the last file analysis could not read its file; empty otherwise (and until done).
    std::string Error() const;

    // Raises onInitialized and onCompleted (each once per analysis) for what the worker has reached.
    void Poll();

    Event<> onInitialized;
    Event<> onCompleted;

  protected:
    void OnUpdate() override { Poll(); }
    void OnDestroy() override { StopAnalysis(); }

  private:
    using Job = std::function<RhythmFileAnalysis(OnsetMethod, const Hooks&)>;
    void Start(Job job, double initialLength);

    struct Shared {
        std::atomic<bool> cancel{false};
        std::atomic<bool> initialized{false};
        std::atomic<bool> done{false};
        std::atomic<double> progress{0.0};
        mutable std::mutex mutex;
        // Guarded by mutex.
        std::vector<Onset> initial;   // the onsets at initialisation (all of them for a short clip)
        RhythmAnalysis result;        // the whole analysis, once done
        std::string error;            // the file could not be read
        bool showingInitial = false;  // while onInitialized is raised for an analysis already done

        bool ShowsWhole() const;  // with mutex held
    };

    OnsetMethod m_method = OnsetMethod::Charting;
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
    bool m_initializedRaised = false;
    bool m_completedRaised = false;
};

}  // namespace bf
