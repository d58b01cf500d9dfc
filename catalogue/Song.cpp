#include "catalogue/Song.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "catalogue/IconCache.h"
#include "catalogue/SongJson.h"
#include "foundation/Storage.h"
#include "platform/core/BackgroundTask.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Url.h"
#include "platform/store/Files.h"

namespace bf {

namespace {

Sprite IconSprite(std::shared_ptr<Texture> texture, const std::string& name) {
    return Sprite::FromTexture(std::move(texture), name, 100, {0.5f, 0.5f});
}

}  // namespace

bool Song::IsValidKey(std::string_view key) {
    if (key.size() > kMaxKeyBytes || !Storage::IsBareFileName(key)) return false;
    // The storage folder is shared with the game's own files: a leading dot is a temporary's name (swept at
    // start), and the catalogue's own copy would be replaced by a song's chart. Case-blind, as some
    // devices' file systems are.
    if (key.front() == '.') return false;
    constexpr std::string_view kReserved[] = {"ListSong"};
    for (std::string_view reserved : kReserved) {
        if (key.size() == reserved.size() &&
            std::equal(key.begin(), key.end(), reserved.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return false;
    }
    return true;
}

std::string Song::PathIconFile() const {
    return Storage::GetPathFile(IconFileName());
}

void Song::IconDownload(Component& owner, IconCallback onCompleted) const {
    StartIcon(owner, std::move(onCompleted), true);
}

void Song::IconFetch(Component& owner, IconCallback onCompleted) const {
    StartIcon(owner, std::move(onCompleted), false);
}

void Song::StartIcon(Component& owner, IconCallback onCompleted, bool decode) const {
    if (icon.empty() || !IsValidKey(key)) {
        if (!icon.empty()) Log::Info("Icon skipped, unusable song key: " + Json(key).dump(-1, ' ', true));
        if (onCompleted) onCompleted(Sprite{});
        return;
    }
    const std::string bundled = m_bundledFolder.empty() ? "" : m_bundledFolder + "/" + IconFileName();
    owner.StartRoutine(IconRoutine(icon, IconFileName(), bundled, m_icon, std::move(onCompleted), decode));
}

namespace {
// The picture in some bytes, within the icon budget.
std::shared_ptr<Texture> IconPicture(std::span<const std::uint8_t> bytes, std::string& error) {
    return Texture::FromImageWithin(bytes, IconCache::kMaxDecodePixels, IconCache::kIconSide, &error);
}

// The picture in a file; null when the file cannot be read or holds no picture (`error` then says why).
std::shared_ptr<Texture> PictureFile(const std::string& path, std::string& error) {
    const auto bytes = Files::ReadBytes(path);
    if (!bytes) error = "cannot be read";
    return bytes ? IconPicture(*bytes, error) : nullptr;
}
}  // namespace

Routine Song::IconRoutine(std::string url, std::string fileName, std::string bundledPath,
                          std::shared_ptr<Sprite> slot, IconCallback onCompleted, bool decode) const {
    co_await NextFrame{};
    if (*slot) {
        // Held already: nothing to read.
        IconCache::Touch(fileName);
        if (onCompleted) onCompleted(*slot);
        co_return;
    }
    if (!IconCache::BeginLoad(fileName)) {
        // Another loading of the same icon is on its way: its outcome is this one's too.
        co_await Until{[&fileName] { return !IconCache::IsLoading(fileName); }};
        if (onCompleted) onCompleted(*slot);
        co_return;
    }
    struct EndLoad {
        const std::string& fileName;
        ~EndLoad() { IconCache::EndLoad(fileName); }
    } endLoad{fileName};
    // Reading, decoding and storing the picture run on a worker, so a row coming into view costs no frame.
    std::function<std::shared_ptr<Texture>()> work;
    const bool cached = Storage::IsExistFile(fileName);
    if (!bundledPath.empty() && !cached && Files::IsFile(bundledPath)) {
        // Installed with the game: read where it lies, nothing to fetch or keep.
        if (decode) {
            work = [bundledPath, fileName] {
                std::string error;
                std::shared_ptr<Texture> texture = PictureFile(bundledPath, error);
                if (!texture) Log::Info("Bundled icon is not a picture: " + fileName + ": " + error);
                return texture;
            };
        }
    } else if (!cached) {
        if (!decode && !IconCache::HasRoom(kExpectedIconBytes)) {
            // The icon files are at their bound: this one is fetched when its row comes into view.
            if (onCompleted) onCompleted(*slot);
            co_return;
        }
        HttpRequest request = HttpRequest::Get(url, 0, kMaxIconBytes);
        co_await request;
        if (!request.Error().empty()) {
            Log::Info("Icon download failed: " + Url::WithoutUserInfo(url) + ": " + request.Error());
        } else {
            work = [bytes = request.Bytes(), url, fileName, decode] {
                // Only a picture is kept: a cached file is never fetched again, so a bad one would stay.
                std::string error;
                std::shared_ptr<Texture> texture = IconPicture(bytes, error);
                if (texture) {
                    Storage::Write(bytes, fileName);
                    IconCache::Stored(fileName);
                } else {
                    Log::Info("Icon download is not a picture: " + Url::WithoutUserInfo(url) + ": " + error);
                }
                return decode ? texture : nullptr;
            };
        }
    } else if (decode) {
        work = [fileName] {
            std::string error;
            std::shared_ptr<Texture> texture = PictureFile(Storage::GetPathFile(fileName), error);
            if (texture) {
                IconCache::Used(fileName);
            } else {
                // Dropped, so that the next start fetches it again instead of failing on it forever.
                Log::Info("Cached icon is not a picture: " + fileName + ": " + error);
                Files::Delete(Storage::GetPathFile(fileName));
            }
            return texture;
        };
    }
    std::shared_ptr<Texture> texture;
    if (work) {
        BackgroundTask<std::shared_ptr<Texture>> task([&work, &fileName]() -> std::shared_ptr<Texture> {
            try {
                return work();
            } catch (const std::exception& e) {
                Log::Info("Icon " + fileName + " could not be stored or read: " + e.what());
                return nullptr;
            }
        });
        co_await Until{[&task] { return task.IsDone(); }};
        texture = task.Take();
    }
    if (texture) {
        *slot = IconSprite(std::move(texture), fileName);
        IconCache::Hold(fileName, slot);
    }
    if (onCompleted) onCompleted(*slot);
}

void to_json(Json& json, const Song& song) {
    json = Json::object();
    json["name"] = song.name;
    json["key"] = song.key;
    json["author"] = song.author;
    json["sound"] = song.sound;
    json["versionSong"] = song.versionSong;
    json["versionJson"] = song.versionJson;
    json["versionSound"] = song.versionSound;
    json["asset"] = song.asset;
    json["youtube"] = song.youtube;
    json["facebook"] = song.facebook;
    json["soundCloud"] = song.soundCloud;
    json["twitter"] = song.twitter;
    json["icon"] = song.icon;
    // The badge is application content; its name stands for it, and readers ignore the member.
    json["typeStatus"] = song.typeStatus.name;
    json["normalMode"] = song.normalMode;
    json["mediumMode"] = song.mediumMode;
    json["hardMode"] = song.hardMode;
    json["endlessMode"] = song.endlessMode;
    // Only when known, so catalogues without digests read back unchanged.
    if (!song.sha256.empty()) json["sha256"] = song.sha256;
}

void from_json(const Json& json, Song& song) {
    JsonHelper::Read(json, "name", song.name);
    JsonHelper::Read(json, "key", song.key);
    JsonHelper::Read(json, "author", song.author);
    JsonHelper::Read(json, "sound", song.sound);
    JsonHelper::Read(json, "versionSong", song.versionSong);
    JsonHelper::Read(json, "versionJson", song.versionJson);
    JsonHelper::Read(json, "versionSound", song.versionSound);
    JsonHelper::Read(json, "sha256", song.sha256);
    JsonHelper::Read(json, "asset", song.asset);
    JsonHelper::Read(json, "youtube", song.youtube);
    JsonHelper::Read(json, "facebook", song.facebook);
    JsonHelper::Read(json, "soundCloud", song.soundCloud);
    JsonHelper::Read(json, "twitter", song.twitter);
    JsonHelper::Read(json, "icon", song.icon);
    JsonHelper::Read(json, "normalMode", song.normalMode);
    JsonHelper::Read(json, "mediumMode", song.mediumMode);
    JsonHelper::Read(json, "hardMode", song.hardMode);
    JsonHelper::Read(json, "endlessMode", song.endlessMode);
}

}  // namespace bf
