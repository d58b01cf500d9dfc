// AudioImporter: opens MP3 files as streamed clips on a worker thread of its own (the frame headers are read
// and the first half second decoded; the rest decodes while it plays) and reports each import on the main
// thread, from AudioSystem::Update (or an explicit Poll). Every Import produces exactly one onLoaded,
// carrying the clip or, on failure, no clip and the reason, so a caller waiting for it never waits forever.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "platform/audio/Mp3Decoder.h"
#include "platform/core/Event.h"

namespace bf {

class AudioImporter {
    // Declared first because onLoaded refers into it. The worker shares it, and Poll holds it while handlers
    // run, so a handler may destroy the importer that called it.
    struct Shared;
    std::shared_ptr<Shared> m_shared;

  public:
    struct Result {
        std::string path;
        ClipPtr clip;       // null on failure
        std::string error;  // empty on success
        bool Ok() const { return clip != nullptr; }
    };

    AudioImporter();
    // Abandons imports still running; their results are never delivered.
    ~AudioImporter();
    AudioImporter(const AudioImporter&) = delete;
    AudioImporter& operator=(const AudioImporter&) = delete;

    // Queues `path` (an absolute path of a local file) for opening; imports finish in the order requested.
    void Import(const std::string& path);
    // Imports requested whose onLoaded has not been raised yet.
    int Pending() const;

    // Raises onLoaded for every finished import. AudioSystem::Update calls this for every live importer.
    void Poll();
    static void PollAll();

    // Raised on the main thread, once per Import.
    Event<const Result&>& onLoaded;

    // Synchronous decode, for tools and benchmarks.
    static DecodeResult DecodeFile(const std::string& path) { return Mp3Decoder::DecodeFile(path); }

  private:
    std::thread m_worker;
};

}  // namespace bf
