/*
 * Stores analytics events in a SQLite queue and uploads them as JSON batches, removing a sent
 * batch only after a 2xx answer. LogEvent inserts a row and calls StartUpload, which reads the
 * oldest rows, makes one request and posts Poll to the main thread. Poll reposts itself until the
 * request is done, deletes the sent rows and starts the next batch while rows remain. The state
 * sits in a shared Impl behind one mutex. StartUpload locks that mutex itself, so its callers must
 * have released it.
 */
#include "platform/services/AnalyticsService.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/net/HttpRequest.h"
#include "platform/store/Files.h"

namespace bf {
namespace {

// ---- statements

class Statement {
  public:
    // The first error sticks in m_rc: after a failed prepare or bind the later binds do nothing
    // and Step returns that error, so callers can chain binds and check once.
    Statement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Finalizing a null statement is a no-op in SQLite, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(m_stmt); }

    bool Ok() const { return m_rc == SQLITE_OK; }
    int Rc() const { return m_rc; }
    Statement& Bind(int index, std::int64_t value) {
        if (Ok()) m_rc = sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    Statement& Bind(int index, double value) {
        if (Ok()) m_rc = sqlite3_bind_double(m_stmt, index, value);
        return *this;
    }
    Statement& Bind(int index, std::string_view value) {
        // SQLITE_TRANSIENT makes SQLite take its own copy. Insert depends on it, since it binds a
        // temporary string that is gone before Step runs.
        if (Ok())
            m_rc = sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()),
                                     SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return Ok() ? sqlite3_step(m_stmt) : m_rc; }
    sqlite3_stmt* Get() const { return m_stmt; }

  private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

// The text is fetched before its byte count, because fetching may convert the value. Taking the
// length from SQLite keeps embedded zero bytes, and NULL becomes an empty string.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

// Wall-clock seconds since the Unix epoch. This clock can be set back, so the queue is ordered by
// id and not by time.
double Now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool IsCorruption(int rc) {
    // Extended result codes carry the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) &
    // 0xFF gives 11, SQLITE_CORRUPT.
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// ---- the queue database

class Queue {
  public:
    Queue() = default;
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;
    ~Queue() { Close(); }

    // Opens the queue of the current data folder unless it is open already.
    sqlite3* Ensure() {
        std::string dir = Files::DataDir();
        // Reopens when nothing is open, when Fail has noted damage or when the data folder has
        // changed. Callers fetch the handle anew for each operation and test it for null, which it
        // is when even the in-memory fallback failed.
        if (m_db && !m_reopen && dir == m_dir) return m_db;
        Close();
        m_dir = std::move(dir);
        Open();
        return m_db;
    }
    void Close() {
        // close_v2: a statement still being finalised by its owner does not keep the file open.
        if (m_db) sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_reopen = false;
        m_dir.clear();
    }
    std::string Path() const { return m_dir + "/" + std::string(AnalyticsService::kFileName); }

    // Runs a statement that returns no rows; logs and returns false on failure.
    bool Run(Statement& stmt, std::string_view what) {
        // One step completes a statement without rows; a row coming back would count as a failure
        // too.
        const int rc = stmt.Step();
        if (rc == SQLITE_DONE) return true;
        Fail(rc, what);
        return false;
    }
    bool Exec(const char* sql, std::string_view what) {
        Statement stmt(m_db, sql);
        return Run(stmt, what);
    }
    // Damage is only marked here, because the failing statement, and perhaps a transaction, still
    // use the connection. The next Ensure does the closing.
    void Fail(int rc, std::string_view what) {
        Log::Error("Analytics queue: " + std::string(what) + ": " +
                   (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc)));
        // A file damaged under us is looked at again, and replaced, by the next operation.
        if (IsCorruption(rc)) m_reopen = true;
    }

  private:
    void Open() {
        std::error_code ec;
        // This overload reports through ec and does not throw; a folder that could not be made
        // shows up as a failing TryOpen.
        std::filesystem::create_directories(m_dir, ec);
        const std::string path = Path();
        int rc = TryOpen(path);
        if (IsCorruption(rc)) {
            const std::string aside = path + ".corrupt";
            // TryOpen has closed the damaged file by now, so it can be moved out of the way.
            std::filesystem::rename(path, aside, ec);
            Log::Error("Analytics queue " + path + " is damaged; kept as " + aside +
                       ", starting a fresh one");
            rc = TryOpen(path);
        }
        if (rc == SQLITE_OK) return;
        Log::Error("Cannot open analytics queue " + path + " (" + sqlite3_errstr(rc) +
                   "); events are kept in memory for this session only");
        // m_dir still names the data folder, so Ensure keeps this in-memory queue instead of
        // trying the file on each call.
        if (TryOpen(":memory:") != SQLITE_OK) Log::Error("Cannot create the analytics queue");
    }

    // Leaves m_db either open with its table in place or null.
    int TryOpen(const std::string& path) {
        int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            // Waits up to 2 seconds for another connection's lock before giving up as busy.
            sqlite3_busy_timeout(m_db, 2000);
            // SQLite reads the file lazily, so it is these first statements, not the open, that
            // find out whether it is damaged or no database.
            rc =
                sqlite3_exec(m_db,
                             "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                             "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, time REAL, name TEXT,"
                             " params TEXT);",
                             nullptr, nullptr, nullptr);
        }
        // SQLite usually hands out a handle even when opening fails, and that handle must be
        // closed as well.
        if (rc != SQLITE_OK && m_db) {
            sqlite3_close_v2(m_db);
            m_db = nullptr;
        }
        return rc;
    }

