#include "platform/store/Prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/store/Files.h"

namespace bf {
namespace {

constexpr const char* kFileName = "prefs.sqlite3";
// The one bounded wait on the main thread: reading the table when the folder's store is first used.
constexpr int kLoadBusyMs = 100;
constexpr std::chrono::milliseconds kFirstRetry{50};
constexpr std::chrono::milliseconds kLongestRetry{2000};

using Value = std::variant<std::int64_t, double, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

// A change not yet on disk; nullopt deletes the key. The generation tells whether it changed again while a
// write of it was in flight.
struct Change {
    std::optional<Value> value;
    std::uint64_t generation = 0;
};
using Batch = std::vector<std::pair<std::string, Change>>;

enum class OpenResult { Ok, Corrupt, Unavailable };

Prefs::WriteHook& Hook() {
    static Prefs::WriteHook hook;
    return hook;
}

OpenResult Classify(int rc) {
    const int primary = rc & 0xFF;
    // SQLITE_ERROR while preparing our own statements means the file holds some other schema: not ours.
    return (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR)
               ? OpenResult::Corrupt
               : OpenResult::Unavailable;
}

bool IsCorruption(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// ---- the connection

class Connection {
  public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Close(); }

    bool Writable() const { return m_db != nullptr && m_writable; }

    OpenResult OpenWritable(const std::string& path, int busyMs, std::string& error) {
        return Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true, busyMs, error);
    }

    // The file as it stands, for reading what it holds when it cannot be written.
    OpenResult OpenReadOnly(const std::string& path, int busyMs, std::string& error) {
        const OpenResult result = Open(path, SQLITE_OPEN_READONLY, false, busyMs, error);
        if (result == OpenResult::Ok) return result;
        // A WAL database in a folder we cannot write cannot even be read normally: read its main file as is.
        std::string uri = "file:" + Escape(path) + "?immutable=1";
        return Open(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false, busyMs, error);
    }

