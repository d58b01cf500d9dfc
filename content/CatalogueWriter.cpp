/*
 * Builds the song catalogue as JSON text and can later swap its server placeholder for a real
 * address. Document normalises the base once, checks each key and hands both to the URL builders,
 * which only join strings and rely on those checks. Write dumps that document and forces it to
 * ASCII. ResolveServer starts from finished text instead, so members it does not know pass
 * through.
 */
#include "content/CatalogueWriter.h"

#include <cctype>
#include <stdexcept>
#include <string>

namespace bf {

namespace {

Json ModeJson(const ModeTerms& terms) {
    Json mode = Json::object();
    mode["isViewAds"] = terms.isViewAds;
    mode["price"] = terms.price;
    return mode;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string CatalogueWriter::NormaliseBaseUrl(std::string_view base) {
    if (base.empty()) return {};
    while (base.size() > 1 && base.back() == '/') base.remove_suffix(1);
    // Must come before the character check, which refuses braces. Trailing slashes are already
    // gone, so "{server}/" is accepted too.
    if (base == kServerPlaceholder) return std::string(base);
    std::size_t schemeEnd = 0;
    if (StartsWithNoCase(base, "http://")) {
        schemeEnd = 7;
    } else if (StartsWithNoCase(base, "https://")) {
        schemeEnd = 8;
    } else {
        throw std::invalid_argument("the base URL must start with http:// or https:// (or be {server}): " +
                                    std::string(base));
    }
    // A '?' or '#' is refused because a path is appended to the base later and would end up inside
    // the query or fragment. The unsigned cast makes bytes of non-ASCII letters compare as 0x80
    // and above, so they are refused as well.
    for (char c : base) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' || c == '{' || c == '}' ||
            c == '?' || c == '#') {
            throw std::invalid_argument("the base URL holds characters a plain address cannot have: " +
                                        std::string(base));
        }
    }
    const std::string_view rest = base.substr(schemeEnd);
    if (rest.empty() || rest.front() == '/' || rest.front() == ':' || rest.front() == '@') {
        throw std::invalid_argument("the base URL names no host: " + std::string(base));
    }
    return std::string(base);
}

// Keys go into file names and URLs without any escaping, so this check has to run before a key is
// used in either.
bool CatalogueWriter::IsSafeKey(std::string_view key) {
    if (key.empty() || key.size() > 64) return false;
    for (char c : key) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    }
    return true;
}

namespace {
// The song files sit beside the catalogue in SongData/.
std::string InSongData(std::string_view base, std::string_view fileName) {
    if (base.empty()) return std::string(fileName);
    return std::string(base) + "/SongData/" + std::string(fileName);
}
}  // namespace

std::string CatalogueWriter::SoundUrl(std::string_view base, std::string_view key) {
    return InSongData(base, std::string(key) + ".mp3");
}
std::string CatalogueWriter::ChartUrl(std::string_view base, std::string_view key) {
    return InSongData(base, std::string(key) + ".json");
}
std::string CatalogueWriter::IconUrl(std::string_view base, std::string_view key) {
    return InSongData(base, "Icon_" + std::string(key) + ".png");
}

// One bad key throws and no document is returned. Members come out in the order they are assigned
// here.
Json CatalogueWriter::Document(const std::vector<SongInfo>& songs, std::string_view baseUrl) {
    const std::string base = NormaliseBaseUrl(baseUrl);
    Json data = Json::array();
    for (const SongInfo& song : songs) {
        if (!IsSafeKey(song.key))
            throw std::invalid_argument("song key is not a safe file name: " + song.key);
        Json entry = Json::object();
        entry["name"] = song.name;
        entry["key"] = song.key;
        entry["author"] = song.author;
        entry["sound"] = SoundUrl(base, song.key);
        entry["versionSong"] = song.versionSong;
        entry["versionJson"] = song.versionJson;
        entry["versionSound"] = song.versionSound;
        entry["asset"] = ChartUrl(base, song.key);
        entry["youtube"] = song.youtube;
        entry["facebook"] = song.facebook;
        entry["soundCloud"] = song.soundCloud;
        entry["twitter"] = song.twitter;
        entry["icon"] = IconUrl(base, song.key);
        entry["typeStatus"] = song.badge;
        entry["normalMode"] = ModeJson(song.normal);
        entry["mediumMode"] = ModeJson(song.medium);
        entry["hardMode"] = ModeJson(song.hard);
        entry["endlessMode"] = ModeJson(song.endless);
        // Last, after the members every reader knows.
        if (!song.sha256.empty()) entry["sha256"] = song.sha256;
        data.push_back(std::move(entry));
    }
    Json document = Json::object();
    document["m_Data"] = std::move(data);
    return document;
}

std::string CatalogueWriter::Write(const std::vector<SongInfo>& songs, std::string_view baseUrl) {
    std::string text = JsonHelper::Dump(Document(songs, baseUrl));
    // The catalogue is plain ASCII; anything else becomes "?" rather than bytes a reader may choke on.
    for (char& c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
    return text;
}

std::string CatalogueWriter::ResolveServer(std::string_view listSongJson, std::string_view baseUrl) {
    const std::string base = NormaliseBaseUrl(baseUrl);
    if (base == kServerPlaceholder) throw std::invalid_argument("the server address must be an http(s) URL");
    Json document = JsonHelper::Parse(listSongJson);
    if (!document.is_object()) throw JsonError("expected an object with an \"m_Data\" member");
    const auto data = document.find("m_Data");
    // An object without a list under "m_Data" is not an error; it comes back with its content
    // unchanged, only reformatted.
    if (data == document.end() || !data->is_array()) return JsonHelper::Dump(document);
    for (Json& song : *data) {
        if (!song.is_object()) continue;
        for (const char* member : {"sound", "asset", "icon"}) {
            const auto it = song.find(member);
            if (it == song.end() || !it->is_string()) continue;
            const std::string& url = it->get_ref<const std::string&>();
            if (url.starts_with(kServerPlaceholder)) *it = base + url.substr(kServerPlaceholder.size());
        }
    }
    return JsonHelper::Dump(document);
}

}  // namespace bf
