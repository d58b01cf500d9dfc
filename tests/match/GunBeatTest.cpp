// Beat targets: the hit band, misses, the gun sound on the song clock, held beats, sprites, the match flag,
// and the removal of passed beats after a revive.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/Profile.h"
#include "scenes/SceneAssets.h"
#include "tests/match/GunMapLoaderFixture.h"

namespace bf::test {
namespace {

// Records the GunBeat events of a running match as tags in one list, such as "hold@0", "left",
// "enter@0", so a test can compare what happened, how often and in which order. Spawn takes beats
// straight from the pool and aims them at a bare target object that stands in for the gun, so a
// test places the gun simply by moving the target.
class GunBeatTest : public FieldFixture {
  protected:
    void SetUp() override {
        FieldFixture::SetUp();
        target = &Main().CreateObject("Target");
        m_subs.push_back(
            GunBeat::onBeatEnter.Subscribe([this](GunBeat& b) { events.push_back(Tag("enter", b)); }));
        m_subs.push_back(
            GunBeat::onBeatMiss.Subscribe([this](GunBeat& b) { events.push_back(Tag("miss", b)); }));
        m_subs.push_back(
            GunBeat::onSpecialBeatEnter.Subscribe([this](GunBeat& b) { events.push_back(Tag("hold", b)); }));
        // The leave event carries no beat, so its tag has no index.
        m_subs.push_back(GunBeat::onSpecialBeatExit.Subscribe([this] { events.push_back("left"); }));
        // Beats fall and fire only while the match is running, so without this a spawned beat
        // would hang still.
        game->SetState(Game::MatchState::Running);
    }
    void TearDown() override {
        // The callbacks write into this fixture, so they are dropped before the base class takes
        // the scene down.
        m_subs.clear();
        FieldFixture::TearDown();
    }

    static std::string Tag(const char* what, const GunBeat& beat) {
        return std::string(what) + "@" + std::to_string(beat.IndexInMap());
    }

    // A beat from the pool at `at`, aiming at the target, as the builder sets one up.
    GunBeat& Spawn(Vec3 at, float hitTime, float speed = 6, float length = 0,
                   std::optional<BeatTime> next = {}, int index = 0) {
        GameObject* object = pool->SpawnObjectPool("GunBeat");
        EXPECT_NE(object, nullptr);
        object->GetTransform().SetPosition(at);
        auto& beat = *object->GetComponent<GunBeat>();
        BeatTime beatTime;
        beatTime.beat = {hitTime, length, 0, TypeNote::N};
        // The spacing of beats is measured between their timeInit values, here one second before
        // the hit time. Hit time 100 gives 99, so NextAt(99.5f) means a gap of 0.5 s.
        beatTime.timeInit = hitTime - 1;
        beatTime.clip = gunClip;
        beat.SetBeatTime(beatTime);
        beat.SetIndexInMap(index);
        beat.SetNextBeat(std::move(next));
        beat.SetEnableBeatChangeBackground(false);
        // This comes last because it picks the picture from what was set before: the colour change
        // flag, and whether the note's length and next beat make it a held one.
        beat.SetStartData(speed, &target->GetTransform(), tile.icon);
        return beat;
    }
    static BeatTime NextAt(float timeInit) {
        BeatTime next;
        next.timeInit = timeInit;
        return next;
    }
    float Y(const GunBeat& beat) const { return beat.GetTransform().Position().y; }
    int Count(const std::string& tag) const {
        return static_cast<int>(std::count(events.begin(), events.end(), tag));
    }

    const ClipPtr gunClip = ConstantClip(2.0, 8192, "gun");  // 0.25 at the output
    GameObject* target = nullptr;
    std::vector<std::string> events;

