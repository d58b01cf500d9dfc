/*
 * Owns the mixer, the output device and the pool of voices, and carries commands and reports
 * between sources and mixer. Sources queue commands during the frame; Update hands them to the
 * mixer, renders the elapsed time if the null device is in use, passes the mixer's report back to
 * the sources, and then drops clips the mixer has finished with. With a real device, BeginFrame
 * takes over the refresh once it has been called. The shared state exists from Init, or the first
 * voice request, until Shutdown; without it most calls do nothing.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioImporter.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/core/Log.h"

namespace bf {

struct AudioSystem::State {
    struct Retired {
        ClipPtr clip;
        std::uint64_t afterCommand;  // free once the mixer has processed this many commands
    };
    // A slot is taken while `clip` is set. The serial tells one use of the slot from the next.
    struct OneShotSlot {
        ClipPtr clip;
        std::uint32_t serial = 0;
    };

    AudioBackend backend = AudioBackend::Null;
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<AudioDevice>
        device;  // declared after the mixer: closed (callback stopped) before it dies
    // Points at `device` when that is the null one, otherwise nullptr; the methods below test it
    // to choose between rendering here and a device callback.
    NullAudioDevice* null = nullptr;

    std::vector<MixerCommand> pending;  // this frame's commands, handed over in Update
    std::uint64_t commandsSent = 0;     // including those still pending
    // Oldest first. A vector rather than a deque: a deque fed at one end and drained at the other allocates
    // a new block every few hundred entries for as long as it runs.
    std::vector<Retired> retired;
    // Indexed by voice; nullptr where no source holds the voice.
    std::array<AudioSource*, Mixer::kMaxVoices> owners{};
    std::vector<int> freeVoices;
    std::array<OneShotSlot, Mixer::kMaxOneShots> slots{};
    std::uint32_t nextSlotSerial = 0;
    bool warnedVoices = false;
    bool warnedOneShots = false;
    bool framed = false;  // BeginFrame samples the clocks
    Mixer::Report report;
};

std::unique_ptr<AudioSystem::State> AudioSystem::s_state;

namespace {
// Kept outside State, so numbering continues across a restart of the system.
std::uint32_t s_serial = 0;
// LastBlock returns a reference, so its empty result needs an object that outlives the call.
const std::vector<float> kNoBlock;
}  // namespace

void AudioSystem::Init(AudioBackend backend) {
    Shutdown();
    auto state = std::make_unique<State>();
    state->mixer = std::make_unique<Mixer>(AudioListener::Volume());
    if (backend == AudioBackend::Sdl) {
        std::string error;
        if (auto device = SdlAudioDevice::Open(*state->mixer, error)) {
            state->device = std::move(device);
            state->backend = AudioBackend::Sdl;
        } else {
            Log::Error("Audio device unavailable (" + error + "), using the null device");
        }
    }
    if (!state->device) {
        auto device = std::make_unique<NullAudioDevice>(*state->mixer);
        state->null = device.get();
        state->device = std::move(device);
        state->mixer->SetWaitForStreams(true);  // rendered on the main thread: exact output beats smoothness
        state->backend = AudioBackend::Null;
    }
    state->freeVoices.reserve(Mixer::kMaxVoices);
    // Pushed in descending order because voices are taken from the back: voice 0 goes out first.
    for (int i = Mixer::kMaxVoices - 1; i >= 0; --i) state->freeVoices.push_back(i);
    state->pending.reserve(256);
    s_state = std::move(state);
}

// The mixer is kept and just the device is replaced, so voices, queued commands and sources carry
// over to the new output.
void AudioSystem::OutputRemoved(std::uint32_t deviceId) {
    if (!s_state || s_state->backend != AudioBackend::Sdl) return;
    // The backend check above guarantees the type for this cast.
    const auto* sdl = static_cast<const SdlAudioDevice*>(s_state->device.get());
    if (sdl->Id() != deviceId) return;
    s_state->device.reset();  // no callback of the dead device runs past this point
    std::string error;
    if (auto device = SdlAudioDevice::Open(*s_state->mixer, error)) {
        s_state->device = std::move(device);
        Log::Info("Audio output lost; playing on " + s_state->device->Name());
        return;
    }
    Log::Error("Audio output lost and none other available (" + error + "), using the null device");
    auto device = std::make_unique<NullAudioDevice>(*s_state->mixer);
    s_state->null = device.get();
    s_state->device = std::move(device);
    s_state->mixer->SetWaitForStreams(true);
    s_state->backend = AudioBackend::Null;
}

void AudioSystem::Shutdown() {
    if (!s_state) return;
    // Sources may outlive the system. With voice -1 their destructors cannot release a voice
    // number that belongs to a later Init.
    for (AudioSource* owner : s_state->owners) {
        if (owner) owner->Detach();
    }
    // Streamed clips outlive the mixer in their sources: the mixer hands back the reader slots its voices
    // hold, once it has applied every command.
    Flush(*s_state);
    s_state->device.reset();  // no callback runs past this point
    // With the callback gone, the commands Flush pushed are applied here; ReleaseStreams relies on
    // that.
    s_state->mixer->ProcessCommands();
    s_state->mixer->ReleaseStreams();
    s_state.reset();
}

bool AudioSystem::IsRunning() {
    return s_state != nullptr;
}

std::string AudioSystem::OutputName() {
    return s_state && s_state->device ? s_state->device->Name() : std::string();
}

AudioBackend AudioSystem::Backend() {
    return s_state ? s_state->backend : AudioBackend::Null;
}

// Lets a source be created before Init, on the null device. A later Init shuts this state down,
// which leaves such a source without a voice.
AudioSystem::State* AudioSystem::Running() {
    if (!s_state) Init(AudioBackend::Null);
    return s_state.get();
}

// Retries each command until the ring takes it, so none is lost and their order holds. Needs the
// device to exist, for its lock.
void AudioSystem::Flush(State& s) {
    for (const MixerCommand& c : s.pending) {
        while (!s.mixer->Push(c)) {
            // The ring is full (a burst of commands, or no callback running): drain it here.
            s.device->Lock();
            s.mixer->ProcessCommands();
            s.device->Unlock();
        }
    }
    s.pending.clear();
}

void AudioSystem::Update(double unscaledDt) {
    if (s_state) {
        State& s = *s_state;
        Flush(s);
        // A frame longer than kMaxFrameSeconds (a debugger stop) is cut short rather than rendered in full.
        const double dt = unscaledDt > 0.0 ? std::min(unscaledDt, kMaxFrameSeconds) : 0.0;
        if (s.null) s.null->Advance(dt);

        // Comes after Flush and Advance, so on the null device the new time already includes this
        // frame's commands and rendering.
        if (s.null || !s.framed) RefreshSources(s, AudioDevice::NowNs());

        const std::uint64_t processed = s.mixer->ProcessedCommands();
        const auto live = std::find_if(s.retired.begin(), s.retired.end(),
                                       [&](const State::Retired& r) { return r.afterCommand > processed; });
        // Stamps never decrease along the list, so the finished clips form its front: with stamps
        // 5, 8 and 12 and 8 commands processed, the first two go and the third stays.
        s.retired.erase(s.retired.begin(), live);
        for (int i = 0; i < Mixer::kMaxOneShots; ++i) {
            auto& slot = s.slots[i];
            // Comparing serials keeps a slot just reused from being freed on the report of its
            // previous one-shot.
            if (slot.clip && s.mixer->OneShotDone(i) == slot.serial) slot.clip.reset();
        }
    }
    // Outside the check above, so imports are delivered even while the audio system is not
    // running.
    AudioImporter::PollAll();
}

void AudioSystem::BeginFrame() {
    if (!s_state || s_state->null) return;
    // From here on Update leaves the refresh to this method, so song time is not sampled a second
    // time within the frame.
    s_state->framed = true;
    RefreshSources(*s_state, AudioDevice::NowNs());
}

// One report and one instant serve every source, so their times within a frame can be compared.
void AudioSystem::RefreshSources(State& s, std::int64_t nowNs) {
    s.mixer->ReadReport(s.report);
    const bool exact = s.device->IsNull();
    const int latency = s.device->LatencyFrames();
    for (AudioSource* owner : s.owners) {
        if (owner) owner->Refresh(s.report, latency, nowNs, exact);
    }
}

std::int64_t AudioSystem::FramesRendered() {
    if (!s_state) return 0;
    if (s_state->null) return s_state->null->FramesRendered();
    s_state->mixer->ReadReport(s_state->report);
    return s_state->report.deviceFrames;
}

const std::vector<float>& AudioSystem::LastBlock() {
    return s_state && s_state->null ? s_state->null->LastBlock() : kNoBlock;
}

void AudioSystem::SetCapture(bool on) {
    if (s_state && s_state->null) s_state->null->SetCapture(on);
}

std::vector<float> AudioSystem::TakeCapture() {
    return s_state && s_state->null ? s_state->null->TakeCapture() : std::vector<float>{};
}

// Returns -1 when no voice is free; the source then drops its commands. The error is logged once
// per Init.
int AudioSystem::AcquireVoice(AudioSource* owner) {
    State& s = *Running();
    if (s.freeVoices.empty()) {
        if (!s.warnedVoices) Log::Error("Audio voices exhausted; new sources stay silent");
        s.warnedVoices = true;
        return -1;
    }
    const int voice = s.freeVoices.back();
    s.freeVoices.pop_back();
    s.owners[voice] = owner;
    return voice;
}

void AudioSystem::ReleaseVoice(int voice) {
    if (!s_state || voice < 0) return;
    MixerCommand c;
    c.type = MixerCommand::Type::Release;
    c.voice = static_cast<std::uint16_t>(voice);
    Send(c);
    s_state->owners[voice] = nullptr;
    // Reuse at once is safe: the new owner's commands queue behind this release.
    s_state->freeVoices.push_back(voice);
}

void AudioSystem::RebindVoice(int voice, AudioSource* owner) {
    if (s_state && voice >= 0) s_state->owners[voice] = owner;
}

std::uint32_t AudioSystem::NextSerial() {
    return ++s_serial;
}

void AudioSystem::Send(const MixerCommand& command) {
    if (!s_state) return;
    s_state->pending.push_back(command);
    // Counted when queued, not when handed over, so a stamp taken by Retire also covers commands
    // still pending.
    ++s_state->commandsSent;
}

// Call it after queuing the command that makes the mixer let go. If that is command 7, the stamp
// is 7 and the clip is held until 7 commands are processed. Without a running system the clip is
// not kept.
void AudioSystem::Retire(ClipPtr clip) {
    if (!s_state || !clip) return;
    s_state->retired.push_back({std::move(clip), s_state->commandsSent});
}

// Takes the first slot without a clip; the slot then owns the clip until Update sees it done. The
// caller must pass a valid voice, as AudioSource does by checking its own first.
void AudioSystem::PlayOneShot(int voice, ClipPtr clip, float volumeScale) {
    if (!s_state) return;
    State& s = *s_state;
    for (int i = 0; i < Mixer::kMaxOneShots; ++i) {
        auto& slot = s.slots[i];
        if (slot.clip) continue;
        // A separate count from NextSerial, so a one-shot does not disturb the serial its source
        // waits for.
        slot.serial = ++s.nextSlotSerial;
        MixerCommand c;
        c.type = MixerCommand::Type::OneShot;
        c.voice = static_cast<std::uint16_t>(voice);
        c.slot = static_cast<std::uint16_t>(i);
        c.serial = slot.serial;
        c.clip = clip.get();
        c.value = volumeScale;
        slot.clip = std::move(clip);
        Send(c);
        return;
    }
    if (!s.warnedOneShots) Log::Error("Too many overlapping one-shots; extra ones are dropped");
    s.warnedOneShots = true;
}

// Goes straight to the mixer instead of the pending list, so it does not wait for Update. When
// nothing is running, Init later reads the volume from AudioListener.
void AudioSystem::SetMasterVolume(float volume) {
    if (s_state) s_state->mixer->SetMasterVolume(volume);
}

}  // namespace bf
