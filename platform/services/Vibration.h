// Vibration: device vibration through SDL haptics where the device has a rumble motor; otherwise (desktop,
// headless, no haptic subsystem) the calls are only recorded. Every call is recorded either way, so tests
// and the headless bot can check what the game asked for; the record keeps the latest kRecordedCalls, so a
// long session neither grows it nor allocates: its slots are made once, at the first call.
//
// A pattern alternates pause and pulse durations in milliseconds, starting with a pause. The repeat index is
// where playback starts over after the last entry: -1 (or any index outside the pattern) plays it once.
// Patterns play on a thread of their own; a new call or Cancel() stops the running one first.
//
// The record, the device and the player belong to the running engine and go with it; calls need an engine,
// and with none the record reads empty. Main thread only, like the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace bf {

class Vibration {
  public:
    enum class Kind { Pulse, Pattern, Default, Cancel };
    struct Call {
        Kind kind = Kind::Pulse;
        std::int64_t milliseconds = 0;      // Pulse
        std::vector<std::int64_t> pattern;  // Pattern
        int repeat = -1;                    // Pattern
        bool operator==(const Call&) const = default;
    };

    // The device's default vibration.
    static constexpr std::int64_t kDefaultMilliseconds = 400;
    // Longest single pause or pulse played; longer entries are cut (they are still recorded as asked).
    static constexpr std::int64_t kMaxStepMilliseconds = 10000;
    // How many of the latest calls Calls() keeps.
    static constexpr std::size_t kRecordedCalls = 1000;

    static void Vibrate(std::int64_t milliseconds);
    static void Vibrate(std::span<const std::int64_t> pattern, int repeat);
    static void Vibrate(std::initializer_list<std::int64_t> pattern, int repeat) {
        Vibrate(std::span<const std::int64_t>(pattern.begin(), pattern.size()), repeat);
    }
    static void VibrateDefault();
    static void Cancel();

    // Whether a rumble device was found (opens the haptic subsystem on first use).
    static bool HasDevice();
    // The recorded calls, oldest first.
    static std::vector<Call> Calls();
    static void ClearCalls();
    // Stops playback and closes the device now, rather than when the engine goes (before the host shuts
    // SDL down).
    static void Shutdown();
};

}  // namespace bf
