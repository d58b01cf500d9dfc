// FileBrowser: the file picker behind the editor's open buttons — a folder listing filtered by extension,
// folders first, that reports the full path of the file chosen. The panel draws it; this holds its state.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace bf {

class FileBrowser : public Component {
  public:
    struct Entry {
        std::string name;
        bool folder = false;
    };

    Event<const std::string&> onFileSelected;

    void ClearExtensions() { m_extensions.clear(); }
    void AddExtension(std::string extension) { m_extensions.push_back(std::move(extension)); }
    void Show() { m_shown = true; }
    void Hide() { m_shown = false; }
    bool Shown() const { return m_shown; }

    // Lists the current folder again; an unreadable folder lists nothing (Error() says why).
    void Rebuild();
    void SetFolder(const std::string& folder);
    const std::string& Folder() const { return m_folder; }
    const std::vector<Entry>& Entries() const { return m_entries; }
    const std::string& Error() const { return m_error; }
    // A folder entry opens it ("..": the parent); a file entry is reported as chosen.
    void Choose(const Entry& entry);
    // A path typed by the designer: a folder opens, anything else is reported as chosen.
    void ChoosePath(const std::string& path);

  private:
    bool Matches(const std::string& name) const;

    std::vector<std::string> m_extensions;
    std::string m_folder;
    std::vector<Entry> m_entries;
    std::string m_error;
    bool m_shown = false;
};

}  // namespace bf
