// WaveformView: the song's waveform under the markers, as min/max peaks per bucket along the timeline. The
// file is decoded again on a worker of its own, so the view never depends on how the played clip is held;
// until the peaks are ready nothing is drawn.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/Renderable.h"

namespace bf {

class WaveformView : public Renderable {
  public:
    static constexpr int kBucketsPerSecond = 200;
    float height = 2.4f;  // world units from the lowest to the highest peak

    ~WaveformView() override;
    // Decodes `path` on the worker; a load under way is abandoned.
    void Load(const std::string& path);
    bool Ready() const;
    // A decode is under way.
    bool Loading() const;
    // Bucket peaks in -1..1, kBucketsPerSecond per second (min, max pairs).
    std::vector<float> Peaks() const;

    void Draw(Graphics& graphics, const Camera& camera) override;

  protected:
    void OnDestroy() override;

  private:
    struct Job {
        std::atomic<bool> cancel{false};
        std::atomic<bool> ready{false};
        std::atomic<bool> finished{false};  // the worker has ended, with peaks or without
        std::vector<float> peaks;           // written by the worker before ready
    };
    void Join();

    std::shared_ptr<Job> m_job;
    std::thread m_worker;
};

}  // namespace bf
