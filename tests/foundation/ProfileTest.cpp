/*
 * Checks saved balances, unlocks, settings and song results by writing through Profile and reading
 * back either through Profile or straight from the Prefs store beneath it. Both are reached by
 * static calls, so the Profile tests create a TempDataDir before touching them, which gives them
 * an empty store. Raw Prefs writes supply values that the setters would not produce, such as an
 * infinite latency. Closing Prefs in mid-test makes the later reads depend on what was saved. A
 * separate Mode test covers the names that the keys are built from.
 */
#include "foundation/Profile.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/Prefs.h"
#include "tests/platform/store/TempDataDir.h"

namespace bf {
namespace {

TEST(Profile, FreshStoreReadsEveryDefault) {
    test::TempDataDir dir;
    EXPECT_EQ(Profile::TotalPoint(), 0);
    EXPECT_EQ(Profile::GiftPoint(), 0);
    // Index 0 reads as owned with nothing stored, and the default selections below are 0 too, so a
    // new player starts with a gun and a tile that can be used.
    EXPECT_TRUE(Profile::GetGunUnlocked(0));
    EXPECT_FALSE(Profile::GetGunUnlocked(1));
    EXPECT_TRUE(Profile::GetTileUnlocked(0));
    EXPECT_FALSE(Profile::GetTileUnlocked(3));
    EXPECT_EQ(Profile::GetCurrentGunSelected(), 0);
    EXPECT_EQ(Profile::GetCurrentTileSelected(), 0);
    EXPECT_FALSE(Profile::GetFavorite("song"));
    // -1 keeps a song without a stored version apart from one whose version is 0.
    EXPECT_EQ(Profile::GetAudioVersion("song"), -1);
    EXPECT_EQ(Profile::GetJsonVersion("song"), -1);
    EXPECT_EQ(Profile::GetStarMode("song", Mode::Hard), 0);
    EXPECT_FALSE(Profile::GetCompletedMode("song", Mode::Normal));
    EXPECT_EQ(Profile::GetBestEndlessScore("song", Mode::Endless), 0);
    EXPECT_FALSE(Profile::GetSongUnlocked("song", "Medium"));
    EXPECT_FLOAT_EQ(Profile::Sensitive(), 1.6f);
    EXPECT_FLOAT_EQ(Profile::Vibration(), 10.0f);
    EXPECT_FLOAT_EQ(Profile::Latency(), 0.0f);
    EXPECT_TRUE(Profile::IsSound());
    EXPECT_FLOAT_EQ(Profile::SoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Profile::MusicVolume(), 1.0f);
    EXPECT_EQ(Profile::CurrentIndexSong(), 0);
    EXPECT_EQ(Profile::RateUsIndex(), 0);
    EXPECT_EQ(Profile::Tutorial(), 0);
    // Reading never writes: a fresh store stays empty.
    EXPECT_FALSE(Prefs::HasKey("SoundSetting"));
}

// Keys are shared with stored data from earlier runs, so their exact spelling is behaviour.
TEST(Profile, WritesUnderTheExactKeys) {
    struct Case {
        // The lambdas capture nothing and write a single value each, so a case depends on nothing
        // but its own call.
        std::function<void()> write;
        const char* key;
    };
    const Case cases[] = {
        {[] { Profile::SetTotalPoint(1); }, "gunKeyPoint"},
        {[] { Profile::SetGiftPoint(1); }, "gunKeyGiftPoint"},
        {[] { Profile::SetGunUnlocked(12, true); }, "GunUnlock_12"},
        {[] { Profile::SetTileUnlocked(3, true); }, "TileUnlock_3"},
        {[] { Profile::SetCurrentGunSelected(2); }, "GunSelected_"},
        {[] { Profile::SetCurrentTileSelected(2); }, "TileSelected_"},
        {[] { Profile::SetFavorite("k1", true); }, "IsFavorite_k1"},
        {[] { Profile::SetAudioVersion("k1", 3); }, "AudioVerson_k1"},
        {[] { Profile::SetJsonVersion("k1", 3); }, "JsonVerson_k1"},
        {[] { Profile::SetStarMode("k1", Mode::Hard, 2); }, "Hard_k1"},
        {[] { Profile::SetCompletedMode("k1", Mode::Endless); }, "CompletedMode_k1_Endless"},
        {[] { Profile::SetBestEndlessScore("k1", Mode::Endless, 9); }, "BestEndlessScore_k1_Endless"},
        {[] { Profile::SetSongUnlocked("k1", "Medium", true); }, "SongUnlocked_k1_Medium"},
        {[] { Profile::SetSongUnlocked("k2", Mode::Tutorial, true); }, "SongUnlocked_k2_Tutorial"},
        {[] { Profile::SetSensitive(2); }, "sensitive"},
        {[] { Profile::SetVibration(0); }, "VibrationSetting"},
        {[] { Profile::SetLatency(0.2f); }, "LatencySetting"},
        {[] { Profile::SetIsSound(false); }, "SoundSetting"},
        {[] { Profile::SetSoundVolume(0.5f); }, "SoundVolume"},
        {[] { Profile::SetMusicVolume(0.5f); }, "MusicVolume"},
        {[] { Profile::SetCurrentIndexSong(4); }, "CurrentIndexSong"},
        {[] { Profile::SetRateUsIndex(1); }, "RateUs"},
        {[] { Profile::SetTutorial(1); }, "Tutorial"},
    };
    for (const Case& c : cases) {
        // A new store for each case, so a key left by an earlier write cannot make a later case
        // pass. The star and score cases write values above 0 because those setters skip a write
        // that does not beat the stored value.
        test::TempDataDir dir;
        c.write();
        EXPECT_TRUE(Prefs::HasKey(c.key)) << c.key;
    }
}

TEST(Profile, StarAndEndlessSettersKeepTheMaximum) {
    test::TempDataDir dir;
    Profile::SetStarMode("song", Mode::Hard, 0);
    EXPECT_FALSE(Prefs::HasKey("Hard_song"));  // a 0 is never written
    Profile::SetStarMode("song", Mode::Hard, 2);
    // The 1 must not replace the stored 2; a replay with a worse result keeps the better one.
    Profile::SetStarMode("song", Mode::Hard, 1);
    Profile::SetStarMode("song", Mode::Hard, 2);
    EXPECT_EQ(Profile::GetStarMode("song", Mode::Hard), 2);
    // The mode is part of the key, so two stars on Hard leave Normal at its default.
    EXPECT_EQ(Profile::GetStarMode("song", Mode::Normal), 0);
    Profile::SetStarMode("song", Mode::Hard, 3);
    EXPECT_EQ(Profile::GetStarMode("song", Mode::Hard), 3);

    Profile::SetBestEndlessScore("song", Mode::Endless, 120);
    Profile::SetBestEndlessScore("song", Mode::Endless, 80);
    EXPECT_EQ(Profile::GetBestEndlessScore("song", Mode::Endless), 120);
    Profile::SetBestEndlessScore("song", Mode::Endless, 121);
    EXPECT_EQ(Profile::GetBestEndlessScore("song", Mode::Endless), 121);
}

TEST(Profile, BooleansAreStoredAsOneOrZeroAndReadAsGreaterThanZero) {
    test::TempDataDir dir;
    Profile::SetFavorite("s", true);
    EXPECT_EQ(Prefs::GetInt("IsFavorite_s"), 1);
    Profile::SetFavorite("s", false);
    // The fallback of 7 shows that false is stored as a real 0; if the setter removed the key
    // instead, this would read 7.
    EXPECT_EQ(Prefs::GetInt("IsFavorite_s", 7), 0);

    struct Case {
        int stored;
        bool read;
    };
    // The integers go in past the setters. -1 tells "greater than zero" apart from "not zero", and
    // 2 tells it apart from "equal to one".
    for (const Case c : {Case{-1, false}, Case{0, false}, Case{1, true}, Case{2, true}}) {
        Prefs::SetInt("SoundSetting", c.stored);
        Prefs::SetInt("GunUnlock_4", c.stored);
        Prefs::SetInt("SongUnlocked_s_Hard", c.stored);
        EXPECT_EQ(Profile::IsSound(), c.read) << c.stored;
        EXPECT_EQ(Profile::GetGunUnlocked(4), c.read) << c.stored;
        EXPECT_EQ(Profile::GetSongUnlocked("s", Mode::Hard), c.read) << c.stored;
    }
}

TEST(Profile, FirstSkinIsOwnedWhateverIsStored) {
    test::TempDataDir dir;
    // Even an explicit false for index 0 has no effect on what the getter returns, so the first
    // gun and tile cannot be locked by stored data.
    Profile::SetGunUnlocked(0, false);
    Profile::SetTileUnlocked(0, false);
    EXPECT_TRUE(Profile::GetGunUnlocked(0));
    EXPECT_TRUE(Profile::GetTileUnlocked(0));
    Profile::SetGunUnlocked(1, true);
    EXPECT_TRUE(Profile::GetGunUnlocked(1));
    // Guns and tiles use separate keys: unlocking gun 1 leaves tile 1 locked.
    EXPECT_FALSE(Profile::GetTileUnlocked(1));
}

TEST(Profile, VolumesAreClampedWhenWritten) {
    test::TempDataDir dir;
    struct Case {
        float written;
        float stored;
    };
    // NaN needs its own case: it compares false with both limits, so a clamp made of plain
    // comparisons could let it through to the store. Here it has to end as silence, 0.
    const Case cases[] = {{1.7f, 1.0f},
                          {-0.2f, 0.0f},
                          {0.35f, 0.35f},
                          {std::numeric_limits<float>::infinity(), 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        Profile::SetSoundVolume(c.written);
        Profile::SetMusicVolume(c.written);
        // The sound volume is read raw to show that the clamping happens on writing, not on
        // reading. The fallback of -1 matches no expected value, so a missing key fails too.
        EXPECT_EQ(Prefs::GetFloat("SoundVolume", -1), c.stored) << c.written;
        EXPECT_EQ(Profile::MusicVolume(), c.stored) << c.written;
    }
}

TEST(Profile, StoredSettingsOutsideTheirRangeReadAsTheDefault) {
    test::TempDataDir dir;
    // The log is silenced for the whole process, not just for this test, so it is switched back on
    // after the loop. The checks inside are EXPECTs, which do not return early and skip that.
    Log::SetQuiet(true);
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* key;
        float stored;
        // A plain pointer to the static getter lets a row pair a key with the function that reads
        // it.
        float (*read)();
        float expected;
    };
    const Case cases[] = {
        {"LatencySetting", inf, Profile::Latency, 0.0f},  // 1e308 on disk reads as infinity
        {"LatencySetting", -inf, Profile::Latency, 0.0f},
        {"LatencySetting", 100, Profile::Latency, 0.0f},
        {"LatencySetting", -100, Profile::Latency, 0.0f},
        {"LatencySetting", 5, Profile::Latency, 0.0f},
        {"LatencySetting", 0.26f, Profile::Latency, 0.26f},
        {"LatencySetting", -0.1f, Profile::Latency, -0.1f},
        {"VibrationSetting", 1e9f, Profile::Vibration, 10.0f},
        {"VibrationSetting", -5, Profile::Vibration, 0.0f},  // still off
        {"VibrationSetting", 40, Profile::Vibration, 40.0f},
        {"sensitive", inf, Profile::Sensitive, 1.6f},
        {"sensitive", -3, Profile::Sensitive, 1.6f},
        {"sensitive", 2.5f, Profile::Sensitive, 2.5f},
        {"MusicVolume", inf, Profile::MusicVolume, 1.0f},
    };
    for (const Case& c : cases) {
        // Written past the setters, as damaged data would be. A bad value is replaced by the
        // default rather than pulled to the nearest limit: a latency of 100 reads as 0 and a
        // vibration of 1e9 as 10. A negative vibration is the exception and reads as 0.
        Prefs::SetFloat(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expected) << c.key << " " << c.stored;
    }
    Log::SetQuiet(false);
}

TEST(Profile, BalanceEventsFireAfterEveryWriteWithTheValueStored) {
    test::TempDataDir dir;
    std::vector<int> seenPoints, seenGifts;
    // The callback reads the balance back instead of receiving it, so the new value must be stored
    // before the event fires. The returned subscriptions are held in locals to last through the
    // writes below.
    auto a = Profile::onUpdatePoint.Subscribe([&] { seenPoints.push_back(Profile::TotalPoint()); });
    auto b = Profile::onUpdateGiftPoint.Subscribe([&] { seenGifts.push_back(Profile::GiftPoint()); });

    Profile::SetTotalPoint(5);
    Profile::SetTotalPoint(5);  // equal value still notifies
    Profile::SetGiftPoint(0);
    Profile::SetTotalPoint(Profile::TotalPoint() + 1);
    // Three writes give three entries: 5, the repeated 5, then 5 + 1 = 6.
    EXPECT_EQ(seenPoints, (std::vector<int>{5, 5, 6}));
    EXPECT_EQ(seenGifts, (std::vector<int>{0}));

    Profile::SetFavorite("s", true);  // other values do not notify
    EXPECT_EQ(seenPoints.size(), 3u);
}

// Rewards and prices come from outside: the balance stays within 0..INT_MAX instead of wrapping around.
TEST(Profile, CoinArithmeticNeverOverflows) {
    test::TempDataDir dir;
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        int balance, delta, expected;
    };
    // The cases meet the upper limit from both sides: kMax - 5 plus 5 lands exactly on it, while 8
    // plus kMax would wrap in int. Downwards, 100 - 250 stops at 0, and the smallest int is
    // included because it cannot be negated in int.
    for (const Case& c :
         {Case{8, kMax, kMax}, Case{kMax, 1, kMax}, Case{kMax - 5, 5, kMax}, Case{30, 250, 280},
          Case{250, -250, 0}, Case{100, -250, 0}, Case{0, std::numeric_limits<int>::min(), 0}}) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.delta));
        Profile::SetTotalPoint(c.balance);
        Profile::AddTotalPoint(c.delta);
        EXPECT_EQ(Profile::TotalPoint(), c.expected);
    }
}

