/*
 * Brings a song's cached audio up to date as a small state machine that its owner polls. The
 * constructor settles the cases that need no work, and otherwise starts either a read of the
 * bundled file or a network request. Poll then moves the body on to a worker that checks and
 * stores it, and records the version last. Between calls at most one of Work's read, request,
 * retryAt and store is set, and which one it is tells Poll and Progress where the update stands.
 * Updates share partialsInUse under its mutex, which keeps two of them from writing into one
 * partial file.
 */
#include "catalogue/SongAudio.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <utility>

#include "catalogue/ListSong.h"
#include "foundation/Profile.h"
#include "foundation/Storage.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/Mp3Probe.h"
#include "platform/core/BackgroundTask.h"
#include "platform/core/Log.h"
#include "platform/core/Sha256.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Url.h"
#include "platform/store/Files.h"

namespace bf {

namespace {

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// What the storing worker hands back. An empty problem means the cached file was replaced;
// inMemory is set only when writing the bytes failed and they still decoded.
struct Stored {
    std::string problem;
    ClipPtr inMemory;
};

using Clock = std::chrono::steady_clock;

// Partial files in use in this process: a second update of the same song (the preview and the loader at
// once) downloads into memory instead of writing into the same file.
std::mutex partialsMutex;
// Bare file names, not paths. A name enters in the constructor and leaves in ~Work, and
// SweepPartialsNotIn passes over the names it finds here.
std::set<std::string> partialsInUse;

// Removes the song's partial files of other versions: they can never be resumed.
void SweepOtherPartials(const std::string& key, const std::string& keep) {
    // The dash closes the key, but a longer key can still share this prefix, so the rest of the
    // name is checked below as well.
    const std::string prefix = std::string(SongAudioUpdate::kPartialPrefix) + key + "-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Storage::Path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name == keep || !name.starts_with(prefix) || !name.ends_with(".mp3")) continue;
        // The prefix ends in a dash and so cannot overlap ".mp3", which keeps this length from
        // going below zero. For key "a", the file ".partial-a-b-3.mp3" leaves "b-3": not all
        // digits, so it belongs to another key and stays.
        const std::string_view version =
            std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - 4);
        if (version.empty() || version.find_first_not_of("0123456789") != std::string_view::npos) continue;
        std::error_code removeError;
        if (std::filesystem::remove(entry.path(), removeError))
            Log::Info("Partial download of an older version removed: " + ListSong::ToAscii(name));
    }
}

// The result is compared with the catalogue's digest as plain text, so letter case counts.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    Sha256 sha;
    sha.Update(bytes);
    return sha.HexDigest();
}

std::string DigestProblem(const std::string& actual, const std::string& expected) {
    return "SHA-256 mismatch (expected " + expected + ", got " + actual + ")";
}
}  // namespace

struct SongAudioUpdate::Work {
    std::optional<HttpRequest> request;
    // The partial file this update owns ("" when it downloads into memory).
    std::string partialName;
    // This, and not partialName, decides where a download goes: it is empty when the name was not
    // claimed, and also when the name was claimed but the file could not be opened.
    std::string partialPath;
    int attempts = 0;
    // Set only while waiting between two attempts; there is no request during that time.
    std::optional<Clock::time_point> retryAt;

    // The claim on the name is given back here and nowhere else, so an update that has finished
    // still holds it until it is destroyed.
    ~Work() {
        if (partialName.empty()) return;
        std::lock_guard lock(partialsMutex);
        partialsInUse.erase(partialName);
    }
    std::unique_ptr<BackgroundTask<Bytes>> read;
    // Its presence also marks the download as over: Poll skips the fetching half and Progress
    // reports 1.
    std::unique_ptr<BackgroundTask<Stored>> store;
};

std::string SongAudioUpdate::PartialName(const std::string& key, int versionSound) {
    return std::string(kPartialPrefix) + key + "-" + std::to_string(versionSound) + ".mp3";
}

