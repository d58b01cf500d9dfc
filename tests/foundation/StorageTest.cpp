/*
 * Exercises the file store on a temporary data folder made afresh for each test. Paths are built
 * from a bare file name under the application folder, which the first write creates and a read
 * does not. Reads and writes are checked both through the store and directly on disk.
 */
#include "foundation/Storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/Files.h"
#include "tests/platform/store/TempDataDir.h"

namespace bf {
namespace {

namespace fs = std::filesystem;

TEST(Storage, PathsLiveInTheApplicationFolder) {
    test::TempDataDir dir;
    EXPECT_EQ(Storage::Path(), dir.Path() + "/org.beatfall.game");
    EXPECT_EQ(Storage::GetPathFile("ListSong.json"), dir.Path() + "/org.beatfall.game/ListSong.json");
}

TEST(Storage, FirstWriteCreatesTheFolderAndLogsThePath) {
    test::TempDataDir dir;
    Files::SetDataDir(dir / "not/yet/there");
    std::vector<std::string> lines;
    // The observer captures a local vector by reference, so the previous one must be put back
    // before the test returns.
    auto previous = Log::SetObserver([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    // Quiet mode does not keep lines from the observer, as the check on the collected lines shows.
    Log::SetQuiet(true);
    Storage::Write("abc", "song.json");
    Log::SetQuiet(false);
    Log::SetObserver(std::move(previous));

    const std::string expected = dir / "not/yet/there/org.beatfall.game/song.json";
    EXPECT_EQ(lines, std::vector<std::string>{"pathfile: " + expected});
    EXPECT_TRUE(Storage::IsExistFile("song.json"));
    EXPECT_EQ(Storage::GetTextFile("song.json"), "abc");
}

TEST(Storage, WriteOverALongerFileLeavesExactlyTheNewBytes) {
    test::TempDataDir dir;
    Storage::Write(std::string(5000, 'o'), "Icon_k.png");
    // The trailing zero byte shows that the length comes from the vector and not from a
    // terminator.
    const std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', 0};
    Storage::Write(bytes, "Icon_k.png");
    EXPECT_EQ(Files::ReadBytes(Storage::GetPathFile("Icon_k.png")), bytes);
    // A single entry means that overwriting left no second file beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(Storage::Path()), fs::directory_iterator()), 1);
}

TEST(Storage, MissingFileReadsEmptyAndCreatesNothing) {
    test::TempDataDir dir;
    EXPECT_FALSE(Storage::IsExistFile("k.json"));
    EXPECT_EQ(Storage::GetTextFile("k.json"), "");
    EXPECT_FALSE(fs::exists(Storage::Path()));
}

TEST(Storage, TextHonoursTheByteOrderMark) {
    test::TempDataDir dir;
    // The first three bytes are the UTF-8 byte order mark. They are written as given and dropped
    // when the text is read.
    Storage::Write("\xEF\xBB\xBF{\"m_Data\":[]}", "ListSong.json");
    EXPECT_EQ(Storage::GetTextFile("ListSong.json"), "{\"m_Data\":[]}");
}

TEST(Storage, NamesThatAreNotBareFileNamesAreRefused) {
    using namespace std::string_literals;
    // The s suffix keeps the zero byte inside the last name; as a plain C string it would end at
    // "x", which is a valid name. Backslashes are refused as well as slashes.
    const std::string bad[] = {"",           ".",    "..",   "../escape", "a/b", "/etc/passwd",
                               "..\\escape", "a\\b", "x\0y"s};
    test::TempDataDir dir;
    Storage::Write("ok", "inside");
    for (const std::string& name : bad) {
        EXPECT_FALSE(Storage::IsBareFileName(name)) << name;
        EXPECT_THROW(Storage::Write("evil", name), std::invalid_argument) << name;
        EXPECT_THROW(Storage::GetTextFile(name), std::invalid_argument) << name;
        EXPECT_THROW(Storage::IsExistFile(name), std::invalid_argument) << name;
        EXPECT_THROW(Storage::GetPathFile(name), std::invalid_argument) << name;
    }
    // Nothing was written anywhere but the one good file.
    EXPECT_FALSE(fs::exists(dir / "escape"));
    // The two entries are the application folder and the file "inside".
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(dir.Path()), fs::recursive_directory_iterator()),
              2);
    // Dots are refused only when they make up the whole name, so a name that merely starts with
    // two dots is accepted.
    for (const char* good : {"..hidden", "a.b.c", "Icon_x.png", "ünï.json"})
        EXPECT_TRUE(Storage::IsBareFileName(good));
}

}  // namespace
}  // namespace bf
