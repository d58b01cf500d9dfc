/*
 * Runs the file helpers against real temporary folders and checks both what they return and what
 * they leave on disk. Writes are judged by reading the bytes back and listing the folder, so a
 * forgotten temporary shows up as an extra name. The text cases go through the decoder directly
 * and again through a written file. The data folder tests change process-wide state, the override
 * and environment variables, so they put the variables back and leave the override empty for
 * whatever runs next.
 */
#include "platform/store/Files.h"

#include <gtest/gtest.h>

#include <chrono>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/store/TempDataDir.h"

namespace bf {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FolderEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    return names;
}

// A missing file becomes a marker text, so a comparison can tell it from an empty file, which
// gives "".
std::string ReadAll(const std::string& path) {
    auto bytes = Files::ReadBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

TEST(Files, WriteReplacesLongerFileWithExactlyTheNewBytesAndLeavesNoTemporary) {
    test::TempDataDir dir;
    const std::string path = dir / "cache.json";
    Files::WriteBytes(path, std::string(10000, 'x'));
    // The zero in the middle would cut the content to one byte if it were handled as a C string
    // anywhere on the way.
    const std::vector<std::uint8_t> bytes = {'a', 0, 'b'};
    Files::WriteBytes(path, bytes);

    EXPECT_EQ(Files::ReadBytes(path), bytes);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"cache.json"});
}

TEST(Files, FailedWriteKeepsTheOldFileOrNothingAndCleansUp) {
    test::TempDataDir dir;
    // A non-empty folder in the target's place makes the final rename fail after the data was written.
    fs::create_directories(dir / "busy/inner");
    EXPECT_THROW(Files::WriteBytes(dir / "busy", "new"), fs::filesystem_error);
    EXPECT_TRUE(fs::is_directory(dir / "busy/inner"));

    EXPECT_THROW(Files::WriteBytes(dir / "no-such-folder/file", "new"), fs::filesystem_error);
    // One listing covers both failures: no temporary was left beside busy, and the missing parent
    // folder was not created.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"busy"});
}

TEST(Files, StaleTemporariesOfOurOwnNamingAreSweptAndNothingElse) {
    test::TempDataDir dir;
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    const char* swept[] = {".write-a1B2c3", ".download-4242-7.mp3"};
    // Each name just misses a swept pattern: eight characters after the dash instead of six, none
    // at all, no numbers, a letter for the second number, another extension, or a prefix before
    // the dot.
    const char* kept[] = {".write-long1234",   "song.mp3",          ".write-",
                          ".download-.mp3",    ".download-1-x.mp3", ".download-12-3.json",
                          "a.download-1-2.mp3"};
    for (const char* name : swept) Files::WriteBytes(dir / name, "x");
    for (const char* name : kept) Files::WriteBytes(dir / name, "x");
    Files::WriteBytes(dir / ".write-fresh1", "x");
    // The times are set back after the writes, since writing would make the files new again. The
    // fresh file is left out: its name fits the pattern, so only its age keeps it from the sweep.
    for (const char* name : swept) std::filesystem::last_write_time(dir / name, old);
    for (const char* name : kept) std::filesystem::last_write_time(dir / name, old);

    EXPECT_EQ(Files::SweepTemporaries(dir.Path(), 60), 2);
    for (const char* name : swept) EXPECT_FALSE(Files::Exists(dir / name)) << name;
    EXPECT_TRUE(Files::Exists(dir / ".write-fresh1")) << "may be another process's write in flight";
    for (const char* name : kept) EXPECT_TRUE(Files::Exists(dir / name)) << name;
    EXPECT_EQ(Files::SweepTemporaries(dir / "missing"), 0);
}

TEST(Files, ReadReportsMissingFilesAndThrowsOnOtherFailures) {
    test::TempDataDir dir;
    EXPECT_EQ(Files::ReadBytes(dir / "never-written"), std::nullopt);
    EXPECT_EQ(Files::ReadText(dir / "never-written"), std::nullopt);
    // A folder is there but cannot be read as a file, so this throws; nullopt is kept for a path
    // where nothing exists.
    EXPECT_THROW(Files::ReadBytes(dir.Path()), fs::filesystem_error);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{});
}

TEST(Files, FolderOperations) {
    test::TempDataDir dir;
    const std::string nested = dir / "a/b/c";
    EXPECT_FALSE(Files::Exists(nested));
    Files::CreateFolder(nested);
    Files::CreateFolder(nested);  // already there: fine
    EXPECT_TRUE(Files::Exists(nested));
    EXPECT_FALSE(Files::IsFile(nested));

    Files::WriteBytes(nested + "/f", "1");
    EXPECT_TRUE(Files::IsFile(nested + "/f"));
    EXPECT_TRUE(Files::Delete(nested + "/f"));
    EXPECT_FALSE(Files::Delete(nested + "/f"));
    EXPECT_EQ(ReadAll(nested + "/f"), "<missing>");
}