int SongAudioUpdate::SweepPartialsNotIn(const std::vector<Song>& catalogue) {
    // The key and version a partial file's name stands for, if it is one of ours.
    const auto parse = [](const std::string& name) -> std::optional<std::string> {
        constexpr std::string_view kSuffix = ".mp3";
        if (!name.starts_with(kPartialPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
        const std::string_view stem =
            std::string_view(name).substr(kPartialPrefix.size(), name.size() - kPartialPrefix.size() - 4);
        // The last dash is the separator, because a key may hold dashes itself: "a-b-3" gives key
        // "a-b" and version "3".
        const auto dash = stem.rfind('-');
        if (dash == std::string_view::npos) return std::nullopt;
        const std::string key(stem.substr(0, dash));
        const std::string_view version = stem.substr(dash + 1);
        // Nine digits reach at most 999999999, which fits an int, so std::stoi below cannot
        // overflow and throw.
        if (version.empty() || version.size() > 9 || version.find_first_not_of("0123456789") != version.npos)
            return std::nullopt;
        // Building the name again and comparing refuses spellings PartialName would not produce:
        // version "007" becomes 7, and the names differ.
        if (!Song::IsValidKey(key) || PartialName(key, std::stoi(std::string(version))) != name)
            return std::nullopt;
        return key;
    };
    // Candidates are gathered first, so the folder is not changed while it is being walked.
    std::vector<std::pair<std::filesystem::path, std::string>> partials;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Storage::Path(), ec)) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
        const std::string name = entry.path().filename().string();
        if (auto key = parse(name)) partials.emplace_back(entry.path(), std::move(*key));
    }
    if (partials.empty()) return 0;
    // The views point into the catalogue's own strings, which outlive this call.
    std::set<std::string_view> named;
    for (const Song& song : catalogue) named.insert(song.key);
    int swept = 0;
    for (const auto& [path, key] : partials) {
        if (named.contains(key)) continue;
        {
            std::lock_guard lock(partialsMutex);
            if (partialsInUse.contains(path.filename().string())) continue;
        }
        std::error_code removeError;
        // A file that is already gone or cannot be removed is not counted.
        if (!std::filesystem::remove(path, removeError)) continue;
        ++swept;
        Log::Info("Partial download of a song no longer in the catalogue removed: " +
                  ListSong::ToAscii(path.filename().string()));
    }
    return swept;
}

bool SongAudioUpdate::PlayableOffline(const Song& song) {
    if (!Song::IsValidKey(song.key)) return false;
    try {
        if (!song.m_bundledFolder.empty() && Files::IsFile(song.m_bundledFolder + "/" + song.key + ".mp3"))
            return true;
        // Both are needed: a recorded version says nothing if the file has since been deleted, and
        // a file alone may be an older one. A store that throws counts as not playable.
        return Profile::GetAudioVersion(song.key) >= song.versionSound &&
               Storage::IsExistFile(song.key + ".mp3");
    } catch (const std::exception&) {
        return false;
    }
}

SongAudioUpdate::SongAudioUpdate(const Song& song, std::string bundledFile, double timeoutSeconds)
    : m_song(song), m_timeoutSeconds(timeoutSeconds), m_work(std::make_unique<Work>()) {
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
        // If either call throws, m_cached stays false. If the file is there but old, it stays true
        // through a failed update, so the older audio can still be played.
        m_cached = Storage::IsExistFile(key + ".mp3");
    } catch (const std::exception& e) {
        Log::Info(std::string("Song cache could not be checked: ") + e.what());
    }
    // A recorded version above the catalogue's also counts as current, so a lower number in the
    // catalogue fetches nothing.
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
        const std::string name = PartialName(key, m_song.versionSound);
        bool owned = false;
        // A valid key can still be too long here: 246 bytes plus the 9 of the prefix, a dash, one
        // digit and ".mp3" make 261. Such a song downloads into memory.
        if (name.size() <= 255) {
            std::lock_guard lock(partialsMutex);
            owned = partialsInUse.insert(name).second;
        }
        if (owned) {
            // Noted before anything below can throw, so that ~Work gives the claim back in every
            // case.
            m_work->partialName = name;
            try {
                SweepOtherPartials(key, name);
                m_work->partialPath = Storage::GetPathFile(name);
                std::error_code ec;
                std::filesystem::create_directories(Storage::Path(), ec);
                // A folder that takes no file downloads into memory, so the song still plays this run.
                if (std::FILE* probe = std::fopen(m_work->partialPath.c_str(), "ab")) {
                    // Append mode creates a missing file but leaves existing bytes alone, so this
                    // trial does not cost the progress a resume builds on.
                    std::fclose(probe);
                } else {
                    m_work->partialPath.clear();
                }
            } catch (const std::exception& e) {
                m_work->partialPath.clear();
                Log::Info(std::string("Partial download file unavailable: ") + e.what());
            }
        }
        StartRequest();
    }
}

