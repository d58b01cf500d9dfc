// TempDataDir: a fresh, empty data folder for one test, made the current one (files and preferences) and
// removed afterwards. Preferences are closed on both ends, so every test opens a real database of its own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/store/Files.h"
#include "platform/store/Prefs.h"

namespace bf::test {

class TempDataDir {
  public:
    TempDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bf-data-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        m_dir = pattern;
        Prefs::Close();
        Files::SetDataDir(m_dir);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;
    ~TempDataDir() {
        Prefs::Close();
        Files::SetDataDir("");
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    const std::string& Path() const { return m_dir; }
    std::string operator/(const std::string& name) const { return m_dir + "/" + name; }

  private:
    std::string m_dir;
};

}  // namespace bf::test
