// A headless engine for the catalogue and the song loader: tweens and the audio layer driven every frame, a
// fresh data folder, a loopback server for every download, the MP3s the build renders, and the log lines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/Song.h"
#include "foundation/Storage.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "tests/platform/core/EngineFixture.h"
#include "tests/platform/store/TempDataDir.h"
#include "tests/support/TestHttpServer.h"

namespace bf::test {

// Owns the routines a test starts, as the song list or the start-up scene would.
class Runner : public Component {};

class SongFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Log::SetQuiet(true);
        m_previousObserver =
            Log::SetObserver([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
        GetEngine().AddHook(FramePhase::Tweens,
                            [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
        GetEngine().AddHook(FramePhase::Audio, [] { AudioSystem::Update(Time::UnscaledDeltaTime()); });
    }
    void TearDown() override {
        server.Release();
        EngineFixture::TearDown();
        AudioSystem::Shutdown();
        Log::SetObserver(std::move(m_previousObserver));
        Log::SetQuiet(false);
    }

    Runner& AddRunner() { return Main().CreateObject("Runner").AddComponent<Runner>(); }

    // Steps frames, with real time passing for the network, until done() holds.
    bool StepUntil(const std::function<bool()>& done) {
        return TestHttpServer::PollUntil([&] {
            Step();
            return done();
        });
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::string TestAudio(const std::string& name) {
        return ReadFile(std::string(BF_TEST_BINARY_DIR) + "/test-audio/" + name);
    }
    // A file of the storage folder, "" when there is none.
    static std::string Stored(const std::string& fileName) {
        return ReadFile(Storage::GetPathFile(fileName));
    }
    static bool IsStored(const std::string& fileName) { return Storage::IsExistFile(fileName); }

    // Every file of the data folder outside the storage folder, other than the preference store's.
    std::vector<std::string> FilesOutsideStorage() const {
        namespace fs = std::filesystem;
        std::vector<std::string> out;
        const fs::path storage = fs::path(Storage::Path()).lexically_normal();
        for (const auto& entry : fs::recursive_directory_iterator(dataDir.Path())) {
            if (!entry.is_regular_file()) continue;
            const fs::path path = entry.path().lexically_normal();
            if (path.parent_path() == storage) continue;
            if (path.parent_path() == fs::path(dataDir.Path()) &&
                path.filename().string().starts_with("prefs."))
                continue;
            out.push_back(path.string());
        }
        return out;
    }

    bool Logged(std::string_view part) const {
        for (const auto& line : lines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    // A URL on a loopback port that nothing listens on: "no network".
    static std::string Unreachable(const std::string& path) { return "http://127.0.0.1:1" + path; }

    std::vector<std::string> lines;
    TempDataDir dataDir;
    TestHttpServer server;

  private:
    Log::Observer m_previousObserver;
};

}  // namespace bf::test