  private:
    std::vector<Subscription> m_subs;
};

TEST_F(GunBeatTest, CaughtInsideTheBandWithinHalfAUnitElseMissedBelowTheLine) {
    // The fall of a speed 6 beat in one frame, 6 / 60 = 0.1, so a beat starting at this height is
    // on the gun's line after one step.
    const float step = 6 * Time::kFixedFrameTime;
    struct Case {
        const char* name;
        float startY;
        float speed;
        float gunX;
        bool caught;
    };
    const std::vector<Case> cases = {
        {"on the gun", step, 6, 0.0f, true},
        {"0.5 away", step, 6, 0.5f, true},
        {"0.51 away", step, 6, 0.51f, false},
        {"0.5 away on the left", step, 6, -0.5f, true},
        {"jumps over the band", 0.75f, 30, 0.0f, false},  // 0.25, then -0.25: never inside [-0.2, 0.2]
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        target->GetTransform().SetPosition({c.gunX, 0, 0});
        GunBeat& beat = Spawn({0, c.startY, 0}, 100, c.speed);
        float missY = 0;
        // At 0.1 a frame the slow beats need about 16 frames to fall from 0.1 to the miss height
        // of -1.5. The remaining frames would expose a second event, which the exact list
        // comparison below rejects.
        for (int frame = 0; frame < 40; ++frame) {
            const std::size_t before = events.size();
            Step();
            // The height is taken in the very frame that reports the miss, since the beat may move
            // on afterwards.
            if (events.size() > before && events.back() == "miss@0") missY = Y(beat);
        }
        if (c.caught) {
            EXPECT_EQ(events, (std::vector<std::string>{"enter@0"}));
        } else {
            EXPECT_EQ(events, (std::vector<std::string>{"miss@0"}));
            EXPECT_LT(missY, -1.5f);
            // The miss comes within one frame's fall below -1.5. At speed 30 a frame is 0.5, so
            // the heights run 0.25, -0.25, -0.75, -1.25, -1.75, and the last is reported.
            EXPECT_GE(missY, -1.5f - c.speed * Time::kFixedFrameTime);
        }
        // Returns any beat that is still out, so the next case has only its own beat on the field.
        pool->DespawnAll();
    }
}

TEST_F(GunBeatTest, ACaughtBeatIsTakenOnTheFirstFrameInTheBandAndGoesBackHalfASecondLater) {
    GunBeat& beat = Spawn({0.3f, 1.0f, 0}, 100);
    float previousY = Y(beat);
    int caughtFrame = -1;
    for (int frame = 0; frame < 20 && caughtFrame < 0; ++frame) {
        previousY = Y(beat);
        Step();
        if (!events.empty()) caughtFrame = frame;
    }
    ASSERT_EQ(events, (std::vector<std::string>{"enter@0"}));
    // Above the band one frame earlier and inside it now: together these show that the catch did
    // not come a frame late.
    EXPECT_GT(previousY, 0.2f);
    EXPECT_LE(Y(beat), 0.2f);
    EXPECT_FALSE(beat.Enable());
    // 28 frames are 0.47 s and the four below make 0.53 s, which brackets the half second without
    // depending on the exact frame.
    for (int i = 0; i < 28; ++i) Step();
    EXPECT_TRUE(beat.GetGameObject().ActiveSelf());
    EXPECT_EQ(events.size(), 1u);  // never caught twice, never missed afterwards
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_FALSE(beat.GetGameObject().ActiveSelf());
}

TEST_F(GunBeatTest, GunSoundFiresAtTheHitTimeLessATenthEvenForAMissedBeat) {
    target->GetTransform().SetPosition({3, 0, 0});
    GunBeat& beat = Spawn({0, -1.4f, 0}, 1.0f);  // missed at once, long before its sound
    StartSong();
    double firedAt = -1;
    double lastSilent = -1;
    for (int frame = 0; frame < 90 && firedAt < 0; ++frame) {
        // Read before the step, so each reading is paired with what that step did. The last silent
        // reading must lie below 1.0 - 0.1 = 0.9 and the firing one at or above it, one frame
        // apart.
        const double seen = SongTime();
        Step();
        // The flag is true while the sound is still to come and turns false once it has fired.
        if (!beat.m_isFireSound) {
            firedAt = seen;
            EXPECT_FLOAT_EQ(Level(), 0.25f);  // in the very frame it fired
        } else {
            lastSilent = seen;
            EXPECT_EQ(Level(), 0.0f);
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"miss@0"}));
    EXPECT_GE(firedAt, 0.9 - 1e-6);
    EXPECT_LT(lastSilent, 0.9);
    EXPECT_NEAR(firedAt - lastSilent, 1.0 / 60, 1e-6);
}

TEST_F(GunBeatTest, HeldBeatStopsOnTheLineReportsLeavingOnceAndCompletesItsHold) {
    StartSong();
    // Hit time 0.05 s in, so its looping gun sound is already running when the hold starts; the next beat
    // comes 1 s later.
    GunBeat& beat = Spawn({0, 0.5f, 0}, 0.05f, 6, 0.5f, NextAt(-0.95f + 1.0f));
    ASSERT_TRUE(beat.IsSpecialBeat());
    EXPECT_EQ(beat.m_renderer->GetSprite().name, "special");
    EXPECT_TRUE(beat.m_specialAnimation->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(beat.TimeScale(), 1.0f);

    int frame = 0;
    while (events.empty() && frame++ < 30) Step();
    ASSERT_EQ(events, (std::vector<std::string>{"hold@0"}));
    const float lineY = Y(beat);
    EXPECT_FALSE(beat.Enable());
    EXPECT_TRUE(beat.m_source.IsPlaying());
    EXPECT_TRUE(beat.m_source.Loop());

    // The gun wanders off and back during the hold: one exit, and the hold goes on.
    float trail = beat.m_specialAnimation->LocalScale().y;
    // 0.6 and 0.7 are both outside the reach of 0.5, so the gun leaves twice, yet only the first
    // time is reported. The trail must shrink in every one of these frames, also while the gun is
    // away.
    for (float x : {0.6f, 0.0f, 0.7f, 0.0f}) {
        target->GetTransform().SetPosition({x, 0, 0});
        Step();
        EXPECT_LT(beat.m_specialAnimation->LocalScale().y, trail);
        trail = beat.m_specialAnimation->LocalScale().y;
    }
    EXPECT_EQ(events, (std::vector<std::string>{"hold@0", "left"}));

    // It ends once the trail's scale drops below 1: speed × time left under 4, about 0.33 s into the hold.
    int holdFrames = 4;
    while (events.size() < 3 && holdFrames++ < 60) Step();
    // The completed hold reports the ordinary enter event, so a held beat gives "hold" at its
    // start and "enter" at its end.
    EXPECT_EQ(events, (std::vector<std::string>{"hold@0", "left", "enter@0"}));
    // The count starts at 4 for the steps of the loop above. With a gap of 1 s at speed 6 the hold
    // lasts 1 - 4/6 = 0.33 s, about 20 frames, give or take two.
    EXPECT_NEAR(holdFrames / 60.0f, 1.0f - 4.0f / 6.0f, 2.0f / 60);
    EXPECT_FLOAT_EQ(Y(beat), lineY);
    EXPECT_FALSE(beat.m_specialAnimation->GetGameObject().ActiveSelf());

    // A completed hold goes back to the pool on the next frame, unlike a normal caught beat, which
    // stays out for half a second.
    Step();
    EXPECT_FALSE(beat.GetGameObject().ActiveSelf());
    EXPECT_FALSE(beat.m_source.IsPlaying());  // the loop ends with the return to the pool
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(GunBeatTest, HeldBeatWithAShortGapCompletesInTheFrameItIsCaught) {
    // 0.5 s to the next beat at speed 6: the trail starts at scale 0.5.
    Spawn({0, 6 * Time::kFixedFrameTime, 0}, 100, 6, 0.5f, NextAt(99.5f));
    Step();
    // Speed × time left is 6 × 0.5 = 3, already under the 4 at which a hold ends, so both events
    // fall in one frame, still with the hold first.
    EXPECT_EQ(events, (std::vector<std::string>{"hold@0", "enter@0"}));
}

TEST_F(GunBeatTest, GunMovingOnRightAfterACompletedHoldIsNotALeave) {
    Spawn({0, 6 * Time::kFixedFrameTime, 0}, 100, 6, 0.5f, NextAt(99.5f));
    Step();
    ASSERT_EQ(events, (std::vector<std::string>{"hold@0", "enter@0"}));
    target->GetTransform().SetPosition({2, 0, 0});  // the beat is still out until the next frame
    // The first step runs with the gun 2 units away and the beat just completed, the second after
    // its return. Neither may add a "left".
    Step();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"hold@0", "enter@0"}));
}

