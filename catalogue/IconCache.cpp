/*
 * Keeps two separate least-recently-used budgets for song icons, one for decoded pictures in
 * memory and one for icon files on disk. The picture side is a list in order of use with an index
 * into it, plus the names being loaded and wanted; it takes no lock, so it must stay on one
 * thread. The disk side is a table of sizes and times behind a mutex: its calls lock, let Count
 * match the table to the current storage folder, then answer or update. Adding to either side
 * trims it at once from the oldest end.
 */
#include "catalogue/IconCache.h"

#include <algorithm>
#include <filesystem>
#include <list>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "foundation/Storage.h"
#include "platform/core/Log.h"

namespace bf {

namespace fs = std::filesystem;

namespace {

// Four bytes a pixel: 128 x 128 gives 65,536, so 64 such icons fill kHeldBytes exactly and a 65th
// pushes the oldest out.
std::size_t PictureBytes(const Sprite& sprite) {
    if (!sprite.texture) return 0;
    return static_cast<std::size_t>(sprite.texture->Width()) *
           static_cast<std::size_t>(sprite.texture->Height()) * 4;
}

struct Held {
    std::string fileName;
    std::shared_ptr<Sprite> slot;
    // Size when held; the same figure is subtracted later, so the total stays right even if the
    // slot's picture changes meanwhile.
    std::size_t bytes;
};

struct Pictures {
    std::list<Held> order;  // most recently used first
    // List iterators survive splices and the erasing of other elements, so Touch can reorder
    // without updating this index.
    std::unordered_map<std::string, std::list<Held>::iterator> byName;
    std::size_t bytes = 0;
    std::unordered_set<std::string> loading;
    std::unordered_set<std::string> wanted;
};

Pictures& P() {
    static Pictures pictures;
    return pictures;
}

struct DiskFile {
    fs::file_time_type used;
    std::uintmax_t bytes;
};

struct Disk {
    // Not recursive: the public methods take it, while Count and Shrink rely on their caller
    // holding it.
    std::mutex mutex;
    std::string folder;  // the storage folder counted; empty before the first count
    std::unordered_map<std::string, DiskFile> files;
    std::uintmax_t bytes = 0;
};

// A function-local static is initialised once even when several workers get here first together.
Disk& D() {
    static Disk disk;
    return disk;
}

bool IsIconFile(std::string_view name) {
    return name.starts_with("Icon_") && name.size() > 5;
}

// Deletes the least recently used files, never `keep`, until the files fit. Under the lock.
void Shrink(Disk& disk, const std::string& keep) {
    if (disk.bytes <= IconCache::kDiskBytes) return;
    // Names are copied because the loop below erases from the table while it walks this list.
    std::vector<std::pair<fs::file_time_type, std::string>> byAge;
    byAge.reserve(disk.files.size());
    for (const auto& [name, file] : disk.files) {
        // The kept file still counts towards the total, so if it alone exceeds the budget the
        // total stays over.
        if (name != keep) byAge.emplace_back(file.used, name);
    }
    // Pairs compare by time first, then by name, which settles equal times.
    std::sort(byAge.begin(), byAge.end());
    int deleted = 0;
    for (const auto& [used, name] : byAge) {
        if (disk.bytes <= IconCache::kDiskBytes) break;
        std::error_code ec;
        fs::remove(fs::path(disk.folder) / name, ec);
        const auto it = disk.files.find(name);
        disk.bytes -= it->second.bytes;
        disk.files.erase(it);
        ++deleted;
    }
    if (deleted > 1)
        Log::Info("Icon files over their space, " + std::to_string(deleted) + " least recently used deleted");
}

// Counts the storage folder's icon files when it is not the one counted. Under the lock.
void Count(Disk& disk) {
    const std::string folder = Storage::Path();
    if (folder == disk.folder) return;
    disk.folder = folder;
    disk.files.clear();
    disk.bytes = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code fileError;
        if (!IsIconFile(name) || !entry.is_regular_file(fileError)) continue;
        const std::uintmax_t bytes = entry.file_size(fileError);
        const fs::file_time_type used = entry.last_write_time(fileError);
        if (fileError) continue;
        disk.files[name] = {used, bytes};
        disk.bytes += bytes;
    }
    // Files left from earlier may already exceed the budget, so it is applied as soon as they are
    // counted.
    Shrink(disk, "");
}

}  // namespace

// ---- decoded icons