    sqlite3* m_db = nullptr;
    std::string m_dir;
    bool m_reopen = false;
};

// BEGIN ... COMMIT, rolled back unless committed.
class Transaction {
  public:
    // IMMEDIATE takes the write lock now, so a competing writer makes this statement fail and not
    // one halfway through.
    explicit Transaction(Queue& queue) : m_queue(queue) { m_open = queue.Exec("BEGIN IMMEDIATE", "begin"); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction() {
        if (m_open) m_queue.Exec("ROLLBACK", "rollback");
    }
    bool Open() const { return m_open; }
    bool Commit() {
        if (!m_open) return false;
        m_open = false;
        return m_queue.Exec("COMMIT", "commit");
    }

  private:
    Queue& m_queue;
    bool m_open = false;
};

}  // namespace

// One request and the rows it carries. The closures posted for Poll share it, so it lives until
// the last of them is gone.
struct AnalyticsService::Upload {
    std::optional<HttpRequest> request;
    std::vector<std::int64_t> ids;
    std::uint64_t generation = 0;
};

// The methods in here use the queue and the settings without locking, so the caller must hold the
// mutex.
struct AnalyticsService::Impl {
    mutable std::mutex mutex;
    bool authoring = false;
    bool enabled = true;
    std::string url;
    std::string userId;
    std::map<std::string, std::string> userProperties;
    double sessionTimeout = kDefaultSessionTimeoutSeconds;
    std::size_t maxQueued = kMaxQueued;
    std::size_t batchSize = kBatchSize;
    // Set in StartUpload and cleared once Poll finds the request done, so one batch is in flight
    // at a time and no row goes out in two at once.
    bool sending = false;
    std::uint64_t generation = 0;  // ResetData() starts a new one; an older upload then deletes nothing
    Queue queue;

