// The song list in the real game scene: preview states and their resume rules, the favourites filter and
// the indexes its rows report, the remembered song, and the free badge.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "catalogue/IconCache.h"
#include "foundation/Storage.h"
#include "menus/ItemData.h"
#include "menus/ModeUI.h"
#include "menus/RowUISong.h"
#include "menus/SelectMode.h"
#include "menus/SongScrollView.h"
#include "platform/core/Interruption.h"
#include "platform/render/Bitmap.h"
#include "platform/render/PngWriter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "screens/ObjectRotation.h"
#include "tests/match/GameFixture.h"
#include "tests/support/TestHttpServer.h"

namespace bf::test {
namespace {

std::string TestAudio(const std::string& name) {
    std::ifstream in(std::string(BF_TEST_BINARY_DIR) + "/test-audio/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A catalogue song whose audio is already cached under its version, so a preview needs no download.
Song CachedSong(const std::string& key) {
    Song song{key, key, "Artist " + key};
    song.versionSound = 1;
    song.sound = "http://127.0.0.1:1/" + key + ".mp3";  // refused at once, should anything ask
    Storage::Write(TestAudio("tone.mp3"), key + ".mp3");
    Profile::SetAudioVersion(key, 1);
    return song;
}

class SongListTest : public GameFixture {
  protected:
    ListSongLoader& List() const { return *UI::I().listSongLoader; }
    SongScrollView& View() const { return *List().scrollView; }
    ItemData& Item(int position) const { return *List().m_data[static_cast<std::size_t>(position)]; }
    RowUISong& Row(int index) const {
        RowUISong* row = View().RowFor(index);
        EXPECT_NE(row, nullptr) << "row " << index << " is not on screen";
        return *row;
    }
    // A press on a toggle's centre, as on a button.
    void Press(Toggle* toggle) {
        ASSERT_NE(toggle, nullptr);
        ScriptedInput::Tap(toggle->GetComponent<RectTransform>()->ScreenCenter());
        Step(3);
    }
    static bool Shown(const Component* c) { return c && c->GetGameObject().ActiveInHierarchy(); }
    static bool Shown(const GameObject* o) { return o && o->ActiveInHierarchy(); }
    bool WaitPlaying(int position) {
        return StepUntil([&] { return Item(position).IsPlay; }, 600);
    }
    const ClipPtr& MusicClip() const { return SoundMusic::I().m_audioSource.Clip(); }
};

TEST_F(SongListTest, PreviewsGoFromLoadingToPlayingAndResumeOnlyTheirOwnPausedClip) {
    catalogue.songs = {CachedSong("a"), CachedSong("b"), CachedSong("c")};
    Start();  // the remembered song (row 0 at first) previews at once
    ASSERT_TRUE(WaitPlaying(0));
    EXPECT_FALSE(Item(0).IsLoading);
    EXPECT_TRUE(Shown(Row(0).m_btnPauseMusic));
    EXPECT_TRUE(Row(0).m_iconRotation->Enabled());
    EXPECT_TRUE(SoundMusic::I().m_audioSource.IsPlaying());
    EXPECT_TRUE(SoundMusic::I().m_audioSource.Loop());
    const ClipPtr clipA = MusicClip();

    Step(30);
    Tap(Row(0).m_btnPauseMusic);
    EXPECT_FALSE(Item(0).IsPlay);
    EXPECT_TRUE(Shown(Row(0).m_btnPlayMusic));
    EXPECT_FALSE(Row(0).m_iconRotation->Enabled());
    const double pausedAt = SoundMusic::I().m_audioSource.Time();
    EXPECT_GT(pausedAt, 0.3);

    // The same song again: the paused clip carries on from where it stopped.
    Tap(Row(0).m_btnPlayMusic);
    ASSERT_TRUE(WaitPlaying(0));
    EXPECT_EQ(MusicClip(), clipA);
    EXPECT_GE(SoundMusic::I().m_audioSource.Time(), pausedAt);
    EXPECT_LT(SoundMusic::I().m_audioSource.Time(), pausedAt + 0.5);

    // Paused, then another song: its own clip from the start, never the paused one.
    Tap(Row(0).m_btnPauseMusic);
    Tap(Row(1).m_btnPlayMusic);
    ASSERT_TRUE(WaitPlaying(1));
    EXPECT_NE(MusicClip(), clipA);
    EXPECT_LT(SoundMusic::I().m_audioSource.Time(), 0.5);
    EXPECT_FALSE(SoundMusic::I().Pause());
    EXPECT_FALSE(Item(0).IsPlay);
    EXPECT_EQ(Profile::CurrentIndexSong(), 1);

    // A request shows the loading ring until its clip is there; overtaken by another, only the last plays.
    List().OnPlayMusicClicked(2);
    EXPECT_TRUE(Item(2).IsLoading);
    EXPECT_TRUE(Shown(Row(2).m_btnIconLoading));
    EXPECT_FALSE(Shown(Row(2).m_btnPlayMusic));
    EXPECT_FALSE(Shown(Row(2).m_btnPauseMusic));
    Tap(Row(0).m_btnPlayMusic);
    ASSERT_TRUE(WaitPlaying(0));
    Step(30);
    EXPECT_FALSE(Item(2).IsPlay);
    EXPECT_FALSE(Item(2).IsLoading);
    EXPECT_EQ(Profile::CurrentIndexSong(), 0);
}

// Losing the window pauses the preview at once (a change of sound output does not), and one still on its way
// does not start while the window is away; either way the row offers play, and a press brings the song back.
TEST_F(SongListTest, APreviewStopsWhileTheWindowIsAway) {
    catalogue.songs = {CachedSong("a"), CachedSong("b")};
    Start();
    ASSERT_TRUE(WaitPlaying(0));
    Step(30);
    Interruption::Begin(Interruption::Cause::AudioOutput);
    EXPECT_TRUE(SoundMusic::I().m_audioSource.IsPlaying()) << "another output plays it on";
    Interruption::Begin(Interruption::Cause::FocusLost);
    EXPECT_FALSE(SoundMusic::I().m_audioSource.IsPlaying());
    EXPECT_FALSE(Item(0).IsPlay);
    const double pausedAt = SoundMusic::I().m_audioSource.Time();
    Step(30);
    Interruption::End();
    Step(30);
    EXPECT_FALSE(SoundMusic::I().m_audioSource.IsPlaying()) << "back, the player chooses";
    EXPECT_TRUE(Shown(Row(0).m_btnPlayMusic));
    Tap(Row(0).m_btnPlayMusic);
    ASSERT_TRUE(WaitPlaying(0));
    EXPECT_NEAR(SoundMusic::I().m_audioSource.Time(), pausedAt, 0.5);

    Tap(Row(0).m_btnPauseMusic);
    List().OnPlayMusicClicked(1);
    Interruption::Begin(Interruption::Cause::Minimised);
    ASSERT_TRUE(StepUntil([&] { return !Item(1).IsLoading; }, 600));
    EXPECT_FALSE(Item(1).IsPlay);
    EXPECT_FALSE(SoundMusic::I().m_audioSource.IsPlaying());
    Interruption::End();
    Tap(Row(1).m_btnPlayMusic);
    EXPECT_TRUE(WaitPlaying(1));
}

// The offline mark follows the cache: a song cached at its version or built in carries it, one cached at
// an older version or never fetched does not.
TEST_F(SongListTest, RowsMarkTheSongsThatPlayWithoutTheNetwork) {
    Song outdated = CachedSong("b");
    outdated.versionSound = 2;
    Song fetched{"c", "c", "Artist c"};
    fetched.sound = "http://127.0.0.1:1/c.mp3";
    Song bundled{"d", "d", "Artist d"};
    bundled.sound = "http://127.0.0.1:1/d.mp3";
    bundled.m_bundledFolder = ::testing::TempDir() + "bf-bundled-" + std::to_string(::getpid());
    std::filesystem::create_directories(bundled.m_bundledFolder);
    std::ofstream(bundled.m_bundledFolder + "/d.mp3", std::ios::binary) << TestAudio("tone.mp3");
    catalogue.songs = {CachedSong("a"), outdated, fetched, bundled};
    Start();
    const bool expected[] = {true, false, false, true};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Shown(Row(i).m_offlineMark), expected[i]) << "row " << i;
    std::filesystem::remove_all(bundled.m_bundledFolder);
}

TEST_F(SongListTest, APreviewArrivingOnceAMatchHasStartedLeavesTheMatchItsMusic) {
    catalogue.songs = {CachedSong("a")};
    Start();
    Load(Mode::Normal, EvenChart(3));
    ASSERT_TRUE(game->IsInGame());
    PressPrompt();
    const ClipPtr matchClip = MusicClip();
    ASSERT_NE(matchClip, nullptr);
    List().AudioLoader(SilentClip(1));  // as the import of the preview asked for before would report
    Step(60);
    EXPECT_EQ(MusicClip(), matchClip);
    EXPECT_FALSE(Item(0).IsLoading);
}

TEST_F(SongListTest, APreviewThatCannotBeDownloadedLeavesTheRowIdleAndStoresNothing) {
    Song missing{"Missing", "missing", "Nobody"};
    missing.sound = "http://127.0.0.1:1/missing.mp3";
    catalogue.songs = {missing};
    Start();
    ASSERT_TRUE(StepUntil([&] { return !Item(0).IsLoading; }, 600));
    EXPECT_FALSE(Item(0).IsPlay);
    EXPECT_TRUE(Shown(Row(0).m_btnPlayMusic));
    EXPECT_FALSE(Storage::IsExistFile("missing.mp3"));
    EXPECT_EQ(Profile::GetAudioVersion("missing"), -1);
}

TEST_F(SongListTest, TheFavouritesFilterShowsOnlyFavouritesAndItsRowsOpenTheirOwnSong) {
    catalogue.songs = {Song{"A", "a", "x"}, Song{"B", "b", "x"}, Song{"C", "c", "x"}};
    Start();
    Toggle& favorites = *List().m_favoriteToggle;
    Toggle& all = *List().m_allSongsToggle;

    // No favourites yet: an empty list whose handlers do nothing.
    Press(&favorites);
    EXPECT_EQ(View().DataCount(), 0);
    EXPECT_FALSE(all.IsOn()) << "the two filters work as tabs";
    List().PlayClicked(0);
    Step(20);
    EXPECT_FALSE(UI::I().selectMode->IsShown());

    Press(&all);
    ASSERT_EQ(View().DataCount(), 3);
    Tap(reinterpret_cast<Button*>(Row(2).m_favorite));
    EXPECT_TRUE(Profile::GetFavorite("c"));
    Press(&favorites);
    ASSERT_EQ(View().DataCount(), 1);
    EXPECT_EQ(Row(0).m_name->GetText(), "C");

    Tap(Row(0).m_btnPlay);
    Step(20);
    EXPECT_TRUE(UI::I().selectMode->IsShown());
    EXPECT_EQ(game->m_currentSong.key, "c");
    EXPECT_EQ(List().m_cacheIndexSong, 2) << "the catalogue position, not the row";

    // Un-marked under the filter, the row stays until the filter is applied again.
    UI::I().selectMode->Hide();
    Step(20);
    Tap(reinterpret_cast<Button*>(Row(0).m_favorite));
    EXPECT_FALSE(Profile::GetFavorite("c"));
    EXPECT_EQ(View().DataCount(), 1);
}

// Whatever is pressed, and however often, exactly one tab is lit and the list is the lit tab's.
TEST_F(SongListTest, TheLitFilterTabAndTheListShownAlwaysAgree) {
    catalogue.songs = {Song{"A", "a", "x"}, Song{"B", "b", "x"}, Song{"C", "c", "x"}};
    Profile::SetFavorite("b", true);
    Start();
    Toggle* favorites = List().m_favoriteToggle;
    Toggle* all = List().m_allSongsToggle;
    const struct {
        Toggle* press;
        bool favouritesLit;
    } presses[] = {{favorites, true}, {favorites, true}, {all, false},
                   {all, false},      {favorites, true}, {all, false}};
    int n = 0;
    for (const auto& p : presses) {
        Press(p.press);
        SCOPED_TRACE("press " + std::to_string(++n));
        EXPECT_EQ(favorites->IsOn(), p.favouritesLit);
        EXPECT_EQ(all->IsOn(), !p.favouritesLit);
        EXPECT_EQ(View().DataCount(), p.favouritesLit ? 1 : 3);
    }
}

TEST_F(SongListTest, ARememberedSongBeyondTheCatalogueFallsBackToTheFirstRow) {
    catalogue.songs = {CachedSong("a"), CachedSong("b")};
    Profile::SetCurrentIndexSong(5);  // the catalogue shrank since
    Start();
    EXPECT_EQ(List().m_cacheIndexSong, 0);
    EXPECT_EQ(View().GetContext().SelectedIndex, 0);
    ASSERT_TRUE(WaitPlaying(0));
    EXPECT_EQ(Profile::CurrentIndexSong(), 0);
}

TEST_F(SongListTest, TheFreeBadgeMarksFreeSongsInTheFirstFourRowsOnly) {
    Song priced{"Priced", "priced", "x"};
    priced.normalMode = {false, 50};
    Song adsOnly{"AdsOnly", "ads", "x"};
    adsOnly.normalMode = {true, 0};
    Song unlocked = adsOnly;
    unlocked.key = "unlocked";
    Profile::SetSongUnlocked("unlocked", Mode::Endless, true);
    const Song free{"Free", "free", "x"};
    catalogue.songs = {free, priced, adsOnly, unlocked, free, free};
    Start();
    struct Case {
        int row;
        bool badge;
        bool tinted;
    } cases[] = {{0, true, true}, {1, false, false}, {2, false, false},
                 {3, true, true}, {4, false, true},  {5, false, true}};
    for (const Case& c : cases) {
        RowUISong& row = Row(c.row);
        EXPECT_EQ(Shown(row.m_freeIcon), c.badge) << "row " << c.row;
        const Color tint = row.m_btnPlay->GetComponent<Image>()->GetColor();
        EXPECT_EQ(tint == row.m_freeColor, c.tinted) << "row " << c.row;
    }
}

// Icons come and go with the rows on screen: wherever the list is, the rows shown get their own icons, no row
// ever shows another song's, and what is held stays within its budget.
TEST_F(SongListTest, RowsShowTheirOwnIconsWhereverTheListIsAndTheHeldOnesStayWithinBudget) {
    IconCache::Reset();
    TestHttpServer server;
    std::string icon;
    {
        const std::string path = ::testing::TempDir() + "bf-row-icon.png";
        ASSERT_TRUE(PngWriter::Save(Bitmap(256, 256, {1, 2, 3, 255}), path));
        std::ifstream in(path, std::ios::binary);
        icon.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    constexpr int kSongs = 120;
    for (int i = 0; i < kSongs; ++i) {
        const std::string key = "s" + std::to_string(i);
        server.Route("/" + key + ".png", TestHttpServer::Ok(icon));
        // No audio address: the preview fails at once and asks nothing of the network.
        Song song{"Song " + key, key, "A"};
        song.icon = server.Url("/" + key + ".png");
        catalogue.songs.push_back(song);
    }
    Start();
    const auto placeholder = Row(0).m_icon->GetSprite().texture;
    const auto shownRight = [&] {
        bool all = true;
        const auto [first, end] = View().List().ShownItems();
        for (int i = first; i < end; ++i) {
            const RowUISong* row = View().RowFor(i);
            if (!row) continue;
            const auto& shown = row->m_icon->GetSprite().texture;
            const auto& own = View().Item(i)->Song.Icon().texture;
            EXPECT_TRUE(shown == placeholder || shown == own) << "row of item " << i << " shows another icon";
            all = all && own && shown == own;
        }
        EXPECT_LE(IconCache::HeldBytes(), IconCache::kHeldBytes);
        return all;
    };
    const auto settle = [&] {
        return TestHttpServer::PollUntil([&] {
            Step();
            return shownRight();
        });
    };
    ASSERT_TRUE(settle()) << "the first rows";
    for (const int target : {kSongs - 1, kSongs / 2, 0}) {
        View().JumpTo(target, Alignment::Middle);
        ASSERT_TRUE(settle()) << "around item " << target;
    }
    int holding = 0;
    for (const Song& song : catalogue.songs) holding += song.Icon() ? 1 : 0;
    EXPECT_LE(holding, static_cast<int>(IconCache::kHeldBytes / IconCache::kIconBytes))
        << "those dropped let their pictures go";
    IconCache::Reset();
}

}  // namespace
}  // namespace bf::test