void IconCache::Hold(const std::string& fileName, const std::shared_ptr<Sprite>& slot) {
    Pictures& p = P();
    if (const auto it = p.byName.find(fileName); it != p.byName.end()) {
        // Holding a name again first takes its old entry out, or its bytes would be counted twice.
        p.bytes -= it->second->bytes;
        p.order.erase(it->second);
        p.byName.erase(it);
    }
    // An empty slot therefore just removes the name.
    if (!slot || !*slot) return;
    p.order.push_front({fileName, slot, PictureBytes(*slot)});
    p.byName[fileName] = p.order.begin();
    p.bytes += p.order.front().bytes;
    // The newest always stays, even alone over the budget: it is on its way to the screen.
    while (p.bytes > kHeldBytes && p.order.size() > 1) {
        Held& last = p.order.back();
        // Copies of the song share the slot: emptying it lets the picture go everywhere.
        if (last.slot && PictureBytes(*last.slot) == last.bytes) *last.slot = Sprite{};
        p.bytes -= last.bytes;
        // The name lives in the list element, so the index entry must go before the element is
        // popped.
        p.byName.erase(last.fileName);
        p.order.pop_back();
    }
}

void IconCache::Touch(const std::string& fileName) {
    Pictures& p = P();
    const auto it = p.byName.find(fileName);
    if (it != p.byName.end() && it->second != p.order.begin())
        p.order.splice(p.order.begin(), p.order, it->second);
}

bool IconCache::IsHeld(const std::string& fileName) {
    return P().byName.contains(fileName);
}

std::size_t IconCache::HeldBytes() {
    return P().bytes;
}

bool IconCache::HasHeldRoom(std::size_t bytes) {
    return P().bytes + bytes <= kHeldBytes;
}

std::size_t IconCache::HeldCount() {
    return P().order.size();
}

// True only for the first caller; the name then counts as in flight until EndLoad, and a second
// call meanwhile gets false.
bool IconCache::BeginLoad(const std::string& fileName) {
    return P().loading.insert(fileName).second;
}

void IconCache::EndLoad(const std::string& fileName) {
    P().loading.erase(fileName);
}

bool IconCache::IsLoading(const std::string& fileName) {
    return P().loading.contains(fileName);
}

int IconCache::LoadsInFlight() {
    return static_cast<int>(P().loading.size());
}

// Replaces the whole set, so names absent from the new list stop being wanted.
void IconCache::SetWanted(std::vector<std::string> fileNames) {
    auto& wanted = P().wanted;
    wanted.clear();
    for (std::string& name : fileNames) wanted.insert(std::move(name));
}

bool IconCache::IsWanted(const std::string& fileName) {
    return P().wanted.contains(fileName);
}

// ---- icon files

void IconCache::Stored(const std::string& fileName) {
    Disk& disk = D();
    std::lock_guard lock(disk.mutex);
    Count(disk);
    std::error_code ec;
    const fs::path path = fs::path(disk.folder) / fileName;
    const std::uintmax_t bytes = fs::file_size(path, ec);
    if (ec) return;
    // The count just made may already include this file, and a rewrite has an older entry;
    // dropping it avoids counting the size twice.
    if (const auto it = disk.files.find(fileName); it != disk.files.end()) {
        disk.bytes -= it->second.bytes;
        disk.files.erase(it);
    }
    disk.files[fileName] = {fs::file_time_type::clock::now(), bytes};
    disk.bytes += bytes;
    Shrink(disk, fileName);
}

void IconCache::Used(const std::string& fileName) {
    Disk& disk = D();
    std::lock_guard lock(disk.mutex);
    Count(disk);
    const auto it = disk.files.find(fileName);
    if (it == disk.files.end()) return;
    it->second.used = fs::file_time_type::clock::now();
    std::error_code ec;
    // If the file's time cannot be set, the order in memory still holds for this run.
    fs::last_write_time(fs::path(disk.folder) / fileName, it->second.used, ec);
}

bool IconCache::HasRoom(std::uintmax_t bytes) {
    Disk& disk = D();
    std::lock_guard lock(disk.mutex);
    Count(disk);
    // Only a snapshot: another thread may store a file once the lock is released.
    return disk.bytes + bytes <= kDiskBytes;
}

std::uintmax_t IconCache::DiskBytes() {
    Disk& disk = D();
    std::lock_guard lock(disk.mutex);
    Count(disk);
    return disk.bytes;
}

// Slots are not emptied here, so songs keep pictures they already have, which no longer count
// towards the budget.
void IconCache::Reset() {
    Pictures& p = P();
    p.order.clear();
    p.byName.clear();
    p.bytes = 0;
    p.loading.clear();
    p.wanted.clear();
    Disk& disk = D();
    std::lock_guard lock(disk.mutex);
    disk.folder.clear();
    disk.files.clear();
    disk.bytes = 0;
}

}  // namespace bf