void SongAudioUpdate::StartRequest() {
    // Counted at the start, so the first request is attempt 1; Retry works out its delay and its
    // limit from this number.
    ++m_work->attempts;
    m_work->retryAt.reset();
    if (!m_work->partialPath.empty()) {
        m_work->request.emplace(
            HttpRequest::ResumeToFile(m_song.sound, m_work->partialPath, m_timeoutSeconds, kMaxAudioBytes));
    } else {
        m_work->request.emplace(HttpRequest::Get(m_song.sound, m_timeoutSeconds, kMaxAudioBytes));
    }
}

// `failed` is the request held in m_work, so it must not be used once that request is reset.
void SongAudioUpdate::Retry(const HttpRequest& failed) {
    const std::string where = Url::WithoutUserInfo(m_song.sound);
    if (failed.Retryable() && m_work->attempts < kMaxAttempts) {
        // With 4 attempts the waits are 0.5, 1 and 2 s, all below the cap: after attempt 2, for
        // example, 0.5 * (1 << 1) = 1. A failed fourth attempt ends the update.
        const double delay =
            std::min(kFirstRetrySeconds * static_cast<double>(1 << (m_work->attempts - 1)), kMaxRetrySeconds);
        Log::Info("Download interrupted: " + where + ": " + failed.Error() + "; attempt " +
                  std::to_string(m_work->attempts + 1) + " of " + std::to_string(kMaxAttempts) + " in " +
                  std::to_string(delay).substr(0, 3) + " s");
        // The wait is only a time for Poll to compare with, so nothing blocks. The clock is
        // steady, so changing the device's time does not stretch or shorten it.
        m_work->retryAt =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay));
        m_work->request.reset();
        return;
    }
    Log::Info("Download failed: " + where + ": " + failed.Error());
    // Copied first, because the reset below destroys the request that owns the text.
    std::string problem = failed.Error();
    m_work->request.reset();
    Finish(std::move(problem));
}

// Defined here because Work is incomplete in the header, and unique_ptr needs the whole type to
// delete it.
SongAudioUpdate::~SongAudioUpdate() = default;

float SongAudioUpdate::Progress() const {
    // Also 1 after a failure. Reading a bundled file and waiting for a retry both show 0.
    if (m_done || m_work->store) return 1.0f;
    if (m_work->retryAt) return 0.0f;
    return m_work->request ? std::clamp(m_work->request->Progress(), 0.0f, 1.0f) : 0.0f;
}