TEST(Profile, ValuesSurviveReopeningTheStore) {
    test::TempDataDir dir;
    Profile::SetTotalPoint(250);
    Profile::SetSensitive(2.25f);
    Profile::SetLatency(-0.1f);
    Profile::SetIsSound(false);
    Profile::SetStarMode("song", Mode::Medium, 3);
    Profile::SetSongUnlocked("song", "Hard", true);
    // Nothing reopens the store explicitly; the first read after this does. The floats are then
    // compared exactly, so saving must not round them.
    Prefs::Close();

    EXPECT_EQ(Profile::TotalPoint(), 250);
    EXPECT_EQ(Profile::Sensitive(), 2.25f);
    EXPECT_EQ(Profile::Latency(), -0.1f);
    EXPECT_FALSE(Profile::IsSound());
    EXPECT_EQ(Profile::GetStarMode("song", Mode::Medium), 3);
    // Unlocked above by the string "Hard" and read here by the enum value: both overloads must
    // build the same key.
    EXPECT_TRUE(Profile::GetSongUnlocked("song", Mode::Hard));
}

TEST(Profile, EachAudioOutputKeepsItsOwnLatency) {
    test::TempDataDir dir;
    Profile::UseAudioOutput("Speakers");
    // Set after an output is chosen, a latency is kept for that output as well as being the one in
    // use.
    Profile::SetLatency(0.04f);
    // Headphones never calibrated: the latency in use stays until one is set for them.
    EXPECT_FALSE(Profile::UseAudioOutput("Headphones"));
    EXPECT_EQ(Profile::Latency(), 0.04f);
    Profile::SetLatency(0.2f);
    // True means that a remembered latency was taken over: 0.04 replaces the 0.2 just set for the
    // headphones.
    EXPECT_TRUE(Profile::UseAudioOutput("Speakers"));
    EXPECT_EQ(Profile::Latency(), 0.04f);
    Prefs::Close();  // remembered across runs, in the stored unit
    EXPECT_TRUE(Profile::UseAudioOutput("Headphones"));
    EXPECT_EQ(Profile::Latency(), 0.2f);
    EXPECT_EQ(Prefs::GetFloat("LatencySetting"), 0.2f);
    EXPECT_FALSE(Profile::UseAudioOutput("Headphones")) << "the same output changes nothing";
    // A damaged remembered value falls back like the setting itself.
    Prefs::SetFloat("LatencySetting@Speakers", 100);
    // The remembered 100 is out of range, so it is ignored and the headphones' 0.2 stays in use.
    Profile::UseAudioOutput("Speakers");
    EXPECT_EQ(Profile::Latency(), 0.2f);
    Profile::UseAudioOutput("null");
}

