#include "platform/services/OnsetDetection.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace bf {

namespace {

constexpr int kRate = AudioClip::kSampleRate;

// ---- mono blocks -----------------------------------------------------------------------------------------

// Reads the clip as mono, `hop` frames at a time, past its end as silence.
class MonoReader {
  public:
    explicit MonoReader(const AudioClip& clip) : m_samples(clip.Samples()), m_frames(clip.Frames()) {}
    std::int64_t Frames() const { return m_frames; }
    void Read(std::int64_t start, float* out, std::size_t count) const {
        constexpr float kScale = 0.5f / 32768.0f;
        for (std::size_t i = 0; i < count; ++i) {
            const std::int64_t f = start + static_cast<std::int64_t>(i);
            if (f >= m_frames) {
                out[i] = 0.0f;
                continue;
            }
            const auto s = static_cast<std::size_t>(f) * 2;
            out[i] = (static_cast<float>(m_samples[s]) + static_cast<float>(m_samples[s + 1])) * kScale;
        }
    }

  private:
    std::span<const std::int16_t> m_samples;
    std::int64_t m_frames;
};

// Reports progress about a hundred times per clip and the initial length once.
class Progress {
  public:
    Progress(const OnsetDetection::Hooks& hooks, std::int64_t frames)
        : m_hooks(hooks),
          m_frames(std::max<std::int64_t>(frames, 1)),
          m_initialFrame(static_cast<std::int64_t>(hooks.initialLength * kRate)) {}
    bool Cancelled() const { return m_hooks.cancel && m_hooks.cancel->load(std::memory_order_relaxed); }
    void At(std::int64_t frame, const std::vector<Onset>& found) {
        if (m_hooks.progress && frame >= m_nextReport) {
            m_hooks.progress(std::min(1.0, static_cast<double>(frame) / static_cast<double>(m_frames)));
            m_nextReport = frame + m_frames / 100 + 1;
        }
        if (!m_initialReported && m_hooks.initialized && m_hooks.initialLength > 0.0 &&
            frame >= m_initialFrame && frame < m_frames) {
            m_initialReported = true;
            m_hooks.initialized(found);
        }
    }

  private:
    const OnsetDetection::Hooks& m_hooks;
    std::int64_t m_frames;
    std::int64_t m_initialFrame;
    std::int64_t m_nextReport = 0;
    bool m_initialReported = false;
};

struct AubioDeleter {
    void operator()(aubio_onset_t* o) const { del_aubio_onset(o); }
    void operator()(fvec_t* v) const { del_fvec(v); }
};
using OnsetPtr = std::unique_ptr<aubio_onset_t, AubioDeleter>;
using FvecPtr = std::unique_ptr<fvec_t, AubioDeleter>;

// Strengths as a fraction of the strongest onset.
void NormalizeStrengths(std::vector<Onset>& onsets) {
    float peak = 0.0f;
    for (const Onset& o : onsets) peak = std::max(peak, o.strength);
    for (Onset& o : onsets) o.strength = peak > 0.0f ? std::clamp(o.strength / peak, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

// ---- library default -------------------------------------------------------------------------------------

RhythmAnalysis OnsetDetection::LibraryDefault(const AudioClip& clip, const Hooks& hooks) {
    // The library's own defaults; only the silence gate follows its command-line tool.
    constexpr uint_t kWindow = 512, kHop = 256;
    const OnsetPtr onset(new_aubio_onset("default", kWindow, kHop, kRate));
    const FvecPtr in(new_fvec(kHop));
    const FvecPtr out(new_fvec(1));
    aubio_onset_set_silence(onset.get(), -90.0f);

    const MonoReader reader(clip);
    Progress progress(hooks, reader.Frames());
    RhythmAnalysis result;
    for (std::int64_t pos = 0; pos < reader.Frames(); pos += kHop) {
        if (progress.Cancelled()) break;
        reader.Read(pos, in->data, kHop);
        aubio_onset_do(onset.get(), in.get(), out.get());
        if (out->data[0] != 0.0f) {
            Onset o;
            o.timestamp = std::max(0.0f, static_cast<float>(aubio_onset_get_last_s(onset.get())));
            o.strength = static_cast<float>(aubio_onset_get_descriptor(onset.get()));
            result.onsets.push_back(o);
        }
        progress.At(pos + kHop, result.onsets);
    }
    NormalizeStrengths(result.onsets);
    return result;
}

// ---- charting --------------------------------------------------------------------------------------------

RhythmAnalysis OnsetDetection::Charting(const AudioClip& clip, const Hooks& hooks) {
    return LibraryDefault(clip, hooks);
}

}  // namespace bf