TEST_F(GunBeatTest, LongNoteWithoutANextBeatPlaysAsANormalBeat) {
    GunBeat& beat = Spawn({0, 5, 0}, 100, 6, 0.8f);
    // A hold lasts until the next beat, so length alone does not make a beat held.
    EXPECT_FALSE(beat.IsSpecialBeat());
    EXPECT_FALSE(beat.m_specialAnimation->GetGameObject().ActiveSelf());
    EXPECT_EQ(beat.m_specialAnimation->LocalScale(), (Vec3{1.32f, 1, 1}));
}

TEST_F(GunBeatTest, TriangleSpriteOnAboutOneBeatInFourButNeverOnTheColourChangeBeat) {
    GunBeat& beat = Spawn({0, 50, 0}, 100);
    int triangles = 0;
    for (int i = 0; i < 400; ++i) {
        // Each call draws the picture anew, so one beat that never moves gives 400 samples.
        beat.SetStartData(6, &target->GetTransform(), tile.icon);
        triangles += beat.m_renderer->GetSprite().name == "triangle";
    }
    // One in four of 400 is 100 with a standard deviation of about 8.7, so limits 40 away leave
    // chance failures very unlikely.
    EXPECT_GT(triangles, 60);
    EXPECT_LT(triangles, 140);

    beat.SetEnableBeatChangeBackground(true);
    // At one in four, 100 draws without a triangle would practically never happen by luck, so this
    // shows that the flag rules it out.
    for (int i = 0; i < 100; ++i) {
        beat.SetStartData(6, &target->GetTransform(), tile.icon);
        ASSERT_EQ(beat.m_renderer->GetSprite().name, "tile");
    }
    EXPECT_TRUE(beat.EnableBeatChangeBackground());
}