    std::vector<AnalyticsEvent> Oldest(std::size_t limit) {
        std::vector<AnalyticsEvent> events;
        sqlite3* db = queue.Ensure();
        if (!db) return events;
        Statement stmt(db, "SELECT id, time, name, params FROM events ORDER BY id LIMIT ?");
        // QueuedEvents passes SIZE_MAX, which does not fit SQLite's signed 64-bit integer; it is
        // cut to INT64_MAX.
        stmt.Bind(1, static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX)));
        int rc;
        while ((rc = stmt.Step()) == SQLITE_ROW) {
            AnalyticsEvent e;
            e.id = sqlite3_column_int64(stmt.Get(), 0);
            e.time = sqlite3_column_double(stmt.Get(), 1);
            e.name = ColumnText(stmt.Get(), 2);
            // With exceptions off, unreadable JSON parses to a discarded value. That is not an
            // object either, so the event survives with empty params.
            e.params = nlohmann::json::parse(ColumnText(stmt.Get(), 3), nullptr, false);
            if (!e.params.is_object()) e.params = nlohmann::json::object();
            events.push_back(std::move(e));
        }
        if (rc != SQLITE_DONE) queue.Fail(rc, "read events");
        return events;
    }

    std::size_t Count() {
        sqlite3* db = queue.Ensure();
        if (!db) return 0;
        Statement stmt(db, "SELECT COUNT(*) FROM events");
        const int rc = stmt.Step();
        if (rc != SQLITE_ROW) {
            queue.Fail(rc, "count events");
            return 0;
        }
        return static_cast<std::size_t>(sqlite3_column_int64(stmt.Get(), 0));
    }

    bool Insert(std::string_view name, const nlohmann::json& params) {
        sqlite3* db = queue.Ensure();
        if (!db) return false;
        // Declared before the statements, so they are finalised before its destructor can roll
        // back. An early return undoes the insert and the trim together.
        Transaction tx(queue);
        if (!tx.Open()) return false;
        Statement insert(db, "INSERT INTO events(time, name, params) VALUES(?, ?, ?)");
        insert.Bind(1, Now()).Bind(2, name).Bind(3, std::string_view(params.dump()));
        if (!queue.Run(insert, "queue event")) return false;
        // Newest first: everything past the cap is the oldest.
        Statement trim(
            db, "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id DESC LIMIT -1 OFFSET ?)");
        // LIMIT -1 means no limit. With a cap of 3 and ids 4 to 7 stored, the order is 7, 6, 5, 4;
        // the offset skips three and id 4 is deleted.
        trim.Bind(1, static_cast<std::int64_t>(maxQueued));
        if (!queue.Run(trim, "trim queue")) return false;
        return tx.Commit();
    }

    // Removes the whole batch or nothing. An id that trimming has already deleted matches no row,
    // which is not an error.
    bool Delete(const std::vector<std::int64_t>& ids) {
        sqlite3* db = queue.Ensure();
        if (!db) return false;
        Transaction tx(queue);
        if (!tx.Open()) return false;
        for (std::int64_t id : ids) {
            Statement del(db, "DELETE FROM events WHERE id = ?");
            del.Bind(1, id);
            if (!queue.Run(del, "delete sent events")) return false;
        }
        return tx.Commit();
    }

    std::string BatchBody(const std::vector<AnalyticsEvent>& events) const {
        nlohmann::json body = nlohmann::json::object();
        // User id, properties and timeout are read when the batch is built, so events logged
        // earlier go out with the current values.
        body["userId"] = userId;
        body["userProperties"] = userProperties;
        body["sessionTimeout"] = sessionTimeout;
        nlohmann::json list = nlohmann::json::array();
        for (const auto& e : events) {
            list.push_back({{"id", e.id}, {"time", e.time}, {"name", e.name}, {"params", e.params}});
        }
        body["events"] = std::move(list);
        // Replace, not throw, on text that is not UTF-8: an event must never stop the queue.
        return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
};

AnalyticsService& AnalyticsService::Default() {
    static AnalyticsService service;
    return service;
}

// Shared ownership lets a pending Poll hold a weak pointer and notice that the service has gone.
AnalyticsService::AnalyticsService() : m_impl(std::make_shared<Impl>()) {}

AnalyticsService::~AnalyticsService() = default;

void AnalyticsService::SetAuthoring(bool authoring) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->authoring = authoring;
}

bool AnalyticsService::IsAuthoring() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->authoring;
}

void AnalyticsService::SetCollectorUrl(std::string url) {
    {
        // The inner scope releases the lock before StartUpload takes the same non-recursive mutex;
        // holding on to it would deadlock.
        std::lock_guard lock(m_impl->mutex);
        m_impl->url = std::move(url);
    }
    StartUpload(m_impl);
}

void AnalyticsService::SetCollectionEnabled(bool enabled) {
    std::lock_guard lock(m_impl->mutex);
    // Turning collection off refuses new events and new uploads. Queued rows stay, and a request
    // already under way is still followed to its end.
    m_impl->enabled = enabled;
}

bool AnalyticsService::IsCollectionEnabled() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->enabled;
}

void AnalyticsService::SetUserProperty(std::string name, std::string value) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->userProperties[std::move(name)] = std::move(value);
}

void AnalyticsService::SetUserId(std::string id) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->userId = std::move(id);
}

void AnalyticsService::SetSessionTimeout(double seconds) {
    std::lock_guard lock(m_impl->mutex);
    // Zero, negative and NaN values leave the previous timeout in place.
    if (seconds > 0) m_impl->sessionTimeout = seconds;
}

double AnalyticsService::SessionTimeout() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->sessionTimeout;
}

void AnalyticsService::SetMaxQueued(std::size_t maxQueued) {
    std::lock_guard lock(m_impl->mutex);
    // With a cap of 0, Insert would trim the very event it had just added. A lower cap takes
    // effect at the next insert.
    m_impl->maxQueued = std::max<std::size_t>(maxQueued, 1);
}

