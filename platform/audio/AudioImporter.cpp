#include "platform/audio/AudioImporter.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace bf {

struct AudioImporter::Shared {
    Event<const Result&> loaded;
    int pending = 0;    // main thread
    bool alive = true;  // main thread: false once the importer is gone

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::string> requests;  // guarded by mutex
    std::vector<Result> finished;      // guarded by mutex
    bool stop = false;                 // guarded by mutex

    void Work() {
        for (;;) {
            std::string path;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stop || !requests.empty(); });
                if (stop) return;
                path = std::move(requests.front());
                requests.pop_front();
            }
            DecodeResult decoded = Mp3Decoder::StreamFile(path);
            std::lock_guard lock(mutex);
            if (stop) return;
            finished.push_back({std::move(path), std::move(decoded.clip), std::move(decoded.error)});
        }
    }
};

namespace {
std::vector<AudioImporter*> s_importers;  // main thread
}

AudioImporter::AudioImporter() : m_shared(std::make_shared<Shared>()), onLoaded(m_shared->loaded) {
    s_importers.push_back(this);
}

AudioImporter::~AudioImporter() {
    std::erase(s_importers, this);
    m_shared->alive = false;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stop = true;
        m_shared->requests.clear();
    }
    m_shared->wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

void AudioImporter::Import(const std::string& path) {
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->requests.push_back(path);
    }
    ++m_shared->pending;
    if (!m_worker.joinable()) m_worker = std::thread([shared = m_shared] { shared->Work(); });
    m_shared->wake.notify_one();
}

int AudioImporter::Pending() const {
    return m_shared->pending;
}

void AudioImporter::Poll() {
    const std::shared_ptr<Shared> shared = m_shared;  // `this` may die inside a handler
    std::vector<Result> finished;
    {
        std::lock_guard lock(shared->mutex);
        finished.swap(shared->finished);
    }
    for (const Result& result : finished) {
        --shared->pending;
        if (!result.Ok()) Log::Error("Audio import failed: " + result.error);
        shared->loaded.Invoke(result);
        if (!shared->alive) return;  // its remaining results are abandoned with it
    }
}

void AudioImporter::PollAll() {
    // Handlers may create or destroy importers; poll a snapshot and skip the ones that went away. The
    // snapshot's storage is kept for the next frame; a PollAll from inside a handler takes one of its own.
    struct Snapshot {
        std::vector<AudioImporter*> importers;
        bool busy = false;
    };
    static Snapshot shared;
    Snapshot nested;
    Snapshot& snapshot = shared.busy ? nested : shared;
    snapshot.busy = true;
    struct Release {
        Snapshot& s;
        ~Release() { s.busy = false; }
    } release{snapshot};
    snapshot.importers.assign(s_importers.begin(), s_importers.end());
    for (AudioImporter* importer : snapshot.importers) {
        if (std::find(s_importers.begin(), s_importers.end(), importer) != s_importers.end())
            importer->Poll();
    }
}

}  // namespace bf
