// AudioSystem: starts and stops the audio layer and drives it from the main loop. Init picks the SDL device
// or the null device; Update (once per frame, after rendering) hands the frame's commands to the mixer,
// advances the null device by exactly the frame time and delivers finished imports; the song clocks are
// refreshed there for the null device and, for a real one, by BeginFrame at the start of the next frame.
// Everything here is main-thread only; the mixer's own thread never calls back into it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/MixerCommand.h"

namespace bf {

class AudioSource;
class AudioClip;

enum class AudioBackend { Sdl, Null };

class AudioSystem {
  public:
    // Replaces a running system. An SDL device that cannot be opened logs an error line and falls back to the
    // null device, so a machine without sound still runs.
    static void Init(AudioBackend backend);
    // Stops the device and frees every voice; sources that outlive it go quiet and keep their settings.
    static void Shutdown();
    static bool IsRunning();
    static AudioBackend Backend();  // the backend actually running (Null after a fallback)
    // The name of the output being played to; "" when no audio runs.
    static std::string OutputName();

    // SDL reported output device `deviceId` gone. When it is the one being played to, the mixer carries on
    // (every voice where it was) on the output that is now the default, or on the null device when there
    // is none, with a log line either way.
    static void OutputRemoved(std::uint32_t deviceId);

    static constexpr double kMaxFrameSeconds = 10.0;

    // Once per frame with the real (unscaled) frame time (at most kMaxFrameSeconds count).
    static void Update(double unscaledDt);
    // At the start of every frame, before any update: fixes each source's song time for the frame at this
    // instant. Once a loop calls it, Update leaves a real device's playing times alone, so the frame's time
    // is taken at one defined point and a slow frame cannot leak into it. The null device needs nothing
    // here: it is exact at the frame boundary already.
    static void BeginFrame();

    // Frames the device has rendered since Init.
    static std::int64_t FramesRendered();

    // Null device only, for tests and headless tools: the block rendered by the last Update (interleaved
    // stereo), and an optional capture of everything rendered while it is on.
    static const std::vector<float>& LastBlock();
    static void SetCapture(bool on);
    static std::vector<float> TakeCapture();

  private:
    friend class AudioSource;
    friend class AudioListener;

    struct State;
    static std::unique_ptr<State> s_state;
    static State* Running();  // starts the null device on first use, so sources work without an explicit Init
    static int AcquireVoice(AudioSource* owner);
    static void ReleaseVoice(int voice);
    static void RebindVoice(int voice, AudioSource* owner);
    static std::uint32_t NextSerial();
    static void Send(const MixerCommand& command);
    // Keeps `clip` alive until the mixer has applied every command sent so far.
    static void Retire(std::shared_ptr<const AudioClip> clip);
    static void PlayOneShot(int voice, std::shared_ptr<const AudioClip> clip, float volumeScale);
    static void SetMasterVolume(float volume);
    static void Flush(State& s);
    static void RefreshSources(State& s, std::int64_t nowNs);
};

}  // namespace bf
