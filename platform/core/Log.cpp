/*
 * Info and Error both go through Write, which turns the text into one printable line and then
 * hands it to stderr, the log file and the observer in that order. All three targets live in one
 * process-wide state behind a mutex, which the setters take as well, so a line is never split by
 * another thread's line or by a change of file.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/core/Utf8.h"

namespace bf {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool quiet = false;
    Log::Observer observer;
};

LogState& State() {
    static LogState state;
    return state;
}

// One call is one line: text from outside (addresses, file contents, server answers) can carry CR/LF that
// would forge a line, or bytes that are no text at all, so controls and broken UTF-8 are written as escapes.
bool NeedsEscape(std::string_view line) {
    // Bytes from 0x80 up only send the line to Escaped for a closer check; valid UTF-8 comes out
    // of it unchanged.
    for (char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || u >= 0x80) return true;
    }
    return false;
}

std::string Escaped(std::string_view line) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(line.size() + 16);
    for (std::size_t i = 0; i < line.size();) {
        const auto u = static_cast<unsigned char>(line[i]);
        if (u >= 0x20 && u < 0x7f) {
            out += line[i++];
            continue;
        }
        if (u >= 0x80) {
            // A length of 0 means no valid sequence starts here, so only this byte is escaped and
            // the scan resumes at the next one.
            if (const std::size_t length = Utf8SequenceLength(line, i); length > 0) {
                out.append(line.substr(i, length));
                i += length;
                continue;
            }
        }
        switch (u) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\x";
                // High nibble first: byte 0x1b is written as \x1b.
                out += kHex[u >> 4];
                out += kHex[u & 0xF];
        }
        ++i;
    }
    return out;
}

void Write(LogLevel level, std::string_view text) {
    std::string escaped;
    // The common plain ASCII line is written straight from the caller's view without an
    // allocation. Escaping happens before the lock, so other threads don't wait for it.
    if (NeedsEscape(text)) escaped = Escaped(text);
    const std::string_view line = escaped.empty() ? text : std::string_view(escaped);
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.quiet) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fprintf(s.file, "%s ", level == LogLevel::Error ? "E" : "I");
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        // Flushed after every line, so the lines already logged reach the file even if the process
        // then crashes.
        std::fflush(s.file);
    }
    // Runs with the mutex held: an observer must not call Log itself, and must copy the line if it
    // wants to keep it.
    if (s.observer) s.observer(level, line);
}

}  // namespace

void Log::Info(std::string_view line) {
    Write(LogLevel::Info, line);
}
void Log::Error(std::string_view line) {
    Write(LogLevel::Error, line);
}

void Log::SetFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    // If the file cannot be opened the pointer is null, and Write simply skips the file.
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::SetQuiet(bool quiet) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

Log::Observer Log::SetObserver(Observer observer) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // After the swap the parameter holds the previous observer, possibly empty, which the caller
    // can put back later.
    std::swap(s.observer, observer);
    return observer;
}

}  // namespace bf
