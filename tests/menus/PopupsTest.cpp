// The rating prompt and the song information in the real game scene: when the prompt comes and that an answer
// ends it for good; which links show and which open.
#include "menus/RateUs.h"
#include "menus/SelectMode.h"
#include "menus/SongInformation.h"
#include "platform/services/Browser.h"
#include "platform/ui/Text.h"
#include "tests/match/GameFixture.h"

namespace bf::test {
namespace {

class PopupsTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        Browser::SetLaunchEnabled(false);
        Browser::ClearRequests();
    }
    void TearDown() override {
        Browser::SetLaunchEnabled(true);
        GameFixture::TearDown();
    }
    // The returns to the menu on which the prompt came up, out of `returns`.
    std::vector<int> PromptedOn(int returns, const std::function<void(RateUs&)>& answer,
                                const std::vector<int>& lost = {}) {
        std::vector<int> prompted;
        RateUs& rate = RateUs::I();
        for (int i = 1; i <= returns; ++i) {
            rate.ShowRateAfterFinish(std::ranges::find(lost, i) == lost.end());
            Step(20);
            if (!rate.IsShown()) continue;
            prompted.push_back(i);
            answer(rate);
            Step(20);
        }
        return prompted;
    }
};

TEST_F(PopupsTest, TheRatingPromptComesEverySecondReturnUntilAnswered) {
    Start();
    EXPECT_EQ(PromptedOn(6, [this](RateUs& r) { Tap(r.m_laterButton); }), (std::vector<int>{2, 4, 6}));
    // Later leaves the index at 0, which keeps the prompt coming; rating and declining both set it
    // to 1.
    EXPECT_EQ(Profile::RateUsIndex(), 0);
    EXPECT_TRUE(Browser::Requests().empty());

    // Six returns have gone by, so the seventh is silent and the eighth prompts, which this call
    // numbers 2.
    EXPECT_EQ(PromptedOn(2, [this](RateUs& r) { Tap(r.m_rateButton); }), (std::vector<int>{2}))
        << "the count goes on from the returns before";
    EXPECT_EQ(Profile::RateUsIndex(), 1);
    ASSERT_EQ(Browser::Requests().size(), 1u);
    EXPECT_EQ(Browser::Requests()[0].url, Browser::StoreLink(Files::ApplicationIdentifier()));
    EXPECT_TRUE(PromptedOn(4, [](RateUs&) {}).empty()) << "never again once rated";
}

TEST_F(PopupsTest, ADuePromptWaitsForAClearedMatchAndTheCountGoesOn) {
    Start();
    // Returns 2 and 3 follow lost matches: the prompt due at 2 comes at 4, the next due one at 6.
    EXPECT_EQ(PromptedOn(6, [this](RateUs& r) { Tap(r.m_laterButton); }, {2, 3}), (std::vector<int>{4, 6}));
    EXPECT_EQ(PromptedOn(4, [this](RateUs& r) { Tap(r.m_laterButton); }, {2, 3, 4}), (std::vector<int>{}))
        << "lost, lost, lost: nothing yet";
}

TEST_F(PopupsTest, DecliningEndsThePromptAlsoAfterARestart) {
    Start();
    EXPECT_EQ(PromptedOn(2, [this](RateUs& r) { Tap(r.m_noButton); }), (std::vector<int>{2}));
    EXPECT_EQ(Profile::RateUsIndex(), 1);
    RateUs::I().m_count = 0;  // a new start counts its returns afresh; the answer is in the profile
    // Four returns would bring two prompts if the stored answer were ignored.
    EXPECT_TRUE(PromptedOn(4, [](RateUs&) {}).empty());
    EXPECT_TRUE(Browser::Requests().empty());
}

TEST_F(PopupsTest, SongInformationShowsTheChosenSongsLinksAndOpensOnlyWebAddresses) {
    Start();
    Song song{"Neon Rain", "neon", "Kestrel"};
    song.youtube = "https://example.com/videos";
    // Not empty, so it is a link as far as the popup goes, but its scheme is not one the browser
    // may open.
    song.facebook = "javascript:alert(1)";
    song.soundCloud = "";
    song.twitter = "";
    game->m_currentSong = song;
    UI::I().selectMode->Show(song);
    Step(30);
    Tap(UI::I().selectMode->m_infoButton);
    Step(20);
    SongInformation& info = *UI::I().songInfo;
    ASSERT_TRUE(info.IsShown());
    EXPECT_EQ(info.m_songName->GetText(), "Neon Rain");
    EXPECT_EQ(info.m_author->GetText(), "Kestrel");
    EXPECT_TRUE(info.m_youtube->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(info.m_soundcloud->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(info.m_twitter->GetGameObject().ActiveInHierarchy());
    // The handlers are called directly, so the check is about the address and not about which
    // button can be pressed.
    info.YoutubeClicked();
    info.FacebookClicked();
    const auto requests = Browser::Requests();
    // A refused address is recorded too, so both clicks count and only `accepted` tells them
    // apart.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].accepted);
    EXPECT_FALSE(requests[1].accepted) << "a catalogue link is no way to run script";
}

}  // namespace
}  // namespace bf::test
