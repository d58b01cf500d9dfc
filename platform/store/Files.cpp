/*
 * Finds the data folder and reads, decodes, replaces and sweeps files through POSIX calls and
 * std::filesystem. The folder override sits in one mutex-guarded state; without it the default is
 * worked out from the environment at each call. Reads gather raw bytes first, and text reads then
 * decode them by their byte-order mark. Writes fill and sync a temporary beside the target before
 * a rename puts it in place, and the sweep recognises leftovers of that scheme by name and age.
 */
#include "platform/store/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/core/Utf8.h"

namespace bf {
namespace fs = std::filesystem;

namespace {

struct DataDirState {
    std::mutex mutex;
    std::string overrideDir;
};

DataDirState& DirState() {
    static DataDirState state;
    return state;
}

// dir == base + suffix, without the concatenation.
bool IsJoined(std::string_view dir, std::string_view base, std::string_view suffix) {
    // The size test keeps prefix and suffix from overlapping or leaving a gap, so the two matches
    // together prove equality.
    return dir.size() == base.size() + suffix.size() && dir.starts_with(base) && dir.ends_with(suffix);
}

std::string DefaultDataDir() {
    // A relative XDG_DATA_HOME is ignored and the search goes on to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/beatfall";
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] != '\0') {
        home = env;
    } else {
        passwd pw{};
        passwd* found = nullptr;
        // Backs the strings pw points to, so pw_dir must be copied into home before this goes out
        // of scope.
        std::vector<char> buffer(16384);
        if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty()) return (fs::current_path() / "beatfall-data").string();
    return home + "/.local/share/beatfall";
}

// DefaultDataDir() == dir. The common cases compare in place; the rare fallbacks build the path.
bool IsDefaultDataDir(std::string_view dir) {
    // These tests must keep the order and conditions of DefaultDataDir, or IsDataDir would
    // disagree with DataDir.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return IsJoined(dir, xdg, "/beatfall");
    if (const char* env = std::getenv("HOME"); env && env[0] != '\0')
        return IsJoined(dir, env, "/.local/share/beatfall");
    return DefaultDataDir() == dir;
}

[[noreturn]] void ThrowErrno(const std::string& what, const std::string& path, int error) {
    throw fs::filesystem_error(what, fs::path(path), std::error_code(error, std::generic_category()));
}

// Closes a descriptor on every exit path; Release() hands it back when the caller closes it itself.
class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int Get() const { return m_fd; }
    // Leaves -1 behind, so the destructor does not close the descriptor a second time.
    int Release() { return std::exchange(m_fd, -1); }

  private:
    int m_fd;
};

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    constexpr char32_t kReplacement = 0xFFFD;
    auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        // The bound asks for a whole second unit; a high surrogate at the end of the text falls
        // through to the replacement below.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // Only the unpaired surrogate is replaced; the unit after it is decoded on its own in the
        // next round.
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u);
    }
    // An odd byte left at the end cannot form a unit and becomes one replacement character.
    if (i < bytes.size()) AppendUtf8(out, kReplacement);
    return out;
}

}  // namespace

std::string Files::DataDir() {
    auto& s = DirState();
    std::lock_guard lock(s.mutex);
    return s.overrideDir.empty() ? DefaultDataDir() : s.overrideDir;
}

bool Files::IsDataDir(std::string_view dir) {
    auto& s = DirState();
    std::lock_guard lock(s.mutex);
    // Compares text only: the same folder spelled with a trailing slash or through a symlink does
    // not match.
    return s.overrideDir.empty() ? IsDefaultDataDir(dir) : s.overrideDir == dir;
}

void Files::SetDataDir(std::string dir) {
    auto& s = DirState();
    std::lock_guard lock(s.mutex);
    s.overrideDir = std::move(dir);
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    // An error, such as a parent folder that may not be searched, reads as false instead of
    // throwing.
    return fs::exists(path, ec);
}

bool Files::IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

void Files::CreateFolder(const std::string& path) {
    fs::create_directories(path);
}

bool Files::Delete(const std::string& path) {
    return fs::remove(path);
}