TEST(Files, TextDecodingHonoursByteOrderMarks) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    using namespace std::string_literals;
    // The s suffix keeps the embedded zeros; without it the first UTF-16 case would end after
    // three bytes. Some literals are split because a following A or B would be read as another hex
    // digit. In that case the units D83D DE00 join into U+1F600, the four bytes F0 9F 98 80. In
    // the lone surrogate case, D83D before B and the odd last byte each become U+FFFD.
    const Case cases[] = {
        {"plain", "h\xC3\xA9llo", "h\xC3\xA9llo"},
        {"utf-8 mark", "\xEF\xBB\xBF{\"a\":1}", "{\"a\":1}"},
        {"utf-16 le, with a surrogate pair",
         "\xFF\xFE"
         "A\0\xAC\x20\x3D\xD8\x00\xDE"s,
         "A\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"utf-16 be", "\xFE\xFF\0A\x20\xAC"s, "A\xE2\x82\xAC"},
        {"utf-16 lone surrogate and odd byte",
         "\xFF\xFE\x3D\xD8"
         "B\0x"s,
         "\xEF\xBF\xBD"
         "B\xEF\xBF\xBD"},
        {"only a mark", "\xEF\xBB\xBF", ""},
    };
    test::TempDataDir dir;
    for (const Case& c : cases) {
        EXPECT_EQ(Files::DecodeText(c.bytes), c.text) << c.name;
        Files::WriteBytes(dir / "t", c.bytes);
        EXPECT_EQ(Files::ReadText(dir / "t"), c.text) << c.name;
    }
}

TEST(Files, DataDirDefaultsToTheUserFolderAndCanBeOverridden) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards old only tells
    // whether the variable was set.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/somewhere/data", 1);
    // An empty override hands the choice back to the environment. A set one is used as it stands,
    // with no beatfall folder appended.
    Files::SetDataDir("");
    EXPECT_EQ(Files::DataDir(), "/somewhere/data/beatfall");
    Files::SetDataDir("/tmp/elsewhere");
    EXPECT_EQ(Files::DataDir(), "/tmp/elsewhere");
    Files::SetDataDir("");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME is passed over in favour of the default below the home folder.
    EXPECT_TRUE(Files::DataDir().ends_with("/.local/share/beatfall")) << Files::DataDir();
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(Files::ApplicationIdentifier(), "org.beatfall.game");
}

TEST(Files, IsDataDirAgreesWithDataDirWhereverTheFolderComesFrom) {
    struct Env {
        const char* name;
        // Empty optional means unset, which the restore at the end must keep apart from a variable
        // set to "".
        std::optional<std::string> saved;
    };
    Env env[] = {{"XDG_DATA_HOME", {}}, {"HOME", {}}};
    for (Env& e : env) {
        if (const char* v = std::getenv(e.name)) e.saved = v;
    }
    const auto set = [](const char* name, const char* value) {
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    };
    struct Case {
        const char* xdg;   // nullptr: unset
        const char* home;  // nullptr: unset, so the password database answers
        const char* dir;   // the override, "" for none
    };
    const Case cases[] = {{"/xdg", "/home/a", ""}, {"relative", "/home/a", ""}, {nullptr, "/home/b", ""},
                          {nullptr, nullptr, ""},  {nullptr, "", ""},           {"/xdg", "/home/a", "/over"}};
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        Files::SetDataDir(c.dir);
        const std::string dir = Files::DataDir();
        SCOPED_TRACE(dir);
        // These are EXPECT checks, so a failure still reaches the restore after the loop; an
        // ASSERT would return before it.
        EXPECT_TRUE(Files::IsDataDir(dir));
        // Near misses of the right path: one character more, one fewer, and the same length with
        // the first character changed. For "/over" they are "/overx", "/ove" and "xover", so
        // comparing only a prefix or the length would not pass.
        EXPECT_FALSE(Files::IsDataDir(dir + "x"));
        EXPECT_FALSE(Files::IsDataDir(dir.substr(0, dir.size() - 1)));
        EXPECT_FALSE(Files::IsDataDir("x" + dir.substr(1)));
    }
    Files::SetDataDir("");
    for (const Env& e : env) set(e.name, e.saved ? e.saved->c_str() : nullptr);
}

}  // namespace
}  // namespace bf
