// Mode selection in the real game scene: which buttons each unlock term shows, buying (only after a load,
// once), a failed load, the advertisement gate, and the coins-for-a-video offer when coins are short.
#include "menus/IAPAds.h"
#include "menus/ModeUI.h"
#include "menus/SelectMode.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/UINotify.h"
#include "tests/match/GameFixture.h"

namespace bf::test {
namespace {

class SelectModeTest : public GameFixture {
  protected:
    SelectMode& Select() const { return *UI::I().selectMode; }
    ModeUI& Card(Mode mode) const { return *Select().CardFor(mode); }
    static bool Shown(const Component* c) { return c && c->GetGameObject().ActiveInHierarchy(); }
    static Rect ScreenRect(const Component* c) {
        return c->GetGameObject().GetComponent<RectTransform>()->ScreenRect();
    }
    // Opens the cards for `song`, as the song list's play button does.
    void Open(const Song& song) {
        game->m_currentSong = song;
        Select().Show(song);
        Step(30);
    }
    // Song `key` whose Hard mode has these terms; loads succeed unless `loadable` is false.
    Song HardSong(const std::string& key, bool isViewAds, int price, bool loadable = true) {
        Song song{key, key, "Artist"};
        song.hardMode = {isViewAds, price};
        if (loadable) loader->Provide(key, SilentClip(6), EvenChart(3));
        return song;
    }
    void ToMenu() {
        game->OnBackToMainMenu();
        Step(30);
    }
};

TEST_F(SelectModeTest, EachUnlockTermShowsItsButtons) {
    Start();
    struct Case {
        bool isViewAds;
        int price;
        bool unlocked;
        bool play, ads, buy;
        const char* priceText;
    } cases[] = {
        {false, 0, false, true, false, false, "0"},    // free
        {true, 0, false, false, true, false, "0"},     // a video each time
        {false, 50, false, false, false, true, "50"},  // coins
        {false, 1, false, false, false, true, "1"},    // the smallest price is still a price
        {true, 50, false, false, true, true, "50"},    // either
        {true, 50, true, true, false, false, "50"},    // bought before
        {false, -20, false, true, false, false, "0"},  // a negative price is no payment to the player
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string key = "song" + std::to_string(n++);
        Profile::SetSongUnlocked(key, Mode::Hard, c.unlocked);
        Open(HardSong(key, c.isViewAds, c.price));
        ModeUI& card = Card(Mode::Hard);
        SCOPED_TRACE(key);
        EXPECT_EQ(Shown(card.m_btnPlay), c.play);
        EXPECT_EQ(Shown(card.m_viewAds), c.ads);
        EXPECT_EQ(Shown(card.m_unlockBuyCoin), c.buy);
        if (!c.unlocked) {
            EXPECT_EQ(card.m_textPrice->GetText(), c.priceText);
        }
        // A video alone stands where PLAY would, at the card's edge; beside a price, clear of it.
        if (c.ads) {
            const Rect ads = ScreenRect(card.m_viewAds);
            const Rect action =
                ScreenRect(c.buy ? static_cast<Component*>(card.m_unlockBuyCoin) : card.m_btnPlay);
            if (c.buy) {
                EXPECT_LE(ads.x + ads.w, action.x);
            } else {
                EXPECT_FLOAT_EQ(ads.x + ads.w / 2, action.x + action.w / 2);
            }
        }
    }
}

TEST_F(SelectModeTest, StarsShowWhatWasEarned) {
    Start();
    Profile::SetStarMode("s", Mode::Medium, 3);
    Open(Song{"S", "s", "x"});
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Shown(Card(Mode::Medium).m_stars[i]));
        // Three stars in Medium must not leak into Normal, since stars are kept per mode.
        EXPECT_FALSE(Shown(Card(Mode::Normal).m_stars[i]));
    }
}

TEST_F(SelectModeTest, BuyingWithExactlyThePriceChargesOnceTheSongHasLoadedAndNeverAgain) {
    Start();
    // Exactly the price, the edge case: 150 coins must be enough for 150 and leave 0.
    Profile::SetTotalPoint(150);
    const Song song = HardSong("priced", false, 150);
    Open(song);
    Tap(Card(Mode::Hard).m_unlockBuyCoin);
    EXPECT_FALSE(Select().IsShown());
    ASSERT_TRUE(game->IsInGame());
    EXPECT_EQ(game->mode, Mode::Hard);
    EXPECT_EQ(Profile::TotalPoint(), 0);
    // The unlock is stored with the song's key and the mode, which is what the later visit relies
    // on.
    EXPECT_TRUE(Profile::GetSongUnlocked("priced", Mode::Hard));

    // The same load again (a replay) and the next visit cost nothing: the mode plays.
    game->StartLoadSong();
    Step(3);
    // A second charge would have to take the total below 0 or be refused, so an unchanged 0
    // together with the play button shows the mode is owned.
    EXPECT_EQ(Profile::TotalPoint(), 0);
    ToMenu();
    Open(song);
    EXPECT_TRUE(Shown(Card(Mode::Hard).m_btnPlay));
    EXPECT_FALSE(Shown(Card(Mode::Hard).m_unlockBuyCoin));
}

