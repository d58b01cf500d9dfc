/*
 * Lists one folder for the editor's file picker and turns a choice into either a new listing or an
 * onFileSelected event. SetFolder stores a normalised path and calls Rebuild, which fills the
 * entry list or the error text. Choose and ChoosePath lead back to SetFolder for a folder and
 * raise the event with a path for anything else.
 */
#include "editor/FileBrowser.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace bf {

namespace fs = std::filesystem;

void FileBrowser::SetFolder(const std::string& folder) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec);
    // If the path can't be made absolute, the text as given is used instead.
    m_folder = (ec ? fs::path(folder) : absolute).lexically_normal().string();
    Rebuild();
}

bool FileBrowser::Matches(const std::string& name) const {
    if (m_extensions.empty()) return true;
    std::string lower = name;
    std::ranges::transform(lower, lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Only the name is lowercased, so extensions must be added in lower case: "Song.OGG" matches
    // ".ogg", but nothing matches ".OGG".
    return std::ranges::any_of(m_extensions, [&](const std::string& ext) {
        return lower.size() >= ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0;
    });
}

void FileBrowser::Rebuild() {
    m_entries.clear();
    m_error.clear();
    if (m_folder.empty()) m_folder = fs::current_path().string();
    std::error_code ec;
    fs::directory_iterator it(m_folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        m_error = ec.message();
        return;
    }
    std::vector<Entry> folders, files;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code typeError;
        // An entry whose type can't be read counts as a file here and still has to pass the
        // filter.
        if (entry.is_directory(typeError)) {
            folders.push_back({name, true});
        } else if (Matches(name)) {
            files.push_back({name, false});
        }
    }
    const auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
    std::ranges::sort(folders, byName);
    std::ranges::sort(files, byName);
    if (fs::path(m_folder).has_parent_path() && fs::path(m_folder) != fs::path(m_folder).root_path())
        m_entries.push_back({"..", true});
    m_entries.insert(m_entries.end(), folders.begin(), folders.end());
    m_entries.insert(m_entries.end(), files.begin(), files.end());
}

void FileBrowser::Choose(const Entry& entry) {
    const fs::path path =
        entry.name == ".." ? fs::path(m_folder).parent_path() : fs::path(m_folder) / entry.name;
    if (entry.folder) {
        SetFolder(path.string());
        return;
    }
    onFileSelected(path.string());
}

void FileBrowser::ChoosePath(const std::string& path) {
    std::error_code ec;
    // A path that doesn't exist is no directory either, so listeners can receive one.
    if (fs::is_directory(path, ec)) {
        SetFolder(path);
        return;
    }
    onFileSelected(fs::absolute(path, ec).string());
}

}  // namespace bf