    bool ReadAll(Values& out, std::string& error) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db, "SELECT key, value FROM prefs", -1, &stmt, nullptr);
        while (stmt && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            if (!key) continue;
            std::string name(key, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
            switch (sqlite3_column_type(stmt, 1)) {
                case SQLITE_INTEGER:
                    out[std::move(name)] = static_cast<std::int64_t>(sqlite3_column_int64(stmt, 1));
                    break;
                case SQLITE_FLOAT:
                    out[std::move(name)] = sqlite3_column_double(stmt, 1);
                    break;
                case SQLITE_TEXT: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                    out[std::move(name)] =
                        std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
                    break;
                }
                default:  // NULL or a blob: reads as missing, as a value of another kind would
                    break;
            }
        }
        sqlite3_finalize(stmt);
        if (rc == SQLITE_DONE) return true;
        error = sqlite3_errmsg(m_db);
        return false;
    }

    // One transaction for the whole batch, so a crash stores all of it or none. Returns an SQLite code.
    int Write(bool deleteAll, const Batch& batch) {
        int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
        if (deleteAll) rc = Step(m_deleteAll);
        for (std::size_t i = 0; rc == SQLITE_OK && i < batch.size(); ++i) {
            const auto& [key, change] = batch[i];
            if (i > 0 && Hook()) Hook()(key, Prefs::WritePoint::AtStatement);
            sqlite3_stmt* stmt = change.value ? m_set : m_delete;
            sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (change.value) Bind(stmt, *change.value);
            rc = Step(stmt);
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }

    void SetBusyTimeout(int ms) {
        if (m_db) sqlite3_busy_timeout(m_db, ms);
    }
    std::string Error(int rc) const {
        return m_db ? std::string(sqlite3_errmsg(m_db)) : std::string(sqlite3_errstr(rc));
    }

    void Close() {
        for (sqlite3_stmt** stmt : {&m_set, &m_delete, &m_deleteAll}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        if (m_db) sqlite3_close(m_db);
        m_db = nullptr;
        m_writable = false;
    }

  private:
    OpenResult Open(const std::string& name, int flags, bool writable, int busyMs, std::string& error) {
        Close();
        int rc = sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(m_db, busyMs);
            // A file we may not write opens anyway, read-only; for writing that is no use.
            if (writable && sqlite3_db_readonly(m_db, "main") == 1) rc = SQLITE_READONLY;
        }
        if (rc == SQLITE_OK) rc = writable ? SetUp() : QuickCheck();
        if (rc == SQLITE_OK) {
            m_writable = writable;
            return OpenResult::Ok;
        }
        error = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        if (error.empty() || rc == SQLITE_CORRUPT || error == "not an error") error = sqlite3_errstr(rc);
        Close();
        return Classify(rc);
    }

    int SetUp() {
        // WAL with normal sync: a commit is one append to the log, durable against a crash of the app; the
        // log is synced at checkpoints rather than at every commit.
        int rc = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                              nullptr);
        if (rc != SQLITE_OK) return rc;
        if ((rc = QuickCheck()) != SQLITE_OK) return rc;
        rc = sqlite3_exec(m_db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&m_set,
             "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
             "excluded.value"},
            {&m_delete, "DELETE FROM prefs WHERE key = ?1"},
            {&m_deleteAll, "DELETE FROM prefs"},
        };
        for (auto [stmt, sql] : statements) {
            if ((rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr)) !=
                SQLITE_OK)
                return rc;
        }
        return SQLITE_OK;
    }

    // Damage inside pages only shows when they are read; a quick check reads them all once at open.
    int QuickCheck() {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                rc = (text && std::string_view(text) == "ok") ? SQLITE_OK : SQLITE_CORRUPT;
            }
        }
        sqlite3_finalize(stmt);
        return rc;
    }

    static void Bind(sqlite3_stmt* stmt, const Value& value) {
        if (const auto* i = std::get_if<std::int64_t>(&value)) {
            sqlite3_bind_int64(stmt, 2, *i);
        } else if (const auto* d = std::get_if<double>(&value)) {
            sqlite3_bind_double(stmt, 2, *d);
        } else {
            const auto& s = std::get<std::string>(value);
            sqlite3_bind_text64(stmt, 2, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
    }

    static int Step(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // Percent-escapes what a URI file name cannot hold as is.
    static std::string Escape(const std::string& path) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : path) {
            if (c == '%' || c == '?' || c == '#' || c < 0x20) {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_set = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    bool m_writable = false;
};

// Keeps the damaged file (and its journal) under a free name beside it, for whoever wants to look.
std::string MoveAside(const std::string& path) {
    std::string aside = path + ".corrupt";
    for (int i = 2; i < 100 && Files::Exists(aside); ++i) aside = path + ".corrupt." + std::to_string(i);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        std::filesystem::remove(path, ec);
        aside = "(nothing: " + ec.message() + ")";
    }
    for (const char* suffix : {"-wal", "-journal"}) {
        if (Files::Exists(path + suffix)) std::filesystem::rename(path + suffix, aside + suffix, ec);
    }
    std::filesystem::remove(path + "-shm", ec);
    return aside;
}

// ---- the store
//
// Two locks: m_mutex guards the values and the pending changes and is never held across SQL, so reads never
// wait on the disk; m_dbMutex guards the connection. Where both are taken, m_dbMutex comes first. The main
// thread only try-locks m_dbMutex after a write; the worker takes it for its retries.

class Store {
  public:
    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store() { Shut(false); }

    template <class Reader>
    bool Read(std::string_view key, Reader&& read) {
        Sync();
        std::lock_guard lock(m_mutex);
        const auto it = m_values.find(key);
        return it != m_values.end() && read(it->second);
    }

    bool Write(std::string_view key, std::optional<Value> value) {
        Sync();
        if (Hook()) Hook()(key, Prefs::WritePoint::AtSet);
        {
            std::lock_guard lock(m_mutex);
            if (value) {
                m_values.insert_or_assign(std::string(key), *value);
            } else {
                const auto it = m_values.find(key);
                if (it != m_values.end()) m_values.erase(it);
            }
            // Inside a batch the change waits beside the pending ones, so no commit can take half of it.
            Change& change = (m_batchDepth > 0 ? m_staged : m_pending)[std::string(key)];
            change.value = std::move(value);
            change.generation = ++m_generation;
            if (m_batchDepth > 0) return true;
        }
        StoreNow();
        return true;
    }

    void OpenBatch() {
        Sync();
        std::lock_guard lock(m_mutex);
        ++m_batchDepth;
    }

    void CloseBatch() {
        {
            std::lock_guard lock(m_mutex);
            if (m_batchDepth == 0 || --m_batchDepth > 0) return;
            if (m_staged.empty()) return;
            for (auto& [key, change] : m_staged) m_pending.insert_or_assign(key, std::move(change));
            m_staged.clear();
        }
        StoreNow();
    }

    bool EraseAll() {
        Sync();
        {
            std::lock_guard lock(m_mutex);
            m_values.clear();
            m_pending.clear();
            m_staged.clear();
            m_deleteAll = ++m_generation;
        }
        StoreNow();
        return true;
    }

    std::size_t Pending() {
        std::lock_guard lock(m_mutex);
        return m_pending.size() + (m_deleteAll ? 1 : 0);
    }

    bool Troubled() {
        std::lock_guard lock(m_mutex);
        return m_troubleLogged && HasPendingLocked();
    }

    bool Flush(double timeoutSeconds) {
        Sync();
        std::lock_guard db(m_dbMutex);
        const int busyMs = static_cast<int>(std::clamp(timeoutSeconds, 0.0, 60.0) * 1000.0);
        if (!m_db.Writable()) Reopen(busyMs);
        if (m_db.Writable()) {
            m_db.SetBusyTimeout(busyMs);
            StoreLocked(false);
            m_db.SetBusyTimeout(0);
        }
        return Pending() == 0;
    }

    bool Persistent() {
        Sync();
        std::lock_guard db(m_dbMutex);
        return m_db.Writable();
    }

    void Close() { Shut(true); }

  private:
    bool HasPendingLocked() const { return !m_pending.empty() || m_deleteAll != 0; }

    // Loads the current data folder's table on first use and after the folder changed.
    void Sync() {
        {
            std::lock_guard lock(m_mutex);
            if (m_loaded && Files::IsDataDir(m_dir)) return;
        }
        Shut(true);
        std::lock_guard db(m_dbMutex);
        std::string dir = Files::DataDir();
        Load(dir);
        std::lock_guard lock(m_mutex);
        m_dir = std::move(dir);
        m_loaded = true;
    }

    void Load(const std::string& dir) {
        m_path = dir + "/" + kFileName;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::string error;
        OpenResult result = m_db.OpenWritable(m_path, kLoadBusyMs, error);
        if (result == OpenResult::Corrupt) {
            const std::string aside = MoveAside(m_path);
            Log::Error("Preferences database " + m_path + " is damaged (" + error + "); kept as " + aside +
                       ", starting a fresh one");
            result = m_db.OpenWritable(m_path, kLoadBusyMs, error);
        }
        Values values;
        std::string readError;
        if (result == OpenResult::Ok && m_db.ReadAll(values, readError)) {
            m_db.SetBusyTimeout(0);
            std::lock_guard lock(m_mutex);
            m_values = std::move(values);
            m_readFromDisk = true;
            return;
        }
        if (result == OpenResult::Ok) error = readError;
        m_db.Close();

        // Not writable now: use what the file holds and store this run's changes once it can be written.
        bool read = false;
        if (Files::Exists(m_path)) {
            Connection reader;
            std::string ignored;
            read = reader.OpenReadOnly(m_path, kLoadBusyMs, ignored) == OpenResult::Ok &&
                   reader.ReadAll(values, ignored);
        }
        Log::Error("Cannot open preferences database " + m_path + " for writing (" + error + "); " +
                   (read ? "using the values it holds" : "preferences are kept in memory") +
                   " and storing changes when it can be written");
        std::lock_guard lock(m_mutex);
        if (read) m_values = std::move(values);
        m_readFromDisk = read;
        m_troubleLogged = true;  // the line above said it; retries stay quiet
    }

    // Worker side: opens for writing again after a failure. Values the file holds that this run has not
    // read yet (it could not be read at load) join the ones in memory, which win.
    void Reopen(int busyMs) {
        std::string error;
        const OpenResult result = m_db.OpenWritable(m_path, busyMs, error);
        if (result == OpenResult::Corrupt) {
            // Damaged while we ran: keep it aside and write everything this run knows into a fresh file.
            const std::string aside = MoveAside(m_path);
            Log::Error("Preferences database " + m_path + " is damaged (" + error + "); kept as " + aside +
                       ", writing a fresh one");
            if (m_db.OpenWritable(m_path, busyMs, error) != OpenResult::Ok) return;
            m_db.SetBusyTimeout(0);
            std::lock_guard lock(m_mutex);
            for (const auto& [key, value] : m_values) {
                if (!m_pending.contains(key)) m_pending[key] = Change{value, ++m_generation};
            }
            m_readFromDisk = true;
            return;
        }
        if (result != OpenResult::Ok) return;
        m_db.SetBusyTimeout(0);
        bool readFromDisk = false;
        {
            std::lock_guard lock(m_mutex);
            readFromDisk = m_readFromDisk;
        }
        if (readFromDisk) return;
        Values values;
        if (!m_db.ReadAll(values, error)) return;
        std::lock_guard lock(m_mutex);
        for (auto& [key, value] : values) {
            if (!m_pending.contains(key) && !m_deleteAll) m_values.try_emplace(key, std::move(value));
        }
        m_readFromDisk = true;
    }

    // After a write: commit on the spot when the connection is free; otherwise leave it to the worker.
    void StoreNow() {
        std::unique_lock db(m_dbMutex, std::try_to_lock);
        if (db.owns_lock() && m_db.Writable() && StoreLocked(false)) return;
        if (db.owns_lock()) db.unlock();
        WakeWorker();
    }

    // m_dbMutex held. Writes what is pending in one transaction; true when it was stored.
    bool StoreLocked(bool fromWorker) {
        Batch batch;
        bool deleteAll = false;
        std::uint64_t deleteAllGeneration = 0;
        {
            std::lock_guard lock(m_mutex);
            if (!HasPendingLocked()) return true;
            batch.assign(m_pending.begin(), m_pending.end());
            deleteAll = m_deleteAll != 0;
            deleteAllGeneration = m_deleteAll;
        }
        const int rc = m_db.Write(deleteAll, batch);
        std::lock_guard lock(m_mutex);
        if (rc == SQLITE_OK) {
            for (const auto& [key, change] : batch) {
                const auto it = m_pending.find(key);
                if (it != m_pending.end() && it->second.generation == change.generation) m_pending.erase(it);
            }
            if (m_deleteAll == deleteAllGeneration) m_deleteAll = 0;
            if (m_troubleLogged) Log::Info("Preferences stored again in " + m_path);
            m_troubleLogged = false;
            return true;
        }
        const std::string reason = m_db.Error(rc);
        if (IsCorruption(rc)) m_db.Close();  // reopened (and checked) by the next retry
        // A lock held for a moment is normal; only a failure the worker meets too is worth a line.
        if (fromWorker) Trouble(reason);
        return false;
    }

    // m_mutex held.
    void Trouble(const std::string& reason) {
        if (!m_troubleLogged) {
            Log::Error("Cannot store preferences in " + m_path + " (" + reason + "); keeping " +
                       std::to_string(m_pending.size()) + " change(s) in memory and retrying");
            m_troubleLogged = true;
        }
        if (!m_told) {
            m_told = true;
            MainThread::Post([] { Prefs::onWriteTrouble(); });
        }
    }

    void WakeWorker() {
        std::lock_guard lock(m_mutex);
        if (!m_worker.joinable()) {
            m_stop = false;
            m_worker = std::thread([this] { Run(); });
        }
        m_wake.notify_one();
    }

    void Run() {
        auto wait = kFirstRetry;
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            if (!HasPendingLocked()) {
                wait = kFirstRetry;
                m_wake.wait(lock, [&] { return m_stop || HasPendingLocked(); });
                continue;
            }
            if (m_wake.wait_for(lock, wait, [&] { return m_stop; })) break;
            lock.unlock();
            bool stored = false;
            {
                std::lock_guard db(m_dbMutex);
                if (!m_db.Writable()) Reopen(0);
                if (m_db.Writable()) {
                    stored = StoreLocked(true);
                } else {
                    std::lock_guard stateLock(m_mutex);
                    Trouble("cannot open it for writing");
                }
            }
            lock.lock();
            wait = stored ? kFirstRetry : std::min(wait * 2, kLongestRetry);
        }
    }

    void StopWorker() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_worker.joinable()) m_worker.join();
    }

    // Stores what it can (waiting up to a second), then forgets the folder. Static destruction passes
    // log=false: the log may already be gone then.
    void Shut(bool log) {
        StopWorker();
        std::lock_guard db(m_dbMutex);
        bool loaded = false;
        {
            std::lock_guard lock(m_mutex);
            loaded = m_loaded;
        }
        if (loaded) {
            if (!log) {
                std::lock_guard lock(m_mutex);
                m_troubleLogged = false;  // nothing to report then
            }
            if (!m_db.Writable()) Reopen(1000);
            m_db.SetBusyTimeout(1000);
            if (m_db.Writable()) StoreLocked(false);
        }
        m_db.Close();
        std::lock_guard lock(m_mutex);
        if (log && HasPendingLocked()) {
            Log::Error("Preferences could not be stored in " + m_path + ": " +
                       std::to_string(m_pending.size() + (m_deleteAll ? 1 : 0)) + " change(s) lost");
        }
        m_values.clear();
        m_pending.clear();
        m_staged.clear();
        m_batchDepth = 0;
        m_deleteAll = 0;
        m_loaded = false;
        m_readFromDisk = false;
        m_troubleLogged = false;
        m_told = false;
        m_dir.clear();
    }

    std::mutex m_dbMutex;
    Connection m_db;
    std::string m_path;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_worker;
    bool m_stop = false;
    std::string m_dir;
    bool m_loaded = false;
    bool m_readFromDisk = false;
    Values m_values;
    std::map<std::string, Change, std::less<>> m_pending;
    std::map<std::string, Change, std::less<>> m_staged;  // written inside the open batch
    int m_batchDepth = 0;
    std::uint64_t m_deleteAll = 0;  // generation of a pending erase of everything, 0 for none
    std::uint64_t m_generation = 0;
    bool m_troubleLogged = false;
    bool m_told = false;
};