TEST(Profile, DeleteAllBringsBackTheDefaultsAndRefreshesTheBalances) {
    test::TempDataDir dir;
    Profile::SetTotalPoint(40);
    Profile::SetGiftPoint(7);
    Profile::SetIsSound(false);
    Profile::SetAudioVersion("song", 2);
    int notified = 0;
    // The comparison adds 1 only if the balance already reads 0 when the event fires. Notifying
    // before the values are cleared would leave the total below 2.
    auto a = Profile::onUpdatePoint.Subscribe([&] { notified += Profile::TotalPoint() == 0; });
    auto b = Profile::onUpdateGiftPoint.Subscribe([&] { notified += Profile::GiftPoint() == 0; });

    Profile::DeleteAll();
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(Profile::TotalPoint(), 0);
    EXPECT_TRUE(Profile::IsSound());
    EXPECT_EQ(Profile::GetAudioVersion("song"), -1);
}

TEST(Mode, NamesAreTheValueNames) {
    EXPECT_EQ(ModeName(Mode::Normal), "Normal");
    EXPECT_EQ(ModeName(Mode::Medium), "Medium");
    EXPECT_EQ(ModeName(Mode::Hard), "Hard");
    EXPECT_EQ(ModeName(Mode::Endless), "Endless");
    EXPECT_EQ(ModeName(Mode::Tutorial), "Tutorial");
    // A value without a name gives its number as text, so it still yields a usable string.
    EXPECT_EQ(ModeName(static_cast<Mode>(9)), "9");
    EXPECT_EQ(ModeFromName("Endless"), Mode::Endless);
    // The lookup is case-sensitive, and an unknown name gives no value instead of falling back to
    // a mode.
    EXPECT_EQ(ModeFromName("hard"), std::nullopt);
}

}  // namespace
}  // namespace bf
