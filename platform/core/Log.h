// Log: plain diagnostic lines to stderr and to an optional log file. The level is metadata, never part of the
// text. stdout stays free for machine-readable output. Safe to call from any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace bf {

enum class LogLevel { Info, Error };

class Log {
  public:
    static void Info(std::string_view line);
    static void Error(std::string_view line);

    // Also append every line to this file (empty path: stop writing a file).
    static void SetFile(const std::string& path);
    // Silence stderr (tests that provoke many errors); the file and the observer still receive lines.
    static void SetQuiet(bool quiet);
    // One observer sees every line; tests use it to check log output. Returns the previous observer.
    using Observer = std::function<void(LogLevel, std::string_view)>;
    static Observer SetObserver(Observer observer);
};

}  // namespace bf