Store& Shared() {
    static Store store;
    return store;
}

int ToInt(double v) {
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    if (std::isnan(v)) return 0;
    v = std::trunc(v);
    return v < lo ? std::numeric_limits<int>::min()
                  : (v > hi ? std::numeric_limits<int>::max() : static_cast<int>(v));
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    int result = defaultValue;
    Shared().Read(key, [&](const Value& value) {
        if (const auto* i = std::get_if<std::int64_t>(&value)) {
            constexpr auto lo = std::numeric_limits<int>::min();
            constexpr auto hi = std::numeric_limits<int>::max();
            result = *i < lo ? lo : (*i > hi ? hi : static_cast<int>(*i));
            return true;
        }
        if (const auto* d = std::get_if<double>(&value)) {
            result = ToInt(*d);
            return true;
        }
        return false;
    });
    return result;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    float result = defaultValue;
    Shared().Read(key, [&](const Value& value) {
        if (const auto* i = std::get_if<std::int64_t>(&value)) {
            result = static_cast<float>(*i);
            return true;
        }
        if (const auto* d = std::get_if<double>(&value)) {
            result = static_cast<float>(*d);
            return true;
        }
        return false;
    });
    return result;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::string result(defaultValue);
    Shared().Read(key, [&](const Value& value) {
        const auto* s = std::get_if<std::string>(&value);
        if (s) result = *s;
        return s != nullptr;
    });
    return result;
}

