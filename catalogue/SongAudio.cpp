#include "catalogue/SongAudio.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>

#include "catalogue/ListSong.h"
#include "foundation/Profile.h"
#include "foundation/Storage.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/Mp3Probe.h"
#include "platform/core/BackgroundTask.h"
#include "platform/core/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Url.h"
#include "platform/store/Files.h"

namespace bf {

namespace {

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct Stored {
    std::string problem;
    ClipPtr inMemory;
};
}  // namespace

struct SongAudioUpdate::Work {
    std::optional<HttpRequest> request;
    std::unique_ptr<BackgroundTask<Bytes>> read;
    std::unique_ptr<BackgroundTask<Stored>> store;
};

SongAudioUpdate::SongAudioUpdate(const Song& song, std::string bundledFile, double timeoutSeconds)
    : m_song(song), m_work(std::make_unique<Work>()) {
    const std::string& key = m_song.key;
    if (!Song::IsValidKey(key)) {
        m_problem = "unusable key";
        m_done = true;
        return;
    }
    // A store that cannot be read counts as "not cached": the update goes on and ends in one outcome.
    int recorded = -1;
    try {
        recorded = Profile::GetAudioVersion(key);
        m_cached = Storage::IsExistFile(key + ".mp3");
    } catch (const std::exception& e) {
        Log::Info(std::string("Song cache could not be checked: ") + e.what());
    }
    if (m_cached && recorded >= m_song.versionSound) {
        m_current = true;
        m_done = true;
        return;
    }
    if (!bundledFile.empty()) {
        // A built-in song: the file comes from the game's own folder, then is checked like a download.
        m_work->read = std::make_unique<BackgroundTask<Bytes>>([bundledFile]() -> Bytes {
            try {
                if (auto bytes = Files::ReadBytes(bundledFile))
                    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
            } catch (const std::exception& e) {
                Log::Info(std::string("Bundled file could not be read: ") + e.what());
            }
            return nullptr;
        });
    } else {
        m_work->request.emplace(HttpRequest::Get(m_song.sound, timeoutSeconds, kMaxAudioBytes));
    }
}

SongAudioUpdate::~SongAudioUpdate() = default;

float SongAudioUpdate::Progress() const {
    if (m_done || m_work->store) return 1.0f;
    return m_work->request ? std::clamp(m_work->request->Progress(), 0.0f, 1.0f) : 0.0f;
}

bool SongAudioUpdate::Poll() {
    if (m_done) return true;
    Work& work = *m_work;
    if (!work.store) {
        Bytes body;
        if (work.read) {
            if (!work.read->IsDone()) return false;
            body = work.read->Take();
            work.read.reset();
            if (!body) {
                Finish("the bundled file could not be read");
                return true;
            }
        } else {
            if (!work.request->IsDone()) return false;
            if (!work.request->Error().empty()) {
                Log::Info("Download failed: " + Url::WithoutUserInfo(m_song.sound) + ": " +
                          work.request->Error());
                Finish(work.request->Error());
                return true;
            }
            auto held = std::make_shared<HttpRequest>(std::move(*work.request));
            work.request.reset();
            body = Bytes(held, &held->Bytes());
        }
        const std::string key = m_song.key;
        work.store = std::make_unique<BackgroundTask<Stored>>([body, key] {
            Stored stored;
            stored.problem = Store(*body, key, &stored.inMemory);
            return stored;
        });
        return false;
    }
    if (!work.store->IsDone()) return false;
    Stored stored = work.store->Take();
    work.store.reset();
    const std::string fileName = m_song.key + ".mp3";
    if (!stored.problem.empty()) {
        Log::Info("Download of " + ListSong::ToAscii(fileName) + " not stored: " + stored.problem);
        m_inMemory = std::move(stored.inMemory);
        Finish(std::move(stored.problem));
        return true;
    }
    m_cached = true;
    try {
        Profile::SetAudioVersion(m_song.key, m_song.versionSound);
        m_current = true;
        Finish({});
    } catch (const std::exception& e) {
        // The new file plays; without its version it is fetched again next time.
        Log::Info("Version of " + ListSong::ToAscii(m_song.key) + " not recorded: " + e.what());
        Finish(e.what());
    }
    return true;
}

void SongAudioUpdate::Finish(std::string problem) {
    m_problem = std::move(problem);
    m_done = true;
}

std::string SongAudioUpdate::Store(const std::vector<std::uint8_t>& bytes, const std::string& key,
                                   ClipPtr* inMemory) {
    static std::atomic<unsigned> serial{0};
    const std::string temp =
        std::string(kTempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".mp3";
    std::string tempPath;
    try {
        tempPath = Storage::GetPathFile(temp);
        Storage::Write(std::span<const std::uint8_t>(bytes), temp);
    } catch (const std::exception& e) {
        // The disk will not take it: it still plays from memory this run when it decodes.
        if (inMemory) {
            DecodeResult decoded = Mp3Decoder::StreamMemory(bytes, key + ".mp3");
            if (decoded.Ok()) *inMemory = std::move(decoded.clip);
        }
        std::error_code ec;
        if (!tempPath.empty()) std::filesystem::remove(tempPath, ec);
        return e.what();
    }
    try {
        // A page or a compressed body served as the song must never replace a cached file that plays.
        if (std::string problem = Mp3Probe::CheckFile(tempPath); !problem.empty()) {
            Files::Delete(tempPath);
            return problem;
        }
        std::error_code ec;
        std::filesystem::rename(tempPath, Storage::GetPathFile(key + ".mp3"), ec);
        if (ec) {
            Files::Delete(tempPath);
            return ec.message();
        }
        return {};
    } catch (const std::exception& e) {
        std::error_code ec;
        std::filesystem::remove(tempPath, ec);
        return e.what();
    }
}

}  // namespace bf
