// IconCache: decoded icons held least-recently-used within their budget, and icon files within theirs,
// including a data folder that already holds more (from before the bound).
#include "catalogue/IconCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Storage.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Texture.h"
#include "tests/platform/store/TempDataDir.h"

namespace bf {
namespace {

namespace fs = std::filesystem;

// Fills the icon cache to its limits in memory and on disk, goes past them, and checks which icons
// are gone and which stay. Icons are numbered so that a lower index means an older one, until a
// test marks icon 0 as used again. The cache is reached without an instance, so its state outlives
// a test and the fixture resets it before and after each one.
std::string Name(int i) {
    return "Icon_s" + std::to_string(i) + ".png";
}

// Only the size matters, not the blank contents: the memory test counts on each picture taking
// kIconBytes.
std::shared_ptr<Sprite> Picture() {
    return std::make_shared<Sprite>(
        Sprite::FromTexture(Texture::FromBitmap(Bitmap(IconCache::kIconSide, IconCache::kIconSide))));
}

class IconCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        IconCache::Reset();
        // An ofstream does not create missing folders, so without this the icon files would
        // silently not be written.
        fs::create_directories(Storage::Path());
    }
    void TearDown() override { IconCache::Reset(); }

    // An icon file of `bytes`, last used `ageSeconds` ago.
    static void IconFile(const std::string& name, std::size_t bytes, int ageSeconds) {
        const std::string path = Storage::GetPathFile(name);
        // The temporary stream closes at the end of this statement, so no late flush can replace
        // the time set next.
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    }

    test::TempDataDir dir;
};

TEST_F(IconCacheTest, PicturesAreHeldWithinTheirBudgetTheLeastRecentlyUsedGoingFirst) {
    const int fit = static_cast<int>(IconCache::kHeldBytes / IconCache::kIconBytes);
    std::vector<std::shared_ptr<Sprite>> slots;
    for (int i = 0; i < fit; ++i) {
        slots.push_back(Picture());
        IconCache::Hold(Name(i), slots.back());
    }
    EXPECT_EQ(IconCache::HeldCount(), static_cast<std::size_t>(fit));
    EXPECT_FALSE(IconCache::HasHeldRoom(IconCache::kIconBytes));
    // Icon 0 is on screen again; 1 and 2 are the oldest now, and two more icons push them out.
    IconCache::Touch(Name(0));
    for (int i = fit; i < fit + 2; ++i) {
        slots.push_back(Picture());
        IconCache::Hold(Name(i), slots.back());
    }
    EXPECT_LE(IconCache::HeldBytes(), IconCache::kHeldBytes);
    EXPECT_TRUE(*slots[0]);
    EXPECT_TRUE(IconCache::IsHeld(Name(0)));
    for (int gone : {1, 2}) {
        // The vector still owns the Sprite, so this tests the object and not the pointer: dropping
        // only the cache's own reference would not pass.
        EXPECT_FALSE(*slots[gone]) << "the song's slot is emptied, so the picture goes everywhere";
        EXPECT_FALSE(IconCache::IsHeld(Name(gone)));
    }
    EXPECT_TRUE(*slots[3]);
    EXPECT_TRUE(*slots.back());
}

TEST_F(IconCacheTest, IconFilesStayWithinTheirSpaceTheLeastRecentlyUsedDeletedFirst) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    // The equality below holds only while kDiskBytes is a whole number of MiB.
    const int fit = static_cast<int>(IconCache::kDiskBytes / kMiB);
    for (int i = 0; i < fit; ++i) IconFile(Name(i), kMiB, 1000 - i);  // 0 the oldest
    EXPECT_EQ(IconCache::DiskBytes(), IconCache::kDiskBytes);
    EXPECT_FALSE(IconCache::HasRoom(1));
    IconCache::Used(Name(0));  // read again: the newest of the old ones now
    std::ofstream(Storage::GetPathFile("ListSong.json")) << std::string(2 * kMiB, ' ');
    // The space is already full, so each new file costs one old one: storing number fit removes 1,
    // and fit + 1 removes 2.
    for (int i = fit; i < fit + 2; ++i) {
        IconFile(Name(i), kMiB, 0);
        IconCache::Stored(Name(i));
    }
    EXPECT_LE(IconCache::DiskBytes(), IconCache::kDiskBytes);
    EXPECT_TRUE(Storage::IsExistFile(Name(0)));
    EXPECT_FALSE(Storage::IsExistFile(Name(1)));
    EXPECT_FALSE(Storage::IsExistFile(Name(2)));
    EXPECT_TRUE(Storage::IsExistFile(Name(fit + 1)));
    EXPECT_TRUE(Storage::IsExistFile("ListSong.json")) << "only icon files are counted or deleted";
}

TEST_F(IconCacheTest, AFolderAlreadyOverTheSpaceIsTrimmedAtItsFirstCount) {
    // A data folder from before the bound: 10,000 songs' icons took 560 MB.
    constexpr std::size_t kFile = 256 * 1024;
    // 40 files of 256 KiB put the folder 10 MiB over its space.
    const int files = static_cast<int>(IconCache::kDiskBytes / kFile) + 40;
    // Ages fall from `files` seconds to 1, so files 0 to 39 are the ones to go.
    for (int i = 0; i < files; ++i) IconFile(Name(i), kFile, files - i);
    EXPECT_LE(IconCache::DiskBytes(), IconCache::kDiskBytes);
    int left = 0;
    for (const auto& entry : fs::directory_iterator(Storage::Path()))
        left += entry.path().filename() != "" ? 1 : 0;
    // Trimming must stop once the space is met, not go further: exactly the 40 extra files are
    // deleted.
    EXPECT_EQ(left, files - 40);
    EXPECT_FALSE(Storage::IsExistFile(Name(39)));
    EXPECT_TRUE(Storage::IsExistFile(Name(40)));
}

}  // namespace
}  // namespace bf