// Each call does what is ready and returns without waiting. Storing takes at least one more call
// after the body has arrived, since the worker's result is collected in the lower half.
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
            if (work.retryAt) {
                if (Clock::now() < *work.retryAt) return false;
                StartRequest();
            }
            if (!work.request->IsDone()) return false;
            if (!work.request->Error().empty()) {
                Retry(*work.request);
                // False when Retry scheduled another attempt, true when it gave up.
                return m_done;
            }
            if (!work.partialPath.empty()) {
                work.request.reset();
                // Copies for the worker, so that it does not reach into this object while the
                // owner's thread uses it.
                const std::string path = work.partialPath, key = m_song.key, sha256 = m_song.sha256;
                work.store = std::make_unique<BackgroundTask<Stored>>([path, key, sha256] {
                    return Stored{StoreFile(path, key, sha256), nullptr};
                });
                return false;
            }
            // The pointer shares ownership of the whole request but points at its bytes, so a body
            // of up to 64 MB is handed to the worker without a copy.
            auto held = std::make_shared<HttpRequest>(std::move(*work.request));
            work.request.reset();
            body = Bytes(held, &held->Bytes());
        }
        const std::string key = m_song.key, sha256 = m_song.sha256;
        work.store = std::make_unique<BackgroundTask<Stored>>([body, key, sha256] {
            Stored stored;
            stored.problem = Store(*body, key, &stored.inMemory, sha256);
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
        // Usually null; m_cached is left alone, so an older cached file still counts as playable.
        m_inMemory = std::move(stored.inMemory);
        Finish(std::move(stored.problem));
        return true;
    }
    m_cached = true;
    // The version comes after the file is in place. Stopping in between only means fetching the
    // song again, while the other order would mark old audio as current.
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

std::string SongAudioUpdate::StoreFile(const std::string& path, const std::string& key,
                                       const std::string& sha256) {
    try {
        std::string problem;
        // The digest comes first and the MP3 check runs only when it found no problem, so the
        // reason returned is the first one met.
        if (!sha256.empty()) {
            const std::optional<std::string> actual = Sha256::HexOfFile(path);
            if (!actual)
                problem = "the download could not be read back";
            else if (*actual != sha256)
                problem = DigestProblem(*actual, sha256);
        }
        // A page or a compressed body served as the song must never replace a cached file that plays.
        if (problem.empty()) problem = Mp3Probe::CheckFile(path);
        if (!problem.empty()) {
            Files::Delete(path);
            return problem;
        }
        // The callers here pass a file in the storage folder itself, so the rename replaces the
        // old audio in one step and a reader finds either the old file or the new one.
        std::error_code ec;
        std::filesystem::rename(path, Storage::GetPathFile(key + ".mp3"), ec);
        if (ec) {
            Files::Delete(path);
            return ec.message();
        }
        return {};
    } catch (const std::exception& e) {
        // The overload with an error code keeps a failed removal from throwing out of this
        // handler.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return e.what();
    }
}

std::string SongAudioUpdate::Store(const std::vector<std::uint8_t>& bytes, const std::string& key,
                                   ClipPtr* inMemory, const std::string& sha256) {
    if (!sha256.empty()) {
        // Checked before anything is written: bytes with the wrong digest do not reach the disk
        // and give no in-memory clip either.
        if (std::string actual = Hex(bytes); actual != sha256) return DigestProblem(actual, sha256);
    }
    // Shared by all workers of the process and counted atomically, so two stores at once get
    // different names; the process id keeps apart the names of two running processes.
    static std::atomic<unsigned> serial{0};
    const std::string temp =
        std::string(kTempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".mp3";
    // Declared outside the try so that the handler can remove a half-written file; still empty if
    // the path itself could not be had.
    std::string tempPath;
    try {
        tempPath = Storage::GetPathFile(temp);
        Storage::Write(std::span<const std::uint8_t>(bytes), temp);
    } catch (const std::exception& e) {
        // The disk will not take it: it still plays from memory this run when it decodes.
        if (inMemory) {
            // The clip is an extra: the write error is still returned, so the update does not
            // count as current.
            DecodeResult decoded = Mp3Decoder::StreamMemory(bytes, key + ".mp3");
            if (decoded.Ok()) *inMemory = std::move(decoded.clip);
        }
        std::error_code ec;
        if (!tempPath.empty()) std::filesystem::remove(tempPath, ec);
        return e.what();
    }
    // The digest was checked on the bytes already; the file goes through the same check and rename.
    return StoreFile(tempPath, key, {});
}

}  // namespace bf