// The colour-safe tile tells the kinds apart by picture; the triangle variant would blur that, so it never
// shows, and the held picture replaces the shared one.
TEST_F(GunBeatTest, TheColourSafeTileGivesEachBeatKindItsOwnPicture) {
    const ShopTileItem& safe = SceneAssets::Tiles()[static_cast<std::size_t>(Profile::m_tileColourSafe)];
    GunBeat& plain = Spawn({0, 50, 0}, 100);
    GunBeat& ringed = Spawn({1, 50, 0}, 100);
    ringed.SetEnableBeatChangeBackground(true);
    GunBeat& held = Spawn({-1, 50, 0}, 100, 6, 0.8f, NextAt(101));
    // Repeated because the triangle is drawn at random: a single call could miss it by chance.
    for (int i = 0; i < 100; ++i) {
        for (GunBeat* beat : {&plain, &ringed, &held})
            beat->SetStartData(6, &target->GetTransform(), safe.icon, safe.held, safe.ringed);
        ASSERT_EQ(plain.m_renderer->GetSprite().name, "TileClear");
        ASSERT_EQ(ringed.m_renderer->GetSprite().name, "TileClearRinged");
        ASSERT_EQ(held.m_renderer->GetSprite().name, "TileClearHeld");
    }
    EXPECT_TRUE(held.IsSpecialBeat());
    EXPECT_TRUE(safe.fixedColours);
}