bool Prefs::HasKey(std::string_view key) {
    return Shared().Read(key, [](const Value&) { return true; });
}

bool Prefs::SetInt(std::string_view key, int value) {
    return Shared().Write(key, Value(static_cast<std::int64_t>(value)));
}

bool Prefs::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Log::Error("Cannot store preference " + std::string(key) + ": not a number");
        return false;
    }
    return Shared().Write(key, Value(static_cast<double>(value)));
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    return Shared().Write(key, Value(std::string(value)));
}

bool Prefs::DeleteKey(std::string_view key) {
    return Shared().Write(key, std::nullopt);
}

bool Prefs::DeleteAll() {
    return Shared().EraseAll();
}

Prefs::Batch::Batch() {
    Shared().OpenBatch();
}

Prefs::Batch::~Batch() {
    Shared().CloseBatch();
}

void Prefs::SetWriteHook(WriteHook hook) {
    Hook() = std::move(hook);
}

std::size_t Prefs::PendingWrites() {
    return Shared().Pending();
}

bool Prefs::HasWriteTrouble() {
    return Shared().Troubled();
}

bool Prefs::Flush(double timeoutSeconds) {
    return Shared().Flush(timeoutSeconds);
}

std::string Prefs::FilePath() {
    return Files::DataDir() + "/" + kFileName;
}

bool Prefs::IsPersistent() {
    return Shared().Persistent();
}

void Prefs::Close() {
    Shared().Close();
}

}  // namespace bf
