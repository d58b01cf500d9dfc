#include "platform/store/Prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/store/Files.h"

namespace bf {
namespace {

constexpr const char* kFileName = "prefs.sqlite3";

// ---- statements
// --------------------------------------------------------------------------------------------

// Resets a cached statement when a call is done with it, so its read lock never outlives the call.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    ~StatementUse() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    sqlite3_stmt* Get() const { return m_stmt; }

  private:
    sqlite3_stmt* m_stmt;
};

enum class OpenResult { Ok, Corrupt, Unavailable };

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
// ----------------------------------------------------------------------------------------

class Database {
  public:
    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() { Close(); }

    // Opens the store of the current data folder unless it is open already. Every read passes here, so the
    // check for a moved data folder compares in place rather than building the path.
    bool Ensure() {
        if (m_db && !m_reopen && Files::IsDataDir(m_dir)) return true;
        Close();
        m_dir = Files::DataDir();
        Open();
        return m_db != nullptr;
    }

    void Close() {
        Release();
        m_reopen = false;
        m_persistent = false;
        m_dir.clear();
    }

    std::string Path() const { return m_dir + "/" + kFileName; }
    bool Persistent() const { return m_persistent; }

    sqlite3_stmt* GetStatement() const { return m_get; }
    sqlite3_stmt* SetStatement() const { return m_set; }
    sqlite3_stmt* DeleteStatement() const { return m_delete; }
    sqlite3_stmt* DeleteAllStatement() const { return m_deleteAll; }

    // Runs a statement that returns no rows; logs and returns false on failure.
    bool Execute(sqlite3_stmt* stmt, std::string_view what) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) return true;
        Fail(rc, what);
        return false;
    }

    // A failed step: log it, and let the next call re-check the file when it turned out to be damaged.
    void Fail(int rc, std::string_view what) {
        Log::Error(std::string(what) + ": " + sqlite3_errmsg(m_db));
        if (IsCorruption(rc)) m_reopen = true;
    }

  private:
    void Open() {
        const std::string path = Path();
        std::error_code ec;
        std::filesystem::create_directories(m_dir, ec);
        std::string error;
        OpenResult result = TryOpen(path, error);
        if (result == OpenResult::Corrupt) {
            const std::string aside = MoveAside(path);
            Log::Error("Preferences database " + path + " is damaged (" + error + "); kept as " + aside +
                       ", starting a fresh one");
            result = TryOpen(path, error);
        }
        if (result == OpenResult::Ok) {
            m_persistent = true;
            return;
        }
        Log::Error("Cannot open preferences database " + path + " (" + error +
                   "); preferences are kept in memory for this session only");
        if (TryOpen(":memory:", error) != OpenResult::Ok) Log::Error("Cannot create preferences: " + error);
    }

    OpenResult TryOpen(const std::string& path, std::string& error) {
        int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) rc = Setup();
        if (rc == SQLITE_OK) return OpenResult::Ok;
        error = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        if (error.empty() || rc == SQLITE_CORRUPT) error = sqlite3_errstr(rc);
        const OpenResult result = Classify(rc);
        Release();
        return result;
    }

    void Release() {
        for (sqlite3_stmt** stmt : {&m_get, &m_set, &m_delete, &m_deleteAll}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        if (m_db) sqlite3_close(m_db);
        m_db = nullptr;
    }

    int Setup() {
        sqlite3_busy_timeout(m_db, 2000);
        // WAL with full sync: each commit is one synced append, and durable before the call returns.
        int rc = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr,
                              nullptr);
        if (rc != SQLITE_OK) return rc;
        if ((rc = QuickCheck()) != SQLITE_OK) return rc;
        rc = sqlite3_exec(m_db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&m_get, "SELECT value FROM prefs WHERE key = ?1"},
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

    // Keeps the damaged file (and its journal) under a free name beside it, for whoever wants to look.
    static std::string MoveAside(const std::string& path) {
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

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_set = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    std::string m_dir;
    bool m_persistent = false;
    bool m_reopen = false;
};

struct State {
    std::mutex mutex;
    Database db;
};

State& Shared() {
    static State state;
    return state;
}

// Bound without a copy: StatementUse clears the bindings before the call that owns the key returns.
void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Reads the value of a key and hands its column to `read`; false when the key is missing or unreadable.
template <class Read>
bool ReadValue(std::string_view key, Read&& read) {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    if (!s.db.Ensure()) return false;
    StatementUse use(s.db.GetStatement());
    BindKey(use.Get(), key);
    const int rc = sqlite3_step(use.Get());
    if (rc == SQLITE_ROW) return read(use.Get());
    if (rc != SQLITE_DONE) s.db.Fail(rc, "Cannot read preference " + std::string(key));
    return false;
}

template <class Bind>
bool WriteValue(std::string_view key, Bind&& bind) {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    if (!s.db.Ensure()) return false;
    StatementUse use(s.db.SetStatement());
    BindKey(use.Get(), key);
    bind(use.Get());
    return s.db.Execute(use.Get(), "Cannot store preference " + std::string(key));
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    int result = defaultValue;
    ReadValue(key, [&](sqlite3_stmt* stmt) {
        constexpr auto lo = std::numeric_limits<int>::min();
        constexpr auto hi = std::numeric_limits<int>::max();
        switch (sqlite3_column_type(stmt, 0)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(stmt, 0);
                result = v < lo ? lo : (v > hi ? hi : static_cast<int>(v));
                return true;
            }
            case SQLITE_FLOAT: {
                const double v = std::trunc(sqlite3_column_double(stmt, 0));
                result = v < lo ? lo : (v > hi ? hi : static_cast<int>(v));
                return true;
            }
            default:
                return false;
        }
    });
    return result;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    float result = defaultValue;
    ReadValue(key, [&](sqlite3_stmt* stmt) {
        const int type = sqlite3_column_type(stmt, 0);
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return false;
        result = static_cast<float>(sqlite3_column_double(stmt, 0));
        return true;
    });
    return result;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::string result(defaultValue);
    ReadValue(key, [&](sqlite3_stmt* stmt) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) return false;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        result.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        return true;
    });
    return result;
}

bool Prefs::HasKey(std::string_view key) {
    return ReadValue(key, [](sqlite3_stmt*) { return true; });
}

bool Prefs::SetInt(std::string_view key, int value) {
    return WriteValue(key, [&](sqlite3_stmt* stmt) { sqlite3_bind_int64(stmt, 2, value); });
}

bool Prefs::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Log::Error("Cannot store preference " + std::string(key) + ": not a number");
        return false;
    }
    return WriteValue(key, [&](sqlite3_stmt* stmt) { sqlite3_bind_double(stmt, 2, value); });
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    return WriteValue(key, [&](sqlite3_stmt* stmt) {
        sqlite3_bind_text64(stmt, 2, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    });
}

bool Prefs::DeleteKey(std::string_view key) {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    if (!s.db.Ensure()) return false;
    StatementUse use(s.db.DeleteStatement());
    BindKey(use.Get(), key);
    return s.db.Execute(use.Get(), "Cannot delete preference " + std::string(key));
}

bool Prefs::DeleteAll() {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    if (!s.db.Ensure()) return false;
    StatementUse use(s.db.DeleteAllStatement());
    return s.db.Execute(use.Get(), "Cannot delete preferences");
}

std::string Prefs::FilePath() {
    return Files::DataDir() + "/" + kFileName;
}

bool Prefs::IsPersistent() {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.db.Ensure() && s.db.Persistent();
}

void Prefs::Close() {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    s.db.Close();
}

}  // namespace bf