void AnalyticsService::SetBatchSize(std::size_t batchSize) {
    std::lock_guard lock(m_impl->mutex);
    // A batch size of 0 would read no rows, so no upload would ever start.
    m_impl->batchSize = std::max<std::size_t>(batchSize, 1);
}

bool AnalyticsService::LogEvent(std::string_view name, const nlohmann::json& params) {
    {
        std::lock_guard lock(m_impl->mutex);
        if (m_impl->authoring || !m_impl->enabled || name.empty()) return false;
        // Null stands for no parameters. Arrays, strings and numbers are refused, because Oldest
        // would replace them with an empty object.
        if (!params.is_object() && !params.is_null()) return false;
        if (!m_impl->Insert(name, params.is_null() ? nlohmann::json::object() : params)) return false;
    }
    StartUpload(m_impl);
    return true;
}

bool AnalyticsService::LogAppOpen() {
    return LogEvent(kAppOpenEvent);
}

void AnalyticsService::ResetData() {
    std::lock_guard lock(m_impl->mutex);
    // Once the table is empty SQLite hands out ids from 1 again, so an upload from before the
    // reset could name rows logged after it. The new generation keeps Poll from deleting those.
    ++m_impl->generation;
    m_impl->userId.clear();
    m_impl->userProperties.clear();
    if (sqlite3* db = m_impl->queue.Ensure()) {
        Statement del(db, "DELETE FROM events");
        m_impl->queue.Run(del, "reset");
    }
}

void AnalyticsService::Flush() {
    StartUpload(m_impl);
}

bool AnalyticsService::IsSending() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->sending;
}

std::vector<AnalyticsEvent> AnalyticsService::QueuedEvents() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->Oldest(SIZE_MAX);
}

std::size_t AnalyticsService::QueuedCount() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->Count();
}

std::string AnalyticsService::FilePath() const {
    return Files::DataDir() + "/" + std::string(kFileName);
}

void AnalyticsService::Close() {
    std::lock_guard lock(m_impl->mutex);
    // Not final: the next operation that needs the queue opens it again through Ensure.
    m_impl->queue.Close();
}

void AnalyticsService::StartUpload(const std::shared_ptr<Impl>& impl) {
    auto upload = std::make_shared<Upload>();
    {
        std::lock_guard lock(impl->mutex);
        if (impl->sending || impl->authoring || !impl->enabled || impl->url.empty()) return;
        const std::vector<AnalyticsEvent> events = impl->Oldest(impl->batchSize);
        if (events.empty()) return;
        for (const auto& e : events) upload->ids.push_back(e.id);
        upload->generation = impl->generation;
        upload->request.emplace(
            HttpRequest::Post(impl->url, impl->BatchBody(events), "application/json", kUploadTimeoutSeconds));
        // Set under the same lock as the check above, so two threads cannot both start a batch.
        impl->sending = true;
    }
    MainThread::Post([weak = std::weak_ptr<Impl>(impl), upload] { Poll(weak, upload); });
}

void AnalyticsService::Poll(std::weak_ptr<Impl> weak, std::shared_ptr<Upload> upload) {
    std::shared_ptr<Impl> impl = weak.lock();
    if (!impl) return;  // the service is gone; dropping the request aborts it
    const HttpRequest& request = *upload->request;
    if (!request.IsDone()) {
        // Looks again in a later delivery instead of waiting, so the main thread is not blocked by
        // the network.
        MainThread::Post([weak = std::move(weak), upload] { Poll(weak, upload); });
        return;
    }
    const int status = request.StatusCode();
    const bool delivered = request.Error().empty() && status >= 200 && status < 300;
    bool more = false;
    {
        std::lock_guard lock(impl->mutex);
        impl->sending = false;
        if (delivered && upload->generation == impl->generation) {
            // Goes on only if the delete succeeded; otherwise the same rows would be sent again
            // straight away, over and over.
            more = impl->Delete(upload->ids) && impl->Count() > 0;
        }
    }
    if (!delivered)
        Log::Info("Analytics upload failed: " +
                  (request.Error().empty() ? "HTTP " + std::to_string(status) : request.Error()));
    // After a failure the rows stay queued and nothing is retried here. The next LogEvent, Flush
    // or SetCollectorUrl tries again.
    if (more) StartUpload(impl);
}

}  // namespace bf