std::optional<std::vector<std::uint8_t>> Files::ReadBytes(const std::string& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        // ENOTDIR means a parent in the path is not a folder, so the file cannot exist either.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        ThrowErrno("cannot open file", path, errno);
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) ThrowErrno("cannot read file", path, errno);
    // Opening a folder for reading succeeds, so it has to be turned away here.
    if (S_ISDIR(info.st_mode)) ThrowErrno("cannot read file", path, EISDIR);

    std::vector<std::uint8_t> bytes;
    // The size is only a hint for the allocation; the loop reads to the end, so a file that grows
    // meanwhile or reports size 0 is still read in full.
    if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("cannot read file", path, errno);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

std::optional<std::string> Files::ReadText(const std::string& path) {
    auto bytes = ReadBytes(path);
    if (!bytes) return std::nullopt;
    return DecodeText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::string Files::DecodeText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE")) return Utf16ToUtf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return Utf16ToUtf8(bytes.substr(2), true);
    // Without a mark the bytes pass through unchanged and are not checked to be valid UTF-8.
    return std::string(bytes);
}

bool Files::IsTemporaryName(std::string_view name) {
    if (name.size() == 13 && name.starts_with(".write-")) return true;
    // A song download checked before it replaces the cached file: ".download-" PID "-" N ".mp3".
    constexpr std::string_view kDownload = ".download-";
    if (!name.starts_with(kDownload) || !name.ends_with(".mp3")) return false;
    // The 4 is the length of ".mp3". Prefix and ending cannot overlap, so the subtraction never
    // wraps; ".download-412-3.mp3" leaves "412-3".
    const std::string_view middle = name.substr(kDownload.size(), name.size() - kDownload.size() - 4);
    const std::size_t dash = middle.find('-');
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Splits at the first dash; a second one lands in the last part and fails the digit test.
    return dash != std::string_view::npos && digits(middle.substr(0, dash)) &&
           digits(middle.substr(dash + 1));
}

int Files::SweepTemporaries(const std::string& folder, double minAgeSeconds) {
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!IsTemporaryName(name) || !entry.is_regular_file(ec)) continue;
        const auto written = entry.last_write_time(ec);
        // A file whose time cannot be read is kept, as it may have just been renamed or removed by
        // its writer.
        if (ec || std::chrono::duration<double>(now - written).count() < minAgeSeconds) continue;
        if (fs::remove(entry.path(), ec)) ++removed;
    }
    return removed;
}

// Syncs the folder but not the content of from, which the caller must have flushed beforehand.
void Files::Replace(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno("cannot replace file", to, errno);
    const fs::path target(to);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

void Files::WriteBytes(const std::string& path, std::string_view bytes) {
    WriteBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void Files::WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // A short fixed name, so a long target name cannot push the temporary past the name length limit.
    std::string temp = (folder / ".write-XXXXXX").string();
    // mkstemp writes the chosen name into temp, which the later unlink and rename rely on.
    Descriptor fd(::mkstemp(temp.data()));
    if (fd.Get() < 0) ThrowErrno("cannot create temporary file", path, errno);

    auto fail = [&](const char* what) {
        // Kept before close and unlink can overwrite it, so the exception reports the original
        // failure.
        const int error = errno;
        if (fd.Get() >= 0) ::close(fd.Release());
        ::unlink(temp.c_str());
        ThrowErrno(what, path, error);
    };
    ::fcntl(fd.Get(), F_SETFD, FD_CLOEXEC);
    std::size_t done = 0;
    // A write may take only part of the bytes, so each round continues at done; empty input skips
    // the loop and yields an empty file.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write file");
        }
        done += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file private to its owner; this sets 0644 whatever mode a replaced file
    // had.
    if (::fchmod(fd.Get(), 0644) != 0) fail("cannot write file");
    // Must come before the rename, or a power loss could leave the target name on a file whose
    // content never reached the disk.
    if (::fsync(fd.Get()) != 0) fail("cannot flush file");
    // Released even if close reports an error, so fail does not close the same number again.
    if (::close(fd.Release()) != 0) fail("cannot write file");
    if (::rename(temp.c_str(), path.c_str()) != 0) fail("cannot replace file");

    // Persist the rename itself; file systems that cannot sync a folder still hold a complete file.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

}  // namespace bf
