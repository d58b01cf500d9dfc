/*
 * Turns an audio file into the lowest and highest sample of each time bucket on a worker thread,
 * then draws them as one vertical bar per pixel column. The two threads share only a Job: its
 * ready flag hands over the finished peaks, which Draw and Peaks read only once it is set. Join
 * cancels and waits, and has to run before a new load and before the view goes.
 */
#include "editor/WaveformView.h"

#include <algorithm>

#include "editor/Timeline.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"

namespace bf {

WaveformView::~WaveformView() {
    Join();
}

void WaveformView::OnDestroy() {
    Join();
}

void WaveformView::Join() {
    // Cancelling before the join means waiting only until the worker notices the flag, not for the
    // whole decode.
    if (m_job) m_job->cancel = true;
    if (m_worker.joinable()) m_worker.join();
}

void WaveformView::Load(const std::string& path) {
    // Assigning to a std::thread that is still joinable terminates the program, so the old worker
    // is joined first.
    Join();
    auto job = std::make_shared<Job>();
    m_job = job;
    m_worker = std::thread([job, path] {
        // Sets finished on every way out, early return included. It runs after ready is set, so a
        // successful load never looks ended without its peaks.
        struct Finish {
            Job& job;
            ~Finish() { job.finished = true; }
        } finish{*job};
        // Peaks need no 48 kHz copy: the file's own rate, straight from the decoder.
        const StereoDecodeResult decoded = Mp3Decoder::DecodeFileStereo(path, &job->cancel);
        if (!decoded.Ok() || job->cancel) return;
        const std::int64_t frames = decoded.Frames();
        const std::int64_t rate = decoded.sampleRate;
        const std::int16_t* samples = decoded.samples.data();
        std::vector<float> peaks;
        peaks.reserve(static_cast<std::size_t>(frames * kBucketsPerSecond / rate + 1) * 2);
        // Multiplying before dividing keeps the bucket edges from drifting: at 44100 Hz a bucket
        // is 220.5 frames, so the first takes 220 and the second 221.
        for (std::int64_t b = 0; b * rate / kBucketsPerSecond < frames && !job->cancel; ++b) {
            float lo = 0, hi = 0;
            const std::int64_t end = std::min(frames, (b + 1) * rate / kBucketsPerSecond);
            for (std::int64_t f = b * rate / kBucketsPerSecond; f < end; ++f) {
                const float v = (samples[f * 2] + samples[f * 2 + 1]) * (0.5f / 32768.0f);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            peaks.push_back(lo);
            peaks.push_back(hi);
        }
        job->peaks = std::move(peaks);
        job->ready = true;
    });
}

bool WaveformView::Loading() const {
    return m_job && !m_job->finished;
}

bool WaveformView::Ready() const {
    return m_job && m_job->ready;
}

std::vector<float> WaveformView::Peaks() const {
    return Ready() ? m_job->peaks : std::vector<float>{};
}

void WaveformView::Draw(Graphics& graphics, const Camera& camera) {
    if (!Ready() || Timeline::Speed <= 0) return;
    const std::vector<float>& peaks = m_job->peaks;
    const std::size_t buckets = peaks.size() / 2;
    const Rect view = camera.ViewRect();
    const float y = GetTransform().Position().y;
    const float ppu = camera.PixelsPerUnit();
    const float secondsPerPixel = 1.0f / (ppu * Timeline::Speed);
    const Vec3 left = camera.WorldToScreen({view.x, y, 0});
    const int width = static_cast<int>(view.w * ppu) + 1;
    const Color color = Color::Hex(0x3A6EA5, 0.85f);
    for (int px = 0; px < width; ++px) {
        const float t0 = (view.x / Timeline::Speed) + px * secondsPerPixel;
        const float t1 = t0 + secondsPerPixel;
        // Columns wholly before the song's start are skipped; one that straddles it has t0 raised
        // to 0 below, since a negative index cannot be cast to an unsigned one.
        if (t1 < 0) continue;
        std::size_t b0 = static_cast<std::size_t>(std::max(0.0f, t0) * kBucketsPerSecond);
        // The extra one gives a column at least one bucket when zoomed in: 1.0 s to 1.0025 s reads
        // bucket 200 alone.
        const std::size_t b1 = std::min(buckets, static_cast<std::size_t>(t1 * kBucketsPerSecond) + 1);
        if (b0 >= buckets) break;
        float lo = 0, hi = 0;
        for (; b0 < b1; ++b0) {
            lo = std::min(lo, peaks[b0 * 2]);
            hi = std::max(hi, peaks[b0 * 2 + 1]);
        }
        const float top = left.y + hi * height / 2 * ppu;
        const float bottom = left.y + lo * height / 2 * ppu;
        // Silence has no height of its own, so it is drawn one pixel tall.
        graphics.FillRect({left.x + static_cast<float>(px), bottom, 1, std::max(1.0f, top - bottom)}, color);
    }
}

}  // namespace bf
