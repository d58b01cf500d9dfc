/*
 * Reads and writes the player's progress, unlocks and settings as single entries in Prefs. Getters
 * go to the store on each call and supply a default for a missing key; the setters build the same
 * key as their getter, so both must change together, and a renamed key loses what was saved under
 * the old one. Best results only ever rise, float settings are range-checked when read, and
 * changes to the two point balances raise an event. The current audio output's name is held in
 * memory only.
 */
#include "foundation/Profile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/store/Prefs.h"

namespace bf {
namespace {

std::string Key(std::string_view prefix, std::string_view id) {
    std::string key(prefix);
    key += id;
    return key;
}

// The index is written in decimal: 3 after "GunUnlock_" gives "GunUnlock_3".
std::string Key(std::string_view prefix, int index) {
    return Key(prefix, std::to_string(index));
}

// prefix + idSong + "_" + mode name
std::string SongModeKey(std::string_view prefix, std::string_view idSong, std::string_view mode) {
    // Song "12" in Hard under "CompletedMode_" gives "CompletedMode_12_Hard".
    std::string key = Key(prefix, idSong);
    key += '_';
    key += mode;
    return key;
}

// The star key alone puts the mode name first and has no prefix.
std::string StarKey(std::string_view idSong, Mode mode) {
    // Song "12" in Hard gives "Hard_12".
    return ModeName(mode) + "_" + std::string(idSong);
}

// Flags are stored as integers: anything above 0 reads as true, zero and negatives as false.
bool GetBool(const std::string& key, bool defaultValue) {
    return Prefs::GetInt(key, defaultValue ? 1 : 0) > 0;
}
void SetBool(const std::string& key, bool value) {
    Prefs::SetInt(key, value ? 1 : 0);
}

// Keeps the highest value seen: with 3 stored, 2 changes nothing and 4 replaces it. A missing key
// counts as 0, so zero or less is never written by this.
void SetMax(const std::string& key, int value) {
    if (value > Prefs::GetInt(key, 0)) Prefs::SetInt(key, value);
}

// A stored setting outside [lo, hi] reads as its default; said once per key, since getters run every match.
float Checked(std::string_view key, float defaultValue, float lo, float hi) {
    const float value = Prefs::GetFloat(key, defaultValue);
    // Both bounds are allowed; NaN and infinities fail. The stored value is left as it is, and
    // only the result falls back to the default.
    if (std::isfinite(value) && value >= lo && value <= hi) return value;
    static std::mutex mutex;
    static std::set<std::string, std::less<>> said;
    // The set is shared by all callers, so it needs the lock. A value in range has returned
    // already and never takes it.
    std::lock_guard lock(mutex);
    if (said.insert(std::string(key)).second) {
        std::ostringstream line;
        line << "Preference " << key << " holds " << value << ", outside " << lo << " to " << hi << "; using "
             << defaultValue;
        Log::Error(line.str());
    }
    return defaultValue;
}

// NaN is dealt with first because comparisons with it are false, so a clamp could let it through.
float Volume(float value) {
    return std::isnan(value) ? 0.0f : Clamp01(value);
}

}  // namespace

int Profile::TotalPoint() {
    return Prefs::GetInt(totalPoint, 0);
}
// The value is stored before the event is raised, so a listener that calls TotalPoint gets the new
// balance. Nothing is clamped here; AddTotalPoint does that through SaturatedAdd.
void Profile::SetTotalPoint(int value) {
    Prefs::SetInt(totalPoint, value);
    onUpdatePoint();
}

void Profile::AddTotalPoint(int delta) {
    SetTotalPoint(SaturatedAdd(TotalPoint(), delta));
}

int Profile::SaturatedAdd(int balance, int delta) {
    // Computed wide: a huge reward or price from outside must not wrap a balance around.
    const long long sum = static_cast<long long>(balance) + delta;
    // A balance of 100 with a delta of -250 gives 0, and 2147483000 plus 1000 stops at 2147483647.
    return static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
}

int Profile::GiftPoint() {
    return Prefs::GetInt(giftPoint, 0);
}
void Profile::SetGiftPoint(int value) {
    Prefs::SetInt(giftPoint, value);
    onUpdateGiftPoint();
}

bool Profile::GetGunUnlocked(int index) {
    // Gun 0 is unlocked whatever is stored, so clearing its flag has no effect on this result.
    return index == 0 || GetBool(Key("GunUnlock_", index), false);
}
void Profile::SetGunUnlocked(int index, bool value) {
    SetBool(Key("GunUnlock_", index), value);
}
bool Profile::GetTileUnlocked(int index) {
    // Two tiles need no stored flag: index 0 and m_tileColourSafe.
    return index == 0 || index == m_tileColourSafe || GetBool(Key("TileUnlock_", index), false);
}
void Profile::SetTileUnlocked(int index, bool value) {
    SetBool(Key("TileUnlock_", index), value);
}

int Profile::GetCurrentGunSelected() {
    // No index follows this prefix: the trailing underscore is part of the one key that holds the
    // selection.
    return Prefs::GetInt("GunSelected_", 0);
}
void Profile::SetCurrentGunSelected(int index) {
    Prefs::SetInt("GunSelected_", index);
}
int Profile::GetCurrentTileSelected() {
    return Prefs::GetInt("TileSelected_", 0);
}
void Profile::SetCurrentTileSelected(int index) {
    Prefs::SetInt("TileSelected_", index);
}

bool Profile::GetFavorite(std::string_view idSong) {
    return GetBool(Key("IsFavorite_", idSong), false);
}
void Profile::SetFavorite(std::string_view idSong, bool value) {
    SetBool(Key("IsFavorite_", idSong), value);
}

int Profile::GetAudioVersion(std::string_view idSong) {
    // Without an entry the version is -1, which stays distinct from a stored version 0. The key's
    // spelling is what saved data uses and must match the setter.
    return Prefs::GetInt(Key("AudioVerson_", idSong), -1);
}
void Profile::SetAudioVersion(std::string_view idSong, int value) {
    Prefs::SetInt(Key("AudioVerson_", idSong), value);
}
int Profile::GetJsonVersion(std::string_view idSong) {
    return Prefs::GetInt(Key("JsonVerson_", idSong), -1);
}
void Profile::SetJsonVersion(std::string_view idSong, int value) {
    Prefs::SetInt(Key("JsonVerson_", idSong), value);
}

int Profile::GetStarMode(std::string_view idSong, Mode mode) {
    return Prefs::GetInt(StarKey(idSong, mode), 0);
}
void Profile::SetStarMode(std::string_view idSong, Mode mode, int value) {
    // A replay that earns fewer stars leaves the better result in place.
    SetMax(StarKey(idSong, mode), value);
}

bool Profile::GetCompletedMode(std::string_view idSong, Mode mode) {
    return GetBool(SongModeKey("CompletedMode_", idSong, ModeName(mode)), false);
}
// Completion can only be set here, never taken back for a single song.
void Profile::SetCompletedMode(std::string_view idSong, Mode mode) {
    SetBool(SongModeKey("CompletedMode_", idSong, ModeName(mode)), true);
}

int Profile::GetBestEndlessScore(std::string_view idSong, Mode mode) {
    return Prefs::GetInt(SongModeKey("BestEndlessScore_", idSong, ModeName(mode)), 0);
}
void Profile::SetBestEndlessScore(std::string_view idSong, Mode mode, int value) {
    SetMax(SongModeKey("BestEndlessScore_", idSong, ModeName(mode)), value);
}

bool Profile::GetSongUnlocked(std::string_view key, std::string_view mode) {
    return GetBool(SongModeKey("SongUnlocked_", key, mode), false);
}
void Profile::SetSongUnlocked(std::string_view key, std::string_view mode, bool value) {
    SetBool(SongModeKey("SongUnlocked_", key, mode), value);
}
bool Profile::GetSongUnlocked(std::string_view key, Mode mode) {
    // Passing on the value name makes both overloads share one key: Mode::Hard and the text "Hard"
    // reach the same entry.
    return GetSongUnlocked(key, ModeName(mode));
}
void Profile::SetSongUnlocked(std::string_view key, Mode mode, bool value) {
    SetSongUnlocked(key, ModeName(mode), value);
}

float Profile::Sensitive() {
    return Checked(sensitive, 1.6f, m_sensitiveMin, m_sensitiveMax);
}
void Profile::SetSensitive(float value) {
    // Stored as given; the range is applied on reading, where a value outside it gives the default
    // of 1.6.
    Prefs::SetFloat(sensitive, value);
}
float Profile::Vibration() {
    // The lower bound admits any finite negative, so -1 passes without a log line and becomes 0
    // below. A value above the maximum is logged and gives 10 instead.
    const float value =
        Checked("VibrationSetting", 10.0f, -std::numeric_limits<float>::max(), m_vibrationMax);
    return value < 0 ? 0.0f : value;
}
void Profile::SetVibration(float value) {
    Prefs::SetFloat("VibrationSetting", value);
}
float Profile::Latency() {
    return Checked("LatencySetting", 0.0f, m_latencyMin, m_latencyMax);
}
namespace {
// Empty at each start of the program, until UseAudioOutput names an output.
std::string& CurrentOutput() {
    static std::string name;
    return name;
}
std::string OutputLatencyKey(const std::string& output) {
    return "LatencySetting@" + output;
}
}  // namespace

void Profile::SetLatency(float value) {
    // The plain key holds the latency in effect. The copy under the output's name lets
    // UseAudioOutput bring it back when that output returns.
    Prefs::SetFloat("LatencySetting", value);
    if (!CurrentOutput().empty()) Prefs::SetFloat(OutputLatencyKey(CurrentOutput()), value);
}
bool Profile::UseAudioOutput(const std::string& name) {
    if (name.empty() || name == CurrentOutput()) return false;
    // Recorded before the key is looked up, so that even for an output with nothing remembered the
    // next SetLatency is saved under its name.
    CurrentOutput() = name;
    const std::string key = OutputLatencyKey(name);
    if (!Prefs::HasKey(key)) return false;
    const float before = Latency();
    // The fallback is the latency already in effect, so a remembered value out of range changes
    // nothing and the result is false.
    const float remembered = Checked(key, before, m_latencyMin, m_latencyMax);
    Prefs::SetFloat("LatencySetting", remembered);
    return remembered != before;
}
const std::string& Profile::AudioOutput() {
    return CurrentOutput();
}
bool Profile::IsSound() {
    return GetBool("SoundSetting", true);
}
void Profile::SetIsSound(bool value) {
    SetBool("SoundSetting", value);
}
bool Profile::ReducedFlashing() {
    return GetBool("ReducedFlashingSetting", false);
}
void Profile::SetReducedFlashing(bool value) {
    SetBool("ReducedFlashingSetting", value);
}
bool Profile::ReducedShake() {
    return GetBool("ReducedShakeSetting", false);
}
void Profile::SetReducedShake(bool value) {
    SetBool("ReducedShakeSetting", value);
}
bool Profile::PauseOnLift() {
    return GetBool("PauseOnLiftSetting", false);
}
void Profile::SetPauseOnLift(bool value) {
    SetBool("PauseOnLiftSetting", value);
}
bool Profile::WidePerfect() {
    return GetBool("WidePerfectSetting", false);
}
void Profile::SetWidePerfect(bool value) {
    SetBool("WidePerfectSetting", value);
}

float Profile::SoundVolume() {
    // Unlike the other float settings, volumes are also limited when written, so SetSoundVolume
    // and SetMusicVolume do not store a value this check would refuse.
    return Checked(m_keySoundVolume, 1.0f, 0.0f, 1.0f);
}
void Profile::SetSoundVolume(float value) {
    Prefs::SetFloat(m_keySoundVolume, Volume(value));
}
float Profile::MusicVolume() {
    return Checked(m_keyMusicVolume, 1.0f, 0.0f, 1.0f);
}
void Profile::SetMusicVolume(float value) {
    Prefs::SetFloat(m_keyMusicVolume, Volume(value));
}

int Profile::CurrentIndexSong() {
    return Prefs::GetInt("CurrentIndexSong", 0);
}
void Profile::SetCurrentIndexSong(int value) {
    Prefs::SetInt("CurrentIndexSong", value);
}
int Profile::RateUsIndex() {
    return Prefs::GetInt("RateUs", 0);
}
void Profile::SetRateUsIndex(int value) {
    Prefs::SetInt("RateUs", value);
}
int Profile::Tutorial() {
    return Prefs::GetInt("Tutorial", 0);
}
void Profile::SetTutorial(int value) {
    Prefs::SetInt("Tutorial", value);
}

void Profile::DeleteAll() {
    // The events come after the wipe, so listeners that read the balances get 0. The current
    // output's name is not in Prefs and survives, so a later SetLatency still saves for that
    // output.
    Prefs::DeleteAll();
    onUpdatePoint();
    onUpdateGiftPoint();
}

}  // namespace bf
