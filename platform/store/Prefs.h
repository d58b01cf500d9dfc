// Prefs: the key-value preference store, an SQLite table prefs(key TEXT PRIMARY KEY NOT NULL, value) in
// <data dir>/prefs.sqlite3. Integers are stored as INTEGER, floats as REAL, strings as TEXT.
//
// The table is read into memory once per data folder, so reads never touch the disk. A write takes effect in
// memory at once and is committed on the spot when the database is free (WAL, synchronous=NORMAL: a write
// the call committed survives a crash of the app); when it is not (another process holds the lock, the disk
// is full, the folder is read-only) the main thread does not wait: the value is kept and a worker retries
// until it is stored. The first failure is logged and onWriteTrouble is raised once, on the main thread, so
// the player can be told.
//
// Start-up must survive a bad file: a database that is corrupt (or not ours) is logged, kept beside as
// prefs.sqlite3.corrupt and replaced by a fresh one; a database that cannot be opened for writing is read as
// it stands and written when it can be; a folder that cannot hold a database at all keeps the values in
// memory (logged, IsPersistent() false) while the worker keeps trying. The store follows Files::SetDataDir.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Event.h"

namespace bf {

class Prefs {
  public:
    // A key that is missing, or holds a value of another kind (a string where a number is asked), reads as
    // the default. An INTEGER read as a float converts; a REAL read as an int truncates toward zero.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);

    // Writers return true once the value has taken effect (stored, or held for the worker to store). A NaN
    // float is refused (false, logged), since SQLite would turn it into NULL.
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();

    // Writes made while a Batch is open take effect in memory at once and reach the disk together, in one
    // transaction, when the outermost batch closes: a crash keeps all of them or none. Batches nest; main
    // thread only. For changes that belong together, such as coins paid and the item they bought.
    class Batch {
      public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Fault injection for crash tests: called with the key before a write takes effect in memory
    // (AtSet), and inside a commit before each statement after the first (AtStatement). Empty by default.
    enum class WritePoint { AtSet, AtStatement };
    using WriteHook = std::function<void(std::string_view key, WritePoint point)>;
    static void SetWriteHook(WriteHook hook);

    // Writes that have taken effect but are not on disk yet.
    static std::size_t PendingWrites();
    // Tries to store the pending writes now, waiting up to timeoutSeconds for a lock; true when none is left.
    // For shutdown and tests; the game never calls it from a frame.
    static bool Flush(double timeoutSeconds = 1.0);

    // Raised once per session on the main thread when writes keep failing (the values are still kept).
    static inline Event<> onWriteTrouble;
    // True while writes are failing and some are still held in memory.
    static bool HasWriteTrouble();

    // The database file for the current data folder.
    static std::string FilePath();
    // True while the database file is open for writing.
    static bool IsPersistent();
    // Stores what is pending (waiting up to a second), then closes the database; the next call reopens and
    // rereads it. For shutdown and for tests that touch the file.
    static void Close();
};

}  // namespace bf
