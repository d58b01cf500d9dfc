/*
 * Judges files by extension or content, follows links to the real target, and writes text there
 * under a set of refusals. Write ties these together: it resolves the path first, so that the type
 * check, the chart check, the write and the mode change all concern the same file.
 */
#include "editor/ChartFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/store/Files.h"

namespace bf::ChartFile {

namespace fs = std::filesystem;

namespace {
constexpr int kMaxLinkHops = 40;  // as the kernel allows, so a loop of links ends
}

bool IsAudioPath(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // of a non-ASCII name can be. "Song.MP3" gives ".mp3" and matches.
    std::ranges::transform(ext, ext.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".mp3";
}

bool LooksLikeChart(std::string_view raw) {
    const std::string text = Files::DecodeText(raw);
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return true;  // an empty file a designer made to save into
    // A chart is an object; the SAX check builds nothing, so a large chart is checked quickly.
    return text[first] == '{' && nlohmann::json::accept(text);
}

std::string Resolve(const std::string& path) {
    fs::path p(path);
    std::error_code ec;
    for (int hop = 0; hop < kMaxLinkHops && fs::is_symlink(p, ec); ++hop) {
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p.lexically_normal().string();
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    const std::string ra = Resolve(a), rb = Resolve(b);
    // equivalent needs files that exist; when it reports an error or a difference, the comparison
    // falls back to canonical absolute paths, which also work for a file not yet made.
    if (fs::equivalent(ra, rb, ec) && !ec) return true;
    const fs::path fa = fs::weakly_canonical(fs::absolute(ra, ec), ec);
    const fs::path fb = fs::weakly_canonical(fs::absolute(rb, ec), ec);
    return fa == fb;
}

bool Write(const std::string& path, std::string_view text, bool chartOnly, std::string* error) {
    const auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (path.empty()) return fail("no path");
    const std::string target = Resolve(path);
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) return fail(target + " is not a regular file");
    try {
        if (exists && chartOnly) {
            const auto old = Files::ReadBytes(target);
            const std::string_view bytes =
                old ? std::string_view(reinterpret_cast<const char*>(old->data()), old->size()) : "";
            if (!LooksLikeChart(bytes)) return fail(target + " is not a chart; it was left as it is");
        }
        Files::WriteBytes(target, text);
        // The write makes a fresh file; the designer's permissions on the old one carry over.
        const mode_t mode = info.st_mode & 07777;
        if (exists && mode != 0644 && ::chmod(target.c_str(), mode) != 0)
            return fail("the chart was written but its permissions could not be kept");
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return true;
}

}  // namespace bf::ChartFile
