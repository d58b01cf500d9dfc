// Preference values fuzz target: whatever the store holds under the settings' keys (any kind, any number),
// the profile reads settings inside their ranges and never fails.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include <unistd.h>

#include "foundation/Profile.h"
#include "platform/core/Log.h"
#include "platform/store/Files.h"
#include "platform/store/Prefs.h"

namespace {

constexpr const char* kKeys[] = {"LatencySetting", "VibrationSetting", "sensitive", "SoundVolume",
                                 "MusicVolume",    "gunKeyPoint",      "Tutorial",  "SoundSetting"};

bool Within(float v, float lo, float hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bf::Log::SetQuiet(true);
    char dir[] = "/tmp/bf-fuzz-prefs-XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    bf::Files::SetDataDir(dir);
    return 0;
}

// Input: records of [key index, kind, 8 value bytes]; kind 0 int, 1 float (from a double), 2 text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bf::Prefs::DeleteAll();
    for (std::size_t at = 0; at + 10 <= size; at += 10) {
        const char* key = kKeys[data[at] % std::size(kKeys)];
        double number = 0;
        std::memcpy(&number, data + at + 2, sizeof number);
        switch (data[at + 1] % 3) {
            case 0: {
                std::uint32_t bits = 0;  // the raw bytes: a double out of an int's range cannot be cast
                std::memcpy(&bits, data + at + 2, sizeof bits);
                bf::Prefs::SetInt(key, static_cast<int>(bits & 0x7fffffffU));
            } break;
            case 1:
                // Beyond a float's range a value stores as infinity, which the reads must then refuse.
                bf::Prefs::SetFloat(key, std::fabs(number) > std::numeric_limits<float>::max()
                                             ? std::copysign(std::numeric_limits<float>::infinity(), number)
                                             : static_cast<float>(number));
                break;
            default:
                bf::Prefs::SetString(key, std::string(reinterpret_cast<const char*>(data + at + 2), 8));
                break;
        }
    }
    using bf::Profile;
    if (!Within(Profile::Latency(), Profile::m_latencyMin, Profile::m_latencyMax)) std::abort();
    if (!Within(Profile::Vibration(), 0, Profile::m_vibrationMax)) std::abort();
    if (!Within(Profile::Sensitive(), Profile::m_sensitiveMin, Profile::m_sensitiveMax)) std::abort();
    if (!Within(Profile::SoundVolume(), 0, 1) || !Within(Profile::MusicVolume(), 0, 1)) std::abort();
    (void)Profile::TotalPoint();
    (void)Profile::IsSound();
    return 0;
}
