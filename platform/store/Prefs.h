// Prefs: the key-value preference store, an SQLite table prefs(key TEXT PRIMARY KEY NOT NULL, value) in
// <data dir>/prefs.sqlite3. Integers are stored as INTEGER, floats as REAL, strings as TEXT; every write is
// committed before the call returns and every read goes to the database, so there is no save step.
//
// Start-up must survive a bad file: a database that is corrupt (or not ours) is logged, kept beside as
// prefs.sqlite3.corrupt and replaced by a fresh one; a folder that cannot hold a database at all gives an
// in-memory store for the session (logged, IsPersistent() false). The store follows Files::SetDataDir.
#pragma once

#include <string>
#include <string_view>

namespace bf {

class Prefs {
  public:
    // A key that is missing, or holds a value of another kind (a string where a number is asked), reads as
    // the default. An INTEGER read as a float converts; a REAL read as an int truncates toward zero.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);

    // Writers return false (and log) when the value could not be committed; the stored value is unchanged.
    // A NaN float is refused, since SQLite would turn it into NULL.
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();

    // The database file for the current data folder.
    static std::string FilePath();
    // False while the store is running in memory because the file could not be opened.
    static bool IsPersistent();
    // Closes the database; the next call reopens it. For shutdown and for tests that touch the file.
    static void Close();
};

}  // namespace bf
