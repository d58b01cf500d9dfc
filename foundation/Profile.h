// Profile: everything the game remembers about the player between runs, as typed operations over the
// preference store. This is the one place where preference keys are spelled. Nothing is cached: every getter
// reads the store and every setter writes it at once. Booleans are stored as 1/0 and read as "greater than
// 0".
#pragma once

#include <string>
#include <string_view>

#include "foundation/Mode.h"
#include "platform/core/Event.h"
#include "platform/store/Prefs.h"

namespace bf {

class Profile {
  public:
    Profile() = delete;

    // ---- shared constants
    static constexpr int m_targetFrameRate = 60;
    static constexpr std::string_view m_adsType = "video";
    // Object pool template names.
    static constexpr std::string_view m_poolGunBeat = "GunBeat";
    static constexpr std::string_view m_poolPointReward = "PointReward";
    static constexpr std::string_view m_poolPointPreReward = "PointPreReward";
    static constexpr std::string_view m_poolEffect = "Effect";
    static constexpr std::string_view m_poolHitCombo = "Hit - Combo";
    static constexpr std::string_view m_poolBrokenGlass = "BrokenGlass";
    static constexpr std::string_view m_poolGetCoin = "GetCoin";
    static constexpr std::string_view sensitive = "sensitive";
    static constexpr std::string_view totalPoint = "gunKeyPoint";
    static constexpr std::string_view giftPoint = "gunKeyGiftPoint";
    // The sound players read and write their volumes under these keys.
    static constexpr std::string_view m_keySoundVolume = "SoundVolume";
    static constexpr std::string_view m_keyMusicVolume = "MusicVolume";

    // Fired after every write of the balance, also when the value is unchanged.
    static inline Event<> onUpdatePoint;
    static inline Event<> onUpdateGiftPoint;

    // Changes made while one is alive are stored together or not at all: a purchase's coins and its item.
    using Transaction = Prefs::Batch;

    // ---- balances
    static int TotalPoint();
    static void SetTotalPoint(int value);
    // Adds (or, negative, takes) coins; the balance stays within 0..INT_MAX whatever the amount.
    static void AddTotalPoint(int delta);
    static int SaturatedAdd(int balance, int delta);
    static int GiftPoint();
    static void SetGiftPoint(int value);

    // ---- skins (index 0 is always owned, and so is the colour-safe tile: nobody pays for accessibility)
    static constexpr int m_tileColourSafe = 8;
    static bool GetGunUnlocked(int index);
    static void SetGunUnlocked(int index, bool value);
    static bool GetTileUnlocked(int index);
    static void SetTileUnlocked(int index, bool value);
    static int GetCurrentGunSelected();
    static void SetCurrentGunSelected(int index);
    static int GetCurrentTileSelected();
    static void SetCurrentTileSelected(int index);

    // ---- per song (idSong is the catalogue key)
    static bool GetFavorite(std::string_view idSong);
    static void SetFavorite(std::string_view idSong, bool value);
    // -1: never downloaded.
    static int GetAudioVersion(std::string_view idSong);
    static void SetAudioVersion(std::string_view idSong, int value);
    static int GetJsonVersion(std::string_view idSong);
    static void SetJsonVersion(std::string_view idSong, int value);
    // Keeps the best: a value not above the stored one is not written.
    static int GetStarMode(std::string_view idSong, Mode mode);
    static void SetStarMode(std::string_view idSong, Mode mode, int value);
    static bool GetCompletedMode(std::string_view idSong, Mode mode);
    static void SetCompletedMode(std::string_view idSong, Mode mode);
    // Keeps the best, like the stars.
    static int GetBestEndlessScore(std::string_view idSong, Mode mode);
    static void SetBestEndlessScore(std::string_view idSong, Mode mode, int value);
    // `mode` is a mode name ("Hard"); the Mode overloads spell it from the value.
    static bool GetSongUnlocked(std::string_view key, std::string_view mode);
    static void SetSongUnlocked(std::string_view key, std::string_view mode, bool value);
    static bool GetSongUnlocked(std::string_view key, Mode mode);
    static void SetSongUnlocked(std::string_view key, Mode mode, bool value);

    // ---- settings
    // What the settings screens can set. A stored value outside its range (or not finite) reads as the
    // default, with a log line: a damaged or hand-edited value must not stall a match.
    static constexpr float m_sensitiveMin = 0.1f;
    static constexpr float m_sensitiveMax = 10.0f;
    static constexpr float m_vibrationMax = 100.0f;
    static constexpr float m_latencyMin = -2.0f;
    static constexpr float m_latencyMax = 2.0f;

    static float Sensitive();
    static void SetSensitive(float value);
    // Milliseconds; 0 or less switches vibration off (a negative value reads as 0).
    static float Vibration();
    static void SetVibration(float value);
    // Seconds added to every note time.
    static float Latency();
    // Sets the latency in use, and remembers it for the audio output in use.
    static void SetLatency(float value);
    // The audio output being heard is `name`: its remembered latency becomes the one in use (an output
    // never calibrated keeps the current one). True when that changed the latency.
    static bool UseAudioOutput(const std::string& name);
    static const std::string& AudioOutput();
    static bool IsSound();
    static void SetIsSound(bool value);
    // Comfort: flashes are dimmed or left out, shakes and punches are skipped.
    static bool ReducedFlashing();
    static void SetReducedFlashing(bool value);
    static bool ReducedShake();
    static void SetReducedShake(bool value);
    // Assists, both off by default. A match pauses when the finger leaves the screen; a wider Perfect
    // distance marks the result as assisted, and an assisted result is never kept as a best.
    static bool PauseOnLift();
    static void SetPauseOnLift(bool value);
    static bool WidePerfect();
    static void SetWidePerfect(bool value);
    // Clamped to 0..1 when written (NaN stores 0).
    static float SoundVolume();
    static void SetSoundVolume(float value);
    static float MusicVolume();
    static void SetMusicVolume(float value);

    // ---- progress markers
    static int CurrentIndexSong();
    static void SetCurrentIndexSong(int value);
    static int RateUsIndex();
    static void SetRateUsIndex(int value);
    // Times the tutorial was completed; 0: not done yet.
    static int Tutorial();
    static void SetTutorial(int value);

    // Debug erase: empties the whole store, so every value reads its default again. Both balance events fire.
    static void DeleteAll();
};

}  // namespace bf
