// What the benches that run the real game scene share: a fresh data folder, a 540 x 960 headless screen on
// the null audio device, and the per-frame hooks the game program installs on its engine.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "platform/store/Files.h"
#include "platform/store/Prefs.h"
#include "platform/tween/Tweens.h"

namespace bf::bench {

// Returns the data folder, for the caller to remove.
inline std::string PrepareHeadlessRun() {
    Log::SetQuiet(true);
    std::string dir = (std::filesystem::temp_directory_path() / "bf-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) std::abort();
    Prefs::Close();
    Files::SetDataDir(dir);
    Screen::SetSize(540, 960);
    Screen::SetWindowSize({540, 960});
    AudioListener::SetVolume(1);
    AudioSystem::Init(AudioBackend::Null);
    return dir;
}

inline void AddFrameHooks(Engine& engine) {
    engine.AddHook(FramePhase::Tweens, [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
    engine.AddHook(FramePhase::Audio, [] { AudioSystem::Update(Time::UnscaledDeltaTime()); });
}

}  // namespace bf::bench
