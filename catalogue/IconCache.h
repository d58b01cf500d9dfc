// IconCache: the bounds on song icons. A catalogue may name tens of thousands of songs, but the song list
// only ever shows a screenful of rows, so two things are bounded whatever its size:
//
// - Decoded pictures (main thread): an icon enters when its loading ends and is held in least-recently-used
//   order within kHeldBytes; the song list marks the icons of its rows on screen as used every frame. An icon
//   dropped empties its song's slot, and the row asks for it again when it comes back into view.
// - Icon files on disk (any thread; the loadings store and read on workers): the storage folder keeps at
//   most kDiskBytes of "Icon_" files; storing one beyond that deletes the least recently used (by file time,
//   which a read refreshes, so the order carries over to the next start).
//
// The song list also names the icons it wants next (its rows on screen and a few ahead): the catalogue's icon
// walk decodes those, and others only while the pictures have room (so a short catalogue has every icon at
// hand), and beyond that merely fetches icon files while the files have room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Sprite.h"

namespace bf {

class IconCache {
  public:
    // Decoding: an icon is drawn at a row's disc, about 100 pixels across on a large phone, so 128 a side is
    // plenty (and a quarter of what a 256-pixel icon would cost to hold and draw); a file claiming more than
    // kMaxDecodePixels is refused before it is decoded (an 8192 x 8192 icon would take 256 MiB).
    static constexpr int kIconSide = 128;
    static constexpr std::size_t kMaxDecodePixels = std::size_t{1024} * 1024;
    static constexpr std::size_t kIconBytes = std::size_t{kIconSide} * kIconSide * 4;
    // 64 icons: a screen of rows, those just ahead and those just left, with room for a few larger ones.
    static constexpr std::size_t kHeldBytes = std::size_t{4} << 20;
    static constexpr std::uintmax_t kDiskBytes = std::uintmax_t{40} << 20;
    // Icon loadings the song list runs at once; a fling passes rows by faster than that.
    static constexpr int kMaxLoads = 4;
    // Of those, the most the catalogue's icon walk keeps on their way.
    static constexpr int kWalkLoads = 2;

    // ---- decoded icons (main thread)
    // `slot` now holds the picture of the icon file `fileName`; it becomes the most recently used, and the
    // least recently used beyond kHeldBytes are dropped (their slots emptied).
    static void Hold(const std::string& fileName, const std::shared_ptr<Sprite>& slot);
    static void Touch(const std::string& fileName);
    static bool IsHeld(const std::string& fileName);
    static std::size_t HeldBytes();
    // Whether a picture of `bytes` more would be held without dropping another.
    static bool HasHeldRoom(std::size_t bytes);
    static std::size_t HeldCount();

    // Loadings in flight, by file name, so one icon is never loaded twice at once.
    static bool BeginLoad(const std::string& fileName);
    static void EndLoad(const std::string& fileName);
    static bool IsLoading(const std::string& fileName);
    static int LoadsInFlight();

    // The icons the song list shows or is about to show.
    static void SetWanted(std::vector<std::string> fileNames);
    static bool IsWanted(const std::string& fileName);

    // ---- icon files (any thread)
    // After `fileName` was stored in the storage folder: counted, and the least recently used others deleted
    // while the files are over kDiskBytes.
    static void Stored(const std::string& fileName);
    // After `fileName` was read: it becomes the most recently used.
    static void Used(const std::string& fileName);
    // Whether a file of about `bytes` more fits without deleting another.
    static bool HasRoom(std::uintmax_t bytes);
    static std::uintmax_t DiskBytes();

    // Forgets everything held and counted (the storage folder is counted again on the next use).
    static void Reset();
};

}  // namespace bf
