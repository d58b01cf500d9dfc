/*
 * Runs tweens in fixed 1/60 s frames and checks the values they write, the callbacks they raise
 * and how many tweens stay alive. A test typically ties a tween to a Probe or a local variable,
 * moves time on with Step or StepPausedGame, then examines the target, the returned handle and
 * Tweens::Count(). Tweens::Update moves the tweens of the current engine, and the fixture makes a
 * new engine for each test, so counts start at zero. Frame counts come from duration times 60,
 * often stopping one frame short or halfway.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"

namespace bf {
namespace {

// A float target that counts how often the tween reads and writes it.
struct Probe {
    float value = 0;
    int reads = 0;
    int writes = 0;
    // Both accessors capture this, so a Probe must stay at the same address and outlive the
    // updates of its tween.
    Tween::Getter<float> Get() {
        return [this] {
            ++reads;
            return value;
        };
    }
    Tween::Setter<float> Set() {
        return [this](float v) {
            ++writes;
            value = v;
        };
    }
};

using TweenTiming = testing::TweenFixture;

TEST_F(TweenTiming, StartValueIsReadOnTheFirstUpdateNotAtCreation) {
    Probe p;
    Tween::To(p.Get(), p.Set(), 10.0f, 1.0f).SetEase(Ease::Linear);
    EXPECT_EQ(p.reads, 0);
    EXPECT_EQ(p.writes, 0);
    p.value = 4;  // changed after the tween was made, before it first moved
    // The linear tween now runs from 4 to 10 over 60 frames, so one frame adds 6 / 60 and gives
    // 4.1. A start value captured at creation would give about 0.17.
    Step();
    EXPECT_EQ(p.reads, 1);
    EXPECT_NEAR(p.value, 4 + 6 * kFrame, 1e-5f);
    Step(10);
    EXPECT_EQ(p.reads, 1) << "the start value is read once";
}

TEST_F(TweenTiming, EndsExactlyOnItsEndValueOnTheLastFrame) {
    Probe p;
    p.value = 0.1f;
    bool done = false;
    Tween t = Tween::To(p.Get(), p.Set(), 0.3f, 0.3f).OnComplete([&] { done = true; });
    // 0.3 s is 18 frames, so 17 leave the tween one frame short of its end.
    Step(17);
    EXPECT_NE(p.value, 0.3f);
    EXPECT_FALSE(done);
    EXPECT_TRUE(t.IsPlaying());
    Step();
    // Compared exactly, because adding an interpolated difference to 0.1 could round to a
    // neighbour of 0.3; the last write has to be the end value itself.
    EXPECT_EQ(p.value, 0.3f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(t.IsActive()) << "discarded when done";
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTiming, ASecondEngineHasNoneOfTheFirstOnesTweensAndMovesNoneOfThem) {
    Probe p;
    Tween::To(p.Get(), p.Set(), 1.0f, 0.5f).SetEase(Ease::Linear);
    {
        // While this engine lives, the static Tweens calls reach its tweens; when it goes out of
        // scope, the first engine's are current again.
        Engine other;
        EXPECT_EQ(Tweens::Count(), 0);
        // One second is twice the length of p's tween, so p would be written here if the update
        // reached it.
        Tweens::Update(1, 1);
        Tweens::KillAll();
        float q = 0;
        Tween::Float([&] { return q; }, [&](float x) { q = x; }, 1.0f, 0.5f);
        EXPECT_EQ(Tweens::Count(), 1);
    }
    EXPECT_EQ(p.writes, 0);
    ASSERT_EQ(Tweens::Count(), 1) << "the first engine's tween, and only it, is back";
    Step(15);
    EXPECT_NEAR(p.value, 0.5f, 1e-4f);
}

TEST_F(TweenTiming, DelayHappensOnceAndStartValueIsReadWhenItEnds) {
    Probe p;
    Tween::To(p.Get(), p.Set(), 1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).SetLoops(2);
    Step(20);
    EXPECT_EQ(p.reads, 0);
    p.value = 0.5f;  // during the delay: becomes the start value
    // 20 of the 30 delay frames have passed, so 10 finish the delay and 15 run half of the
    // 30-frame cycle: halfway from 0.5 to 1 is 0.75.
    Step(10 + 15);   // 0.5 s delay, then half of the first cycle
    EXPECT_NEAR(p.value, 0.75f, 1e-4f);
    Step(30);  // half of the second cycle: no second delay
    EXPECT_NEAR(p.value, 0.75f, 1e-4f);
    Step(15);
    EXPECT_EQ(p.value, 1.0f);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTiming, GameTimeStopsAtTimeScaleZeroRealTimeDoesNot) {
    int gameCalls = 0, realCalls = 0;
    Tween::DelayedCall(0.5f, [&] { ++gameCalls; });
    Tween::DelayedCall(
        0.5f, [&] { ++realCalls; }, true);
    Probe p;
    Tween::To(p.Get(), p.Set(), 1.0f, 0.5f).SetUpdate(true);
    // 0.5 s is 30 frames; the 29th must not yet fire the real-time call.
    StepPausedGame(29);
    EXPECT_EQ(realCalls, 0);
    StepPausedGame(1);
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(p.value, 1.0f);
    // Ten seconds of real time, far beyond the 0.5 s delay, still leave the game-time call waiting
    // as the one remaining tween.
    StepPausedGame(600);
    EXPECT_EQ(gameCalls, 0) << "game time does not move at time scale 0";
    EXPECT_EQ(Tweens::Count(), 1);
    Step(30);
    EXPECT_EQ(gameCalls, 1);
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTiming, PauseHoldsThePlayheadAndPlayResumes) {
    Probe p;
    Tween t = Tween::To(p.Get(), p.Set(), 1.0f, 0.5f).SetEase(Ease::Linear);
    Step(15);
    t.Pause();
    const float held = p.value;
    // The pause lasts twice the tween's whole duration, so a playhead that kept moving would have
    // reached the end. The 15 frames before and the 15 after make up the full 0.5 s.
    Step(60);
    EXPECT_EQ(p.value, held);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    t.Play();
    Step(15);
    EXPECT_EQ(p.value, 1.0f);
}

using TweenLoops = testing::TweenFixture;

TEST_F(TweenLoops, RestartYoyoAndIncremental) {
    // 0 → 1 over 0.4 s, out-quad; sampled a quarter into the second cycle (0.5 s) and at the end.
    struct Case {
        LoopType type;
        int loops;
        // Out-quad is 1 - (1 - x)², which the tween uses here without a SetEase call. At x = 0.25
        // it gives 0.4375, and Incremental adds the 1 gained in the first cycle. Yoyo stands at x
        // = 0.75 on the way back, so 1 - 0.0625 = 0.9375.
        float atSecondQuarter;
        // Two yoyo cycles end back at the start, three end on the far side.
        float atEnd;
    };
    const Case cases[] = {
        {LoopType::Restart, 2, 0.4375f, 1.0f},
        // Backwards along the same eased path: the value of x = 0.75, not of the reversed ease.
        {LoopType::Yoyo, 2, 0.9375f, 0.0f},
        {LoopType::Yoyo, 3, 0.9375f, 1.0f},
        {LoopType::Incremental, 2, 1.4375f, 2.0f},
    };
    for (const auto& c : cases) {
        // The loop count is part of the trace number because Yoyo appears twice with different
        // counts.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        Probe p;
        int completions = 0;
        Tween::To(p.Get(), p.Set(), 1.0f, 0.4f).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
        Step(24 + 6);
        EXPECT_NEAR(p.value, c.atSecondQuarter, 1e-3f);
        // A cycle is 24 frames and 30 have been run, which leaves 18 for two loops and 42 for
        // three.
        Step(24 * c.loops - 30);
        EXPECT_EQ(p.value, c.atEnd);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(Tweens::Count(), 0);
    }
}

TEST_F(TweenLoops, EndlessIncrementalSpinNeverCompletes) {
    Vec3 angles;
    int completions = 0;
    Tween spin = Tween::Angles([&] { return angles; }, [&](Vec3 a) { angles = a; }, Vec3{0, 0, 90}, 0.3f)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1, LoopType::Incremental)
                     .SetTarget(&angles)
                     .OnComplete([&] { ++completions; });
    Step(45);  // 2.5 quarter turns
    EXPECT_NEAR(angles.z, 225.0f, 1e-2f);
    Step(3600);
    // After 3645 frames of 18 per turn step the angle is 202.5 * 90 = 18225 degrees: it keeps
    // growing and is not wrapped at 360. The tolerance is wider because float error builds up over
    // so many frames.
    EXPECT_NEAR(angles.z, 90.0f * (3645.0f / 18.0f), 0.5f);
    // An endless tween has no end to jump to, so completing it, by handle or by target, changes
    // nothing and raises no callback; only Kill stops it.
    spin.Complete();
    EXPECT_EQ(Tweens::Complete(&angles), 0);
    Step();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(spin.IsPlaying());
    spin.Kill();
    EXPECT_FALSE(spin.IsActive());
}

TEST_F(TweenLoops, AnglesTakeTheShortWayAndLandOnTheGivenEnd) {
    Vec3 angles{0, 0, 350};
    Tween::Angles([&] { return angles; }, [&](Vec3 a) { angles = a; }, Vec3{0, 0, 10}, 0.5f)
        .SetEase(Ease::Linear);
    // From 350 the short way to 10 is 20 degrees forward, so halfway is 360. The last frame then
    // writes the given 10, not the equal angle 370.
    Step(15);
    EXPECT_NEAR(angles.z, 360.0f, 1e-3f);
    Step(15);
    EXPECT_EQ(angles.z, 10.0f);
}

using TweenControl = testing::TweenFixture;

TEST_F(TweenControl, KillLeavesTheValueCompleteJumpsToTheEnd) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so the manager-wide
        // variants get their target from the handle.
        void (*act)(Tween&);
        bool callback;
        bool atEnd;
    };
    const Case cases[] = {
        {"Kill", [](Tween& t) { t.Kill(); }, false, false},
        {"Kill(complete)", [](Tween& t) { t.Kill(true); }, true, true},
        {"Complete", [](Tween& t) { t.Complete(); }, true, true},
        {"Tweens::Kill", [](Tween& t) { Tweens::Kill(t.Target()); }, false, false},
        {"Tweens::Kill(complete)", [](Tween& t) { Tweens::Kill(t.Target(), true); }, true, true},
        {"Tweens::Complete", [](Tween& t) { Tweens::Complete(t.Target()); }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Probe p;
        int completions = 0;
        Tween t =
            Tween::To(p.Get(), p.Set(), 1.0f, 1.0f).SetLoops(2, LoopType::Yoyo).SetTarget(&p).OnComplete([&] {
                ++completions;
            });
        // 10 of the 60 frames in the first loop put the value strictly between 0 and 1, so a value
        // left alone differs from the completed one, which is 0 after two yoyo loops.
        Step(10);
        const float mid = p.value;
        c.act(t);
        EXPECT_EQ(completions, c.callback ? 1 : 0);
        EXPECT_EQ(p.value, c.atEnd ? 0.0f : mid) << "the end of the last (backwards) loop";
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(Tweens::Count(), 0);
        // The handle is inert now.
        t.Complete();
        t.Restart();
        t.Kill(true);
        // 120 frames cover both one-second loops, so a tween revived by the calls above would have
        // time to complete again.
        Step(120);
        EXPECT_EQ(completions, c.callback ? 1 : 0);
    }
    // A default-made handle refers to no tween, yet its chained calls must still be accepted and
    // do nothing.
    Tween none;
    none.SetEase(Ease::Linear).Pause().Complete();
    EXPECT_FALSE(none.IsActive());
}

TEST_F(TweenControl, CompleteBeforeTheFirstUpdateReadsTheStartValue) {
    Probe p;
    p.value = 2;
    Tween t = Tween::To(p.Get(), p.Set(), 3.0f, 1.0f).SetRelative();
    // No frame has run, so Complete itself has to read the start value 2 before it can add the
    // relative 3 and write 5.
    t.Complete();
    EXPECT_EQ(p.value, 5.0f);
    EXPECT_EQ(p.reads, 1);
}

TEST_F(TweenControl, WithoutAutoKillATweenStaysAtItsEndAndRestarts) {
    Probe p;
    int completions = 0;
    Tween t = Tween::To(p.Get(), p.Set(), 1.0f, 0.25f).SetAutoKill(false).OnComplete([&] { ++completions; });
    for (int play = 1; play <= 3; ++play) {
        Step(15);
        EXPECT_EQ(p.value, 1.0f);
        EXPECT_EQ(completions, play);
        EXPECT_TRUE(t.IsActive());
        EXPECT_TRUE(t.IsComplete());
        EXPECT_FALSE(t.IsPlaying());
        // Two more durations pass without another completion: a finished tween that is kept alive
        // does not go on playing.
        Step(30);
        EXPECT_EQ(completions, play) << "stays at its end";
        // Restart writes the start value at once, without waiting for an update. It reuses the 0
        // from the first read; a fresh read would find the 1 left by the previous round.
        t.Restart();
        EXPECT_EQ(p.value, 0.0f) << "back on the start value it read first";
    }
    EXPECT_EQ(p.reads, 1);
}

TEST_F(TweenControl, FromAndRelative) {
    struct Case {
        const char* name;
        bool relative;
        bool from;
        float atCreation, atEnd;
    };
    // Target starts at 3; the builder's value is 10.
    const Case cases[] = {
        {"To", false, false, 3, 10},
        {"relative", true, false, 3, 13},
        {"From", false, true, 10, 3},
        {"relative From", true, true, 13, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Probe p;
        p.value = 3;
        Tween t = Tween::To(p.Get(), p.Set(), 10.0f, 0.5f).SetRelative(c.relative);
        // From swaps the ends and writes the new start immediately, as the check before the first
        // Step shows. It comes after SetRelative, so the relative case starts at 3 + 10 = 13 and
        // returns to 3.
        if (c.from) t.From();
        EXPECT_EQ(p.value, c.atCreation);
        Step(30);
        EXPECT_EQ(p.value, c.atEnd);
    }
}

TEST_F(TweenControl, ADeadTargetStopsItsTweenSilently) {
    Probe p;
    bool alive = true;
    int completions = 0;
    // The second argument of SetTarget tells whether the target still exists; once it returns
    // false the tween is dropped without a further read, write or OnComplete.
    Tween t = Tween::To(p.Get(), p.Set(), 1.0f, 1.0f).SetTarget(&p, [&] { return alive; }).OnComplete([&] {
        ++completions;
    });
    Step(5);
    const int writes = p.writes;
    alive = false;
    Step(120);
    EXPECT_EQ(p.writes, writes);
    EXPECT_EQ(p.reads, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tweens::Count(), 0);

    // Completing a tween whose target is gone does not touch it either.
    Probe q;
    bool qAlive = true;
    Tween u = Tween::To(q.Get(), q.Set(), 1.0f, 1.0f).SetTarget(&q, [&] { return qAlive; });
    qAlive = false;
    // Completing an unstarted tween normally reads the start value first, so the liveness check
    // has to come before that read.
    u.Complete();
    EXPECT_EQ(q.reads + q.writes, 0);
}

TEST_F(TweenControl, CallbacksMayKillAndMakeTweensOfTheSameTarget) {
    Probe a, b, c;
    int bCompletions = 0;
    bool aRunning = true;
    Tween made;
    // The target is only the key that Tweens::Kill looks up: this tween writes a but is filed
    // under b, so the kill in its callback finds both tweens.
    Tween::To(a.Get(), a.Set(), 1.0f, 0.1f).SetTarget(&b).OnComplete([&] {
        aRunning = false;
        // Completes b's tween (callback included) and takes this finishing tween along.
        EXPECT_EQ(Tweens::Kill(&b, true), 2);
        made = Tween::To(c.Get(), c.Set(), 1.0f, 0.5f).SetTarget(&b);
    });
    Tween::To(b.Get(), b.Set(), 1.0f, 1.0f).SetTarget(&b).OnComplete([&] { ++bCompletions; });
    // Six frames finish the 0.1 s tween, while b's one-second tween can complete only through the
    // kill.
    Step(6);
    EXPECT_FALSE(aRunning);
    EXPECT_EQ(bCompletions, 1);
    EXPECT_EQ(b.value, 1.0f);
    EXPECT_TRUE(made.IsActive()) << "made inside the kill loop, not caught by it";
    EXPECT_EQ(c.reads, 0) << "made during an update: first moves on the next one";
    EXPECT_EQ(Tweens::Count(), 1);
    Step();
    EXPECT_EQ(c.reads, 1);

    // KillAll from inside an update step takes every tween, the running one included.
    Probe d;
    Tween::To(d.Get(), d.Set(), 1.0f, 1.0f).OnUpdate([] { Tweens::KillAll(); });
    // The first update runs the callback, which also removes made, still alive from the part
    // above.
    Step(2);
    EXPECT_EQ(Tweens::Count(), 0);
    EXPECT_FALSE(made.IsActive());
}

TEST_F(TweenControl, ACallbackMayReplaceItsOwnCallback) {
    Probe p;
    std::vector<int> calls;
    Tween t = Tween::To(p.Get(), p.Set(), 1.0f, 0.1f).SetAutoKill(false);
    t.OnComplete([&] {
        calls.push_back(1);
        // The replacement counts from the next completion on: the first run records 1, and the run
        // after Restart records 2.
        t.OnComplete([&] { calls.push_back(2); });
    });
    Step(6);
    t.Restart();
    Step(6);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(TweenControl, MissingAccessorsMakeNoTweenAndSaySo) {
    std::vector<std::string> errors;
    auto previous = Log::SetObserver([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    // Quiet mode keeps the expected error out of the test output, while the observer still
    // receives it.
    Log::SetQuiet(true);
    float v = 0;
    // The type is spelled out because an empty getter in braces gives the compiler nothing to
    // deduce it from.
    Tween t = Tween::To<float>(
        {}, [&](float x) { v = x; }, 1.0f, 0.5f);
    Log::SetQuiet(false);
    // Restored before the checks, since the observer refers to the local errors and a failed
    // ASSERT leaves the test early.
    Log::SetObserver(previous);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tweens::Count(), 0);
    ASSERT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace bf