TEST_F(GunBeatTest, NothingMovesOrFiresWhileTheMatchIsStopped) {
    // Already inside the hit band and with its sound already due, so a single update that ignored
    // the stop would show at once.
    GunBeat& beat = Spawn({0, 0.1f, 0}, 0.0f);
    StartSong();
    game->SetState(Game::MatchState::Stopped);
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_FLOAT_EQ(Y(beat), 0.1f);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(beat.m_isFireSound);
    game->SetState(Game::MatchState::Running);
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"enter@0"}));
}

TEST_F(GunBeatTest, AfterAReviveBeatsThatPassedTheLineDisappearWithAHitEffect) {
    loader->speed = 6;
    loader->ResetAll();  // installs the tile's hit effect in the pool
    // Out of reach of all three beats, so none of them can be caught.
    target->GetTransform().SetPosition({3, 0, 0});
    GunBeat& passed = Spawn({0, -0.5f, 0}, 100, 6, 0, {}, 1);
    GunBeat& above = Spawn({0, 0.5f, 0}, 100, 6, 0, {}, 2);
    GunBeat& reused = Spawn({1, -0.5f, 0}, 100, 6, 0, {}, 3);
    game->SetState(Game::MatchState::Stopped);  // the match was lost
    Step();
    Game::onRemoveAllMissedBeat.Invoke();

    Step(20);
    // Starting the beat again must cancel its pending removal, or a beat just handed out would
    // vanish because of its former position.
    reused.SetStartData(6, &target->GetTransform(), tile.icon);  // handed out again meanwhile
    Step(20);                                                    // 0.67 s
    EXPECT_TRUE(passed.GetGameObject().ActiveSelf());
    // 44 frames, 0.73 s: the removal falls between this and the 0.67 s above, although the match
    // is still stopped. The beat is disabled first and leaves the field a frame later.
    Step(4);
    EXPECT_FALSE(passed.Enable());
    Step();
    EXPECT_FALSE(passed.GetGameObject().ActiveSelf());
    EXPECT_TRUE(above.GetGameObject().ActiveSelf());
    EXPECT_TRUE(above.Enable());
    EXPECT_TRUE(reused.GetGameObject().ActiveSelf());
    EXPECT_TRUE(reused.Enable());

    GameObject* effects = pool->GetParentObject("HitEffect");
    ASSERT_NE(effects, nullptr);
    int shown = 0;
    // The pool keeps idle effects under the same parent, so only active ones count. Exactly one,
    // at the passed beat's place, shows that the reused beat set off none.
    for (Transform* effect : effects->GetTransform().Children()) {
        if (!effect->GetGameObject().ActiveSelf()) continue;
        ++shown;
        EXPECT_EQ(effect->Position(), (Vec3{0, -0.5f, 0}));
    }
    EXPECT_EQ(shown, 1);
}

TEST_F(GunBeatTest, GameOverBlinkFadesThreeTimesAndEndsOpaque) {
    GunBeat& beat = Spawn({0, 50, 0}, 100);
    game->SetState(Game::MatchState::Stopped);
    // Started after the match has stopped, so the blink must not depend on a running match.
    beat.OnMakeBlingGameOverBeat();
    int blinks = 0;
    float previous = 1;
    bool falling = false;
    for (int i = 0; i < 60; ++i) {
        Step();
        const float a = beat.m_renderer->Opacity();
        if (a < previous) falling = true;
        // A blink counts when the opacity turns upwards after a fall. Frames with an unchanged
        // value leave the state alone, so a pause at the lowest point is not counted twice.
        if (a > previous && falling) {
            ++blinks;
            falling = false;
        }
        previous = a;
    }
    EXPECT_EQ(blinks, 3);
    EXPECT_FLOAT_EQ(beat.m_renderer->Opacity(), 1);
}

}  // namespace
}  // namespace bf::test
