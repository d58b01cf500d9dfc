// Runs a command line of the game and collects its exit status and its stdout, one JSON value per line; and
// the fixture of the tests that run it, with a fresh folder of their own (its "data" folder for --data-dir).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/Files.h"
#include "platform/store/Prefs.h"

namespace bf::test {

struct ProgramRun {
    int status = -1;
    std::vector<nlohmann::json> lines;  // stdout, one JSON value per line
};

inline ProgramRun RunProgram(const std::string& command) {
    ProgramRun run;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return run;
    std::string text;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), out)) text += buffer.data();
    const int status = ::pclose(out);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        if (!line.empty()) run.lines.push_back(nlohmann::json::parse(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return run;
}

// The folder is named after the process, so runs of the two builds or of parallel tests never share it.
class ProgramFixture : public ::testing::Test {
  protected:
    explicit ProgramFixture(const std::string& prefix)
        : dir(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {}
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
    }
    void TearDown() override {
        Prefs::Close();
        Files::SetDataDir("");
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
};

}  // namespace bf::test
