// The in-match HUD on a small hand-built layout: what a press on the prompt means for each TouchType, the
// reminder after the finger has been off for 0.7 s, the pop-up pools (a new Perfect text counts a combo of 1
// where a reused one does not), star scales after OnUpdateStar(0) and ResetStar, the counters' shared punch,
// the scrolling lines, pausing, and the banner and logo.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ObjectPooler.h"
#include "foundation/Profile.h"
#include "foundation/SoundMusic.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/core/Wiring.h"
#include "platform/render/Screen.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/GunMainGame.h"
#include "screens/MatchPause.h"
#include "screens/PopUpTexts.h"
#include "screens/ScoreText.h"
#include "screens/ScrollingLines.h"
#include "tests/platform/core/EngineFixture.h"
#include "tests/platform/store/TempDataDir.h"

namespace bf::test {
namespace {

// Builds a complete GunMainGame by hand and plays it through calls, events and counted frames.
// PrepareMatch puts the HUD in front of its prompt with a chosen TouchType, and StartPlaying goes
// on through the first press. Touch is the centre of the flow: it raises the event of the pending
// type, clears the type and switches the layout to play. The static events are recorded in
// m_heard, with the type that was pending at that moment beside them in m_typeSeen. The HUD can
// freeze the global clock, so TearDown removes it and checks that time runs again. Pop-up texts
// start at the height below and must return to it.
constexpr float kScoreY = 150;

// Makes a template whose copies start at kScoreY and carry a ScoreText already wired to its own
// Text, so a copy made later by the pool is as complete as the first one.
Template PopUpText(const char* name) {
    return {name, [](GameObject& go) {
                auto& rect = go.AddComponent<RectTransform>();
                rect.SetAnchoredPosition({0, kScoreY});
                auto& text = go.AddComponent<Text>();
                go.AddComponent<ScoreText>().m_text = &text;
            }};
}

class GunMainGameTest : public EngineFixture {
  protected:
    void SetUp() override {
        m_data = std::make_unique<TempDataDir>();
        // Set before the HUD is built, because the banner and logo tests expect positions derived
        // from this size: half of it is 540 by 960.
        Screen::SetSize(1080, 1920);
        EngineFixture::SetUp();
        GetEngine().AddHook(FramePhase::Tweens,
                            [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
        // Audio runs on unscaled time, so setting the time scale to 0 does not by itself stop a
        // song; the pause test depends on that difference.
        GetEngine().AddHook(FramePhase::Audio, [] { AudioSystem::Update(Time::UnscaledDeltaTime()); });
        Build();
        Step();  // the HUD starts, hidden
        PrepareMatch(TouchToStartType::None);
        // Subscribed after the first PrepareMatch, so the recorders start with an empty list. They
        // capture this fixture and are therefore cleared first in TearDown.
        m_subscriptions.push_back(GunMainGame::onTouchFromBegining.Subscribe([this] { Heard("begin"); }));
        m_subscriptions.push_back(GunMainGame::onTouchFromTime.Subscribe([this] { Heard("time"); }));
        m_subscriptions.push_back(GunMainGame::onTouchFromPause.Subscribe([this] { Heard("pause"); }));
        m_subscriptions.push_back(GunMainGame::onTutorial.Subscribe([this] { Heard("tutorial"); }));
        m_subscriptions.push_back(GunMainGame::onEnd.Subscribe([this] { Heard("end"); }));
    }
    void TearDown() override {
        m_subscriptions.clear();
        // The HUD gone, frozen or not, the clock runs again for whatever the engine shows next.
        Destroy(hud->GetGameObject());
        Step();
        // The time scale is global and would carry over into the next test, so a HUD destroyed
        // while paused has to restore it.
        EXPECT_EQ(Time::TimeScale(), 1.0f) << "the HUD left the clock frozen";
        EngineFixture::TearDown();
        AudioSystem::Shutdown();
        m_data.reset();
    }

    RectTransform& Rect(const char* name, RectTransform& parent) {
        return RectTransform::Create(name, parent);
    }
    GameObject& Object(const char* name, RectTransform& parent) { return Rect(name, parent).GetGameObject(); }
    Button* MakeButton(const char* name, RectTransform& parent) {
        return &Object(name, parent).AddComponent<Button>();
    }

    void Build() {
        RectTransform& screen = RectTransform::Create(Main(), "MainGame");
        hud = &screen.GetGameObject().AddComponent<GunMainGame>();
        RectTransform& content = Rect("Content", screen);
        hud->m_content = &content.GetGameObject();
        hud->m_pause = &screen.GetGameObject().AddComponent<MatchPause>();
        hud->m_pause->m_panel = &Object("Pause", screen);
        // The continue and end buttons hang under the screen beside the pause panel, not under the
        // content.
        hud->m_continueButton = MakeButton("Continue", screen);
        hud->m_endButton = MakeButton("End", screen);
        hud->m_slider = &Object("Slider", content).AddComponent<Slider>();
        hud->m_starArea = &Object("Stars", content);
        hud->m_bestScoreArea = &Object("Best", content);
        hud->m_totalPointContent = &Object("MatchPoints", content);
        for (int i = 0; i < 3; ++i) hud->m_listStar.push_back(&Object("Star", content));
        for (int i = 0; i < 3; ++i) hud->m_listHealth.push_back(&Object("Heart", content));
        RectTransform& flash = Rect("Flash", content);
        hud->m_bgBeatMiss = &flash.GetGameObject().AddComponent<CanvasGroup>();
        hud->m_speedUp = &Rect("SpeedUp", content);
        hud->m_speedUp->SetSizeDelta({1000, 200});
        hud->m_speedUp->SetAnchoredPosition({0, 300});
        hud->m_logo = &Rect("Logo", content);
        hud->m_logo->SetAnchoredPosition({0, 450});
        hud->m_pointTotalText = &Object("Total", content).AddComponent<Text>();
        hud->m_pointInMatchText = &Object("Points", content).AddComponent<Text>();
        hud->m_bestScoreText = &Object("BestText", content).AddComponent<Text>();
        hud->m_timeline = &Object("Timeline", content).AddComponent<Text>();
        hud->m_pauseButton = MakeButton("PauseButton", content);
        hud->m_settingButton = MakeButton("Settings", content);
        hud->m_gunShopButton = MakeButton("GunShop", content);
        hud->m_tileShopButton = MakeButton("TileShop", content);
        RectTransform& prompt = Rect("Prompt", content);
        hud->m_contentTouchToStart = &prompt.GetGameObject();
        hud->m_touchButton = MakeButton("TouchButton", prompt);
        hud->m_gunIcon = &Object("GunIcon", prompt).AddComponent<Image>();
        hud->m_gunBorder = &Object("GunBorder", prompt).AddComponent<Image>();
        hud->m_gunLine = &Object("GunLine", prompt);
        hud->m_handIcon = &Rect("Hand", prompt);
        RectTransform& lines = Rect("Lines", content);
        hud->m_lines = &screen.GetGameObject().AddComponent<ScrollingLines>();
        hud->m_lines->m_holder = &lines;
        // From top to bottom, 400 apart. The last one, at -200, is the marker that tells the
        // others when to wrap.
        for (float y : {1000.0f, 600.0f, 200.0f, -200.0f}) {
            RectTransform& line = Rect("Line", lines);
            line.SetAnchoredPosition({0, y});
            hud->m_lines->m_lines.push_back(&line);
        }
        hud->m_popUps = &screen.GetGameObject().AddComponent<PopUpTexts>();
        hud->m_popUps->m_parent = &Rect("PopUps", content);
        hud->m_popUps->m_pool =
            &RectTransform::Create(Main(), "Pool").GetGameObject().AddComponent<ObjectPooler>();
        hud->m_popUps->m_perfect = PopUpText("Perfect");
        hud->m_popUps->m_great = PopUpText("Great");
        hud->m_popUps->m_miss = PopUpText("Miss");
    }

    // The state before a match: pre-start layout, prompt up with the hint.
    void PrepareMatch(TouchToStartType type) {
        // Zeroes the star scales first, since ResetAll is not relied on for that: ResetStar leaves
        // a scale as it was.
        hud->OnUpdateStar(0);
        hud->ResetAll();
        hud->SetTouchType(type);
        hud->Show();
    }
    // A match in play: started from its prompt.
    void StartPlaying() {
        PrepareMatch(TouchToStartType::FromBegining);
        hud->Touch();
        // Drops the "begin" raised by the press above, so a test sees only what happens during
        // play. The recorded types stay.
        m_heard.clear();
    }

    // Reads the pending type while the event is still being raised, which shows whether Touch
    // clears it before or after telling the subscribers.
    void Heard(const std::string& what) {
        m_heard.push_back(what);
        m_typeSeen.push_back(hud->TouchType());
    }
    static bool Shown(const GameObject* object) { return object->ActiveInHierarchy(); }
    static bool Shown(const Component* component) { return Shown(&component->GetGameObject()); }
    static std::string Words(RectTransform* rect) { return rect->GetComponent<ScoreText>()->Words(); }

    GunMainGame* hud = nullptr;
    std::vector<std::string> m_heard;
    std::vector<TouchToStartType> m_typeSeen;

  private:
    std::unique_ptr<TempDataDir> m_data;
    std::vector<Subscription> m_subscriptions;
};

TEST_F(GunMainGameTest, APressOnThePromptDoesWhatItsTouchTypeSays) {
    using T = TouchToStartType;
    struct Case {
        T type;
        std::vector<std::string> raised;
        bool switchesToPlay;
    };
    // The two types without an event differ: None leaves the prompt up and changes nothing, while
    // FromRemind raises nothing but still switches to play.
    for (const Case& c : {Case{T::None, {}, false}, Case{T::FromBegining, {"begin"}, true},
                          Case{T::FromTime, {"time"}, true}, Case{T::FromPause, {"pause"}, true},
                          Case{T::FromRemind, {}, true}, Case{T::Tutorial, {"tutorial"}, true}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        PrepareMatch(c.type);
        m_heard.clear();
        m_typeSeen.clear();
        hud->Touch();
        EXPECT_EQ(m_heard, c.raised);
        // Subscribers may ask the HUD why they were called, so the type must be cleared only after
        // the event.
        for (T seen : m_typeSeen) EXPECT_EQ(seen, c.type) << "subscribers see the pending type";
        EXPECT_EQ(hud->TouchType(), T::None);
        EXPECT_EQ(hud->IsTouchToStart(), c.switchesToPlay);
        EXPECT_EQ(Shown(hud->m_contentTouchToStart), !c.switchesToPlay);
        EXPECT_EQ(Shown(hud->m_totalPointContent), c.switchesToPlay);
        for (const Button* button : {hud->m_settingButton, hud->m_gunShopButton, hud->m_tileShopButton})
            EXPECT_EQ(Shown(button), !c.switchesToPlay);
        EXPECT_TRUE(Shown(hud->m_pauseButton)) << "pausing is possible before and during play";
    }
}

TEST_F(GunMainGameTest, AFingerOffForPointSevenSecondsBringsOneReminder) {
    StartPlaying();
    // True means the finger has been lifted and starts the wait; false means it is back and
    // cancels it.
    hud->RemindTouch(true);
    Step(30);
    hud->RemindTouch(false);  // back down within 0.7 s: no reminder
    Step(60);
    EXPECT_EQ(hud->TouchType(), TouchToStartType::None);
    EXPECT_FALSE(Shown(hud->m_contentTouchToStart));

    hud->RemindTouch(true);
    // 40 frames are 0.67 s and 44 are 0.73 s, on both sides of the 42 that make 0.7 s.
    Step(40);
    EXPECT_EQ(hud->TouchType(), TouchToStartType::None);
    Step(4);
    EXPECT_EQ(hud->TouchType(), TouchToStartType::FromRemind);
    EXPECT_TRUE(Shown(hud->m_contentTouchToStart));
    EXPECT_FALSE(Shown(hud->m_gunBorder)) << "the reminder comes without the gun hint";
    EXPECT_FALSE(Shown(hud->m_gunLine));

    // Dismissed without an event; it stays away until the finger is lifted again.
    hud->Touch();
    EXPECT_TRUE(m_heard.empty());
    // Two seconds would hold more than two further waits, so a reminder that rearmed itself would
    // be back by now.
    Step(120);
    EXPECT_EQ(hud->TouchType(), TouchToStartType::None);
    EXPECT_FALSE(Shown(hud->m_contentTouchToStart));
}

TEST_F(GunMainGameTest, AReminderNeverReplacesAPromptThatIsStillWaiting) {
    // A lift on the drag area before the first press (or after a revive) must not turn the start into a
    // reminder, whose press would start nothing.
    for (TouchToStartType waiting : {TouchToStartType::FromBegining, TouchToStartType::FromTime}) {
        PrepareMatch(waiting);
        hud->RemindTouch(true);
        Step(60);
        EXPECT_EQ(hud->TouchType(), waiting);
        // The gun hint is part of the start prompt and is left out of a reminder, so its presence
        // shows that the original prompt was kept.
        EXPECT_TRUE(Shown(hud->m_gunBorder));
    }
    // The loop ended on FromTime, so one press must still raise that event; the earlier
    // FromBegining prompt was replaced without a press and left nothing in the list.
    hud->Touch();
    EXPECT_EQ(m_heard, std::vector<std::string>{"time"});
}

TEST_F(GunMainGameTest, PerfectTextsAreReusedWhenFreeAndANewCopyCountsAComboOfOne) {
    // Asks the pool again on each call, so the size and the entries include copies added since the
    // last look.
    const auto pool = [this] { return hud->m_popUps->Copies(PopUpTexts::Kind::Perfect); };
    ASSERT_EQ(pool().size(), 1u);
    // The copy made in advance counts as reused, so a combo of 1 gives plain "Perfect" here,
    // unlike the fresh copy further down.
    RectTransform* first = hud->SpawnScorePerfectText(1);
    EXPECT_EQ(first, pool()[0]);
    EXPECT_EQ(Words(first), "Perfect");
    EXPECT_TRUE(Shown(first));
    hud->EnableScore(first);

    // Every text still busy: the pool grows, and a fresh copy says "Perfect x1".
    RectTransform* second = hud->SpawnScorePerfectText(1);
    ASSERT_EQ(pool().size(), 2u);
    EXPECT_EQ(second, pool()[1]);
    EXPECT_EQ(Words(second), "Perfect x1");
    EXPECT_EQ(second->AnchoredPosition().y, kScoreY);
    hud->EnableScore(second);
    // With both texts busy this makes a third copy. A fresh one adds its count from 1 upwards, so
    // a combo of 0 still reads plain "Perfect".
    RectTransform* third = hud->SpawnScorePerfectText(0);
    EXPECT_EQ(Words(third), "Perfect");
    hud->EnableScore(third);
    ASSERT_EQ(pool().size(), 3u);

    // The pop-up runs 0.5 s, then the texts hide and return to where they started.
    Step(24);
    // 24 frames are 0.4 s, still within the pop-up; eight more make 0.53 s, past its end.
    EXPECT_TRUE(Shown(first));
    EXPECT_GT(first->AnchoredPosition().y, kScoreY);
    Step(8);
    for (RectTransform* text : pool()) {
        EXPECT_FALSE(Shown(text));
        EXPECT_EQ(text->AnchoredPosition().y, kScoreY);
        EXPECT_EQ(text->GetTransform().LocalScale().x, 1.0f);
    }
    // All three are free again, so this takes an existing copy and the combo of 1 goes unmentioned
    // once more. The next call takes another free one and shows its 4.
    EXPECT_EQ(Words(hud->SpawnScorePerfectText(1)), "Perfect");
    EXPECT_EQ(Words(hud->SpawnScorePerfectText(4)), "Perfect x4");
    EXPECT_EQ(pool().size(), 3u) << "the pool only grows when every text is busy";

    EXPECT_EQ(Words(hud->SpawnScoreGreatText()), "Great");
    EXPECT_EQ(Words(hud->SpawnMissText()), "Miss");
    // The first miss text was never run with EnableScore, yet it counts as busy from the moment it
    // is spawned, so the second call has to add a copy.
    EXPECT_EQ(Words(hud->SpawnMissText()), "Miss");
    EXPECT_EQ(hud->m_popUps->Copies(PopUpTexts::Kind::Miss).size(), 2u);
}

TEST_F(GunMainGameTest, OnUpdateStarZeroAlsoZeroesTheScaleWhereResetStarOnlyHides) {
    GameObject& star = *hud->m_listStar[0];
    // Starts from a known scale of zero, whatever the setup left behind.
    hud->OnUpdateStar(0);
    hud->OnUpdateStar(1);
    Step(40);
    EXPECT_TRUE(Shown(&star));
    EXPECT_EQ(star.GetTransform().LocalScale(), Vec3::One());
    EXPECT_EQ(hud->Stars(), 1);

    // Takes the count back to 0 but keeps the full scale, which decides how the next appearance
    // begins.
    hud->ResetStar();
    EXPECT_EQ(hud->Stars(), 0);
    EXPECT_EQ(star.GetTransform().LocalScale(), Vec3::One());
    // Shown again, its first shrink starts from the scale it kept.
    hud->OnUpdateStar(1);
    Step(1);
    // After a single frame a star that shrinks from 1 is still clearly above 0.3, while one that
    // begins at 0, as further down, is at most 0.3. The limit separates the two starts.
    EXPECT_GT(star.GetTransform().LocalScale().x, 0.3f);
    Step(40);

    hud->OnUpdateStar(0);
    EXPECT_EQ(hud->Stars(), 0);
    EXPECT_EQ(star.GetTransform().LocalScale(), (Vec3{0, 0, 0}));
    hud->OnUpdateStar(1);
    Step(1);
    EXPECT_LE(star.GetTransform().LocalScale().x, 0.3f);
    Step(40);
    EXPECT_EQ(star.GetTransform().LocalScale(), Vec3::One());

    // Jumps straight to three stars: the number picks the entry at number - 1, so index 2 shows
    // while index 1 stays hidden. To show all three, the HUD must be told 1, 2 and 3 in turn.
    hud->OnUpdateStar(3);
    Step(40);
    EXPECT_TRUE(Shown(hud->m_listStar[2]));
    EXPECT_FALSE(Shown(hud->m_listStar[1])) << "a star shows by its own number only";
}

// Both counters share one running punch. Starting a new one completes the old one first, so its
// text jumps back to its normal scale; merely stopping it would leave the text enlarged, and the
// next punch would start from there.
TEST_F(GunMainGameTest, ANewPunchOnEitherCounterFinishesTheRunningOneAtOnce) {
    Transform& match = hud->m_pointInMatchText->GetTransform();
    Transform& total = hud->m_pointTotalText->GetTransform();
    Step(40);  // the start's punch of the total is over
    hud->OnUpdatePoint(7);
    EXPECT_EQ(hud->m_pointInMatchText->GetText(), "7");
    // Six frames in, the text is well enlarged, so the check after the next update cannot pass by
    // chance.
    Step(6);
    EXPECT_GT(match.LocalScale().x, 1.2f);

    Profile::SetTotalPoint(42);  // the profile's event updates the total
    EXPECT_EQ(hud->m_pointTotalText->GetText(), "42");
    // Checked without a frame in between: the completion happens inside the call, not on the next
    // tween update.
    EXPECT_EQ(match.LocalScale(), Vec3::One()) << "completed, not left swollen";
    Step(6);
    EXPECT_GT(total.LocalScale().x, 1.2f);
    EXPECT_EQ(match.LocalScale(), Vec3::One());

    hud->OnUpdatePoint(8);
    EXPECT_EQ(total.LocalScale(), Vec3::One());
    Step(40);
    EXPECT_EQ(match.LocalScale(), Vec3::One()) << "a punch comes back to where it started";
}

TEST_F(GunMainGameTest, LinesScrollDownAtTheirSpeedAndWrapToTheTopWhileTheMarkerStays) {
    const std::vector<RectTransform*>& lines = hud->m_lines->m_lines;
    EXPECT_FALSE(Shown(lines.back())) << "the marker is never shown";
    hud->SetSpeedMovingLine(3);
    hud->MovingLine();
    // The distance of one call: frame time x 250 x speed. With a frame of 1/60 s and speed 3 that
    // is 12.5 units.
    const float step = Time::kFixedFrameTime * 250 * 3;
    EXPECT_FLOAT_EQ(lines[0]->AnchoredPosition().y, 1000 - step);
    EXPECT_FLOAT_EQ(lines[2]->AnchoredPosition().y, 200 - step);
    // The third line wraps on the frame it would pass the marker, to the first line's place.
    float previous = lines[2]->AnchoredPosition().y;
    float y = previous;
    // Falling from 200 to -200 takes about 32 calls at 12.5 units, so 100 leave ample room and
    // still end the loop if the line never wraps.
    for (int frame = 0; frame < 100; ++frame) {
        hud->MovingLine();
        y = lines[2]->AnchoredPosition().y;
        // Lines otherwise move down, so a higher position than before can only be the wrap.
        if (y > previous) break;
        previous = y;
    }
    EXPECT_FLOAT_EQ(y, 1000.0f);
    EXPECT_GE(previous, -200.0f);
    // One more step would have passed the marker, so the wrap came neither early nor late. The
    // line is set to the first line's starting height, with no remainder carried over.
    EXPECT_LT(previous - step, -200.0f);
    EXPECT_EQ(lines.back()->AnchoredPosition().y, -200.0f);
}

TEST_F(GunMainGameTest, PauseFreezesPlayUntilThePromptIsPressedAgain) {
    // The samples are silent; the test needs only a playing position that can advance or stand
    // still.
    const ClipPtr clip = AudioClip::FromSamples("song", std::vector<std::int16_t>(48000 * 2 * 4, 0));
    SoundMusic::I().PlayOneShot(clip, 0, false);
    StartPlaying();
    Step(30);
    const double songTime = SoundMusic::I().m_audioSource.Time();
    ASSERT_GT(songTime, 0.0);

    // Pausing during play shows the panel, sets the time scale to 0 and holds the music. Continue
    // closes the panel but keeps the freeze and puts up a FromPause prompt; the press on that
    // prompt releases both.
    hud->ShowPauseMenu();
    EXPECT_TRUE(Shown(hud->m_pause->m_panel));
    EXPECT_TRUE(hud->IsPaused());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Step(30);
    // Compared exactly, since the audio hook went on being called with unscaled time during these
    // 30 frames.
    EXPECT_EQ(SoundMusic::I().m_audioSource.Time(), songTime) << "the music waits too";

    hud->OnContinue();
    EXPECT_FALSE(Shown(hud->m_pause->m_panel));
    EXPECT_EQ(hud->TouchType(), TouchToStartType::FromPause);
    EXPECT_TRUE(Shown(hud->m_contentTouchToStart));
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "still frozen until the finger is back";
    hud->Touch();
    EXPECT_EQ(m_heard, std::vector<std::string>{"pause"});
    EXPECT_FALSE(hud->IsPaused());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    Step(10);
    EXPECT_GT(SoundMusic::I().m_audioSource.Time(), songTime);

    // Ending from the pause panel gives the clock back before anyone hears of it.
    hud->ShowPauseMenu();
    // No real time scale here is negative, so the check also fails if the event is never raised.
    float scaleWhenEnded = -1;
    auto probe = GunMainGame::onEnd.Subscribe([&scaleWhenEnded] { scaleWhenEnded = Time::TimeScale(); });
    hud->OnEnd();
    // The value was read inside the handler, so whoever reacts to the end, by starting a tween or
    // changing the screen, already has a running clock.
    EXPECT_EQ(scaleWhenEnded, 1.0f);
    EXPECT_FALSE(Shown(hud->m_pause->m_panel));
}

// Before play there is nothing to freeze, so the pause menu must not count as a pause. If Continue
// set FromPause here, the next press would raise "pause" and the match would never begin.
TEST_F(GunMainGameTest, PausingBeforeTheFirstPressFreezesNothingAndKeepsTheStart) {
    PrepareMatch(TouchToStartType::FromBegining);
    hud->ShowPauseMenu();
    EXPECT_FALSE(hud->IsPaused());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    hud->OnContinue();
    EXPECT_EQ(hud->TouchType(), TouchToStartType::FromBegining);
    hud->Touch();
    EXPECT_EQ(m_heard, std::vector<std::string>{"begin"});
}

TEST_F(GunMainGameTest, TheBannerCrossesFromTheLeftAndLeavesOffTheTopAndTheLogoComesBackEachRun) {
    RectTransform& banner = *hud->m_speedUp;
    hud->EnableSpeedUp();
    EXPECT_TRUE(Shown(&banner));
    // Just outside the left edge: half the screen width, 540, plus half the banner's own 1000.
    EXPECT_FLOAT_EQ(banner.GetTransform().LocalPosition().x, -540 - 500);
    // Near the end of its run the banner still stands in its laid-out place, x 0 and y 300; the
    // twelve frames after that take it off and hide it.
    Step(89);
    EXPECT_NEAR(banner.AnchoredPosition().x, 0, 0.01f);
    EXPECT_NEAR(banner.AnchoredPosition().y, 300, 0.01f);
    Step(12);
    EXPECT_FALSE(Shown(&banner));
    EXPECT_EQ(hud->SpeedUpBanners(), 1);

    RectTransform& logo = *hud->m_logo;
    // The second round matters: the logo was left above the screen by the first, so EnableLogo has
    // to bring it back to 450 before it is shown.
    for (int run = 0; run < 2; ++run) {
        hud->EnableLogo();
        EXPECT_TRUE(Shown(&logo));
        EXPECT_EQ(logo.AnchoredPosition().y, 450);
        hud->DisableLogo();
        Step(14);
        EXPECT_FALSE(Shown(&logo));
        // 960 is half the screen height; the logo ends 100 above that edge.
        EXPECT_NEAR(logo.AnchoredPosition().y, 960 + 100, 0.01f);
    }
}

TEST_F(GunMainGameTest, AHudBuiltWithoutItsPartsRefusesToStartAndSaysWhatIsMissing) {
    GunMainGame& bare = RectTransform::Create(Main(), "Bare").GetGameObject().AddComponent<GunMainGame>();
    // One part is supplied so the report has something to leave out: the list then starts with
    // m_lines.
    bare.m_pause = hud->m_pause;
    EXPECT_THROW(Step(), WiringError);
    // Asked again after the exception, so the list can be read without parsing its text. First and
    // last entries are checked, which shows that the search goes on past the first gap.
    const std::vector<std::string> missing = bare.MissingWiring();
    ASSERT_FALSE(missing.empty());
    EXPECT_EQ(missing.front(), "m_lines");
    EXPECT_EQ(missing.back(), "m_listHealth");
    // Removed here because TearDown destroys only the fixture's own HUD and then steps the engine
    // again.
    Destroy(bare.GetGameObject());
    Step();
}

}  // namespace
}  // namespace bf::test
