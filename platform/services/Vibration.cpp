#include "platform/services/Vibration.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace bf {
namespace {

struct Device;
void Close(Device& d);

// One engine's vibration: its record, its device and its pattern player go with the engine.
struct Device : EngineState {
    std::mutex mutex;
    std::condition_variable wake;
    // The record: a ring of kRecordedCalls slots made at the first call, `count` of them in use, the next
    // one written at `next`. Slots are overwritten in place, so their pattern storage is reused.
    std::vector<Vibration::Call> calls;
    std::size_t count = 0;
    std::size_t next = 0;
    bool probed = false;
    bool subsystem = false;
    SDL_Haptic* haptic = nullptr;
    // Pattern playback: a new generation makes the running pattern thread stop.
    std::uint64_t generation = 0;
    std::thread player;

    ~Device() override {
        {
            std::lock_guard lock(mutex);
            ++generation;
            wake.notify_all();
        }
        if (player.joinable()) player.join();
        Close(*this);
    }
};

Device& State() {
    return Engine::Current().State<Device>();
}

// Reads see an empty record when no engine runs.
Device* Existing() {
    return Engine::CurrentState<Device>();
}

// Opens the first haptic device with a rumble effect, once. Headless machines usually have none, or no
// haptic subsystem at all; both leave the service recording only.
void Probe(Device& d) {
    if (d.probed) return;
    d.probed = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::Info(std::string("Vibration is recorded only: ") + SDL_GetError());
        return;
    }
    d.subsystem = true;
    for (int i = 0; i < SDL_NumHaptics() && !d.haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            d.haptic = h;
        } else if (h) {
            SDL_HapticClose(h);
        }
    }
}

std::uint32_t StepMs(std::int64_t ms) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(ms, 0, Vibration::kMaxStepMilliseconds));
}

// Stops whatever plays: the pattern thread ends at its next wait, the motor at once. Lock held.
void StopLocked(Device& d) {
    ++d.generation;
    d.wake.notify_all();
    if (d.haptic) SDL_HapticRumbleStop(d.haptic);
}

// Stops and joins the pattern thread. Loops because another caller may start a new one while the lock is
// released for the join.
void StopAndJoin(std::unique_lock<std::mutex>& lock, Device& d) {
    StopLocked(d);
    while (d.player.joinable()) {
        std::thread player = std::move(d.player);
        lock.unlock();
        player.join();
        lock.lock();
        StopLocked(d);
    }
}

void Close(Device& d) {
    if (d.haptic) SDL_HapticClose(d.haptic);
    d.haptic = nullptr;
    if (d.subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    d.subsystem = false;
    d.probed = false;
}

// The device outlives its player: its destructor joins the thread first.
void PlayPattern(Device& d, std::vector<std::int64_t> pattern, int repeat, std::uint64_t generation) {
    std::unique_lock lock(d.mutex);
    std::int64_t loopLength = 0;
    for (std::size_t i = repeat < 0 ? pattern.size() : static_cast<std::size_t>(repeat); i < pattern.size();
         ++i)
        loopLength += StepMs(pattern[i]);
    // A loop of nothing but zeros would spin: play it once.
    const bool loops = repeat >= 0 && static_cast<std::size_t>(repeat) < pattern.size() && loopLength > 0;
    std::size_t i = 0;
    while (d.generation == generation) {
        if (i == pattern.size()) {
            if (!loops) break;
            i = static_cast<std::size_t>(repeat);
        }
        const std::uint32_t ms = StepMs(pattern[i]);
        const bool pulse = i % 2 == 1;
        if (pulse && ms > 0 && d.haptic) SDL_HapticRumblePlay(d.haptic, 1.0f, ms);
        d.wake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return d.generation != generation; });
        ++i;
    }
}

// Patterns the game plays are a handful of entries; longer ones still work, at one allocation.
constexpr std::size_t kPatternReserve = 8;

void Record(Device& d, Vibration::Kind kind, std::int64_t milliseconds = 0,
            std::span<const std::int64_t> pattern = {}, int repeat = -1) {
    if (d.calls.empty()) {
        d.calls.resize(Vibration::kRecordedCalls);
        for (Vibration::Call& call : d.calls) call.pattern.reserve(kPatternReserve);
    }
    Vibration::Call& slot = d.calls[d.next];
    d.next = (d.next + 1) % d.calls.size();
    d.count = std::min(d.count + 1, d.calls.size());
    slot.kind = kind;
    slot.milliseconds = milliseconds;
    slot.pattern.assign(pattern.begin(), pattern.end());
    slot.repeat = repeat;
}

}  // namespace

void Vibration::Vibrate(std::int64_t milliseconds) {
    Device& d = State();
    std::unique_lock lock(d.mutex);
    Record(d, Kind::Pulse, milliseconds);
    Probe(d);
    StopAndJoin(lock, d);
    if (d.haptic && milliseconds > 0) SDL_HapticRumblePlay(d.haptic, 1.0f, StepMs(milliseconds));
}

void Vibration::Vibrate(std::span<const std::int64_t> pattern, int repeat) {
    Device& d = State();
    std::unique_lock lock(d.mutex);
    Record(d, Kind::Pattern, 0, pattern, repeat);
    Probe(d);
    StopAndJoin(lock, d);
    if (!d.haptic || pattern.empty()) return;
    d.player = std::thread(PlayPattern, std::ref(d),
                           std::vector<std::int64_t>(pattern.begin(), pattern.end()), repeat, d.generation);
}

void Vibration::VibrateDefault() {
    Device& d = State();
    std::unique_lock lock(d.mutex);
    Record(d, Kind::Default);
    Probe(d);
    StopAndJoin(lock, d);
    if (d.haptic) SDL_HapticRumblePlay(d.haptic, 1.0f, StepMs(kDefaultMilliseconds));
}

void Vibration::Cancel() {
    Device& d = State();
    std::unique_lock lock(d.mutex);
    Record(d, Kind::Cancel);
    StopAndJoin(lock, d);
}

bool Vibration::HasDevice() {
    Device& d = State();
    std::lock_guard lock(d.mutex);
    Probe(d);
    return d.haptic != nullptr;
}

std::vector<Vibration::Call> Vibration::Calls() {
    std::vector<Call> out;
    Device* existing = Existing();
    if (!existing) return out;
    Device& d = *existing;
    std::lock_guard lock(d.mutex);
    out.reserve(d.count);
    const std::size_t oldest = d.count < d.calls.size() ? 0 : d.next;
    for (std::size_t i = 0; i < d.count; ++i) out.push_back(d.calls[(oldest + i) % d.calls.size()]);
    return out;
}

void Vibration::ClearCalls() {
    Device* existing = Existing();
    if (!existing) return;
    Device& d = *existing;
    std::lock_guard lock(d.mutex);
    d.count = 0;
    d.next = 0;
}

void Vibration::Shutdown() {
    Device* existing = Existing();
    if (!existing) return;
    Device& d = *existing;
    std::unique_lock lock(d.mutex);
    StopAndJoin(lock, d);
    Close(d);
}

}  // namespace bf