TEST_F(SelectModeTest, AFailedLoadCostsNothingAndBringsTheCardsBack) {
    Start();
    Profile::SetTotalPoint(500);
    Open(HardSong("broken", false, 100, false));
    Tap(Card(Mode::Hard).m_unlockBuyCoin);
    // Waits up to 600 frames, ten seconds at 60 per second, and stops as soon as the cards are
    // shown again.
    EXPECT_TRUE(StepUntil([&] { return Select().IsShown(); }, 600)) << "the cards come back";
    EXPECT_FALSE(game->IsInGame());
    // There were coins enough for the price of 100, so the full 500 shows that payment depends on
    // the load and not on the tap.
    EXPECT_EQ(Profile::TotalPoint(), 500);
    EXPECT_FALSE(Profile::GetSongUnlocked("broken", Mode::Hard));
}

TEST_F(SelectModeTest, ShortOfCoinsTheOfferOpensAndNothingLoads) {
    Start();
    Profile::SetTotalPoint(99);
    Open(HardSong("dear", false, 100));
    Tap(Card(Mode::Hard).m_unlockBuyCoin);
    Step(20);
    EXPECT_TRUE(Select().IsShown());
    EXPECT_FALSE(Select().IsLoadPending());
    EXPECT_TRUE(UI::I().iapAds->m_canvasGroup->BlocksRaycasts());
    EXPECT_EQ(UI::I().iapAds->m_notify->m_message->GetText(), "1 more coin needed for this mode");
    EXPECT_EQ(Profile::TotalPoint(), 99);
}

TEST_F(SelectModeTest, AnAdvertisementGatedModeAsksForAVideoEveryTime) {
    Start();
    const Song song = HardSong("gated", true, 0);
    // Two visits, because a gate that wrongly unlocked after the first video would show only on
    // the second.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        Open(song);
        ASSERT_TRUE(Shown(Card(Mode::Hard).m_viewAds));
        Tap(Card(Mode::Hard).m_viewAds);
        ASSERT_TRUE(AdsService::IsShowing());
        // At most 3600 frames, one minute, for the video to end by itself.
        ASSERT_TRUE(StepUntil([] { return !AdsService::IsShowing(); }, 60 * 60));
        Step(5);
        EXPECT_TRUE(game->IsInGame());
        // A watched video starts this one game and stores no unlock, so the next visit finds the
        // same button.
        EXPECT_FALSE(Profile::GetSongUnlocked("gated", Mode::Hard));
        ToMenu();
    }

    AdsService::SetMode(AdsMode::NotReady);
    Open(song);
    Tap(Card(Mode::Hard).m_viewAds);
    Step(10);
    EXPECT_FALSE(game->IsInGame());
    // With no video to show, the player stays on the cards and is told why, rather than getting
    // the mode for nothing.
    EXPECT_TRUE(Select().IsShown());
    EXPECT_EQ(Select().m_notify->m_message->GetText(), "Ads is not available");
    // The mode belongs to the service and not to this screen, so it is put back once the check is
    // done.
    AdsService::SetMode(AdsMode::Ready);
}

// A skipped video's notice rose from the screen's bottom edge, behind the advertisement banner there.
TEST_F(SelectModeTest, ASkippedVideosNoticeStaysClearOfTheBottomBanner) {
    Start();
    const Song song = HardSong("gated", true, 0);
    AdsService::SetMode(AdsMode::Skip);
    Open(song);
    Tap(Card(Mode::Hard).m_viewAds);
    ASSERT_TRUE(StepUntil([] { return !AdsService::IsShowing(); }, 60 * 60));
    UINotify& notify = *Select().m_notify;
    ASSERT_TRUE(notify.IsShowing());
    EXPECT_EQ(notify.m_message->GetText(), "Don't skip ads. Please try again");
    // The tallest bottom banner is 50 dp, 150 canvas units; the line must clear it all through its rise.
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_GE(notify.m_rect->CanvasRect().y, 150.0f);
        Step();
    }
    AdsService::SetMode(AdsMode::Ready);
}

}  // namespace
}  // namespace bf::test
