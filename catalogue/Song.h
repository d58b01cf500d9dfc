// Song: one catalogue entry — display texts, the addresses and versions of its audio, chart and icon, its
// artist links and the unlock terms of its four modes. A plain record read from and written to the catalogue
// file in field order; the icon picture and the status badge are not part of the file.
//
// The key names the song's cache files, so only keys that are safe as bare file names, and short enough for
// one, are ever accepted from a catalogue (IsValidKey). The decoded icon lives in a slot shared by every copy
// of the entry, so an icon that arrives after the song list copied the entry still shows there.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/ModeInfo.h"
#include "catalogue/SocialLink.h"
#include "platform/core/Routine.h"
#include "platform/render/Sprite.h"

namespace bf {

class Component;

struct Song {
    // Called once per icon loading, with the picture or an empty sprite.
    using IconCallback = std::function<void(const Sprite& icon)>;

    // Icons are small pictures; anything bigger is not one.
    static constexpr std::size_t kMaxIconBytes = std::size_t{4} * 1024 * 1024;
    // What a 256 x 256 icon file usually takes, for judging the room left for icon files.
    static constexpr std::size_t kExpectedIconBytes = 64 * 1024;

    std::string name;
    std::string key;
    std::string author;
    std::string sound;     // URL of the audio (MP3)
    int versionSong = 0;   // carried in the file, not consulted
    int versionJson = 0;   // version of the chart at `asset`
    int versionSound = 0;  // version of the audio at `sound`
    std::string sha256;    // lower-case hex SHA-256 of the audio at `sound`; empty: not checked
    std::string asset;     // URL of the chart
    std::string youtube;
    std::string facebook;
    std::string soundCloud;
    std::string twitter;
    std::string icon;  // URL of the icon (PNG or JPEG); empty for none
    std::shared_ptr<Sprite> m_icon = std::make_shared<Sprite>();
    // Status badge of the built-in list; songs read from the file have none.
    Sprite typeStatus;
    // Built-in songs only: the folder installed with the game that holds key + ".mp3", key + ".json" and
    // the icon, so they play with no network at all. Not part of the file.
    std::string m_bundledFolder;
    ModeInfo normalMode;
    ModeInfo mediumMode;
    ModeInfo hardMode;
    ModeInfo endlessMode;

    // The decoded icon, empty until it was loaded.
    const Sprite& Icon() const { return *m_icon; }
    // "Icon_" + key + ".png", and its full path in the storage folder.
    std::string IconFileName() const { return "Icon_" + key + ".png"; }
    std::string PathIconFile() const;
    SocialLink Links() const { return {youtube, facebook, soundCloud, twitter}; }

    // Loads the icon on `owner`'s routines: the cached file, else one download that is then kept (icons
    // carry no version). onCompleted runs once: at once with none when the song has no icon, otherwise
    // when the picture is in Icon() or could not be had.
    // The picture is held by IconCache, which may drop it again once its row has long left the screen.
    void IconDownload(Component& owner, IconCallback onCompleted) const;
    // Only brings the icon file into the storage folder while the icon files have room, decoding nothing
    // (the picture is checked on the way and then let go); onCompleted as above, with what is held.
    void IconFetch(Component& owner, IconCallback onCompleted) const;

    // A key names files such as "Icon_" + key + ".png", which must fit a file name (255 bytes).
    static constexpr std::size_t kMaxKeyBytes = 255 - 9;

    // A key that can only ever name a file inside the storage folder, and one that fits: not empty, not "."
    // or "..", no '/', '\\' or NUL, at most kMaxKeyBytes. Spaces and letters of any script are fine. Keys
    // that would name the game's own files are refused: a leading dot (temporaries) and "ListSong" in any
    // case (the catalogue's copy).
    static bool IsValidKey(std::string_view key);

  private:
    // Works only on its parameters, never on this entry, which may be gone before it ends. (Not static:
    // clang 14 cannot build static coroutines under -fsanitize=function.)
    void StartIcon(Component& owner, IconCallback onCompleted, bool decode) const;
    Routine IconRoutine(std::string url, std::string fileName, std::string bundledPath,
                        std::shared_ptr<Sprite> slot, IconCallback onCompleted, bool decode) const;
};

}  // namespace bf
