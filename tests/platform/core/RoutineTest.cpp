/*
 * Tests coroutines that a component starts and that wait for a frame, game time, real time, a
 * condition or the end of a frame. Starting one runs its body at once up to the first wait; engine
 * steps then resume it. The runner's coroutines report through pointers to the test's locals or
 * through a journal, which shows how far each one got. A routine may also end early, by being
 * stopped, by throwing, or because its owner is switched off or destroyed, and a guard object in
 * its frame then shows whether its locals were unwound.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "tests/platform/core/EngineFixture.h"
#include "tests/platform/core/Recorder.h"

namespace bf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Counts live instances, to see that a destroyed routine frame unwound its locals.
struct Tracked {
    explicit Tracked(int& live) : m_live(&live) { ++*m_live; }
    ~Tracked() { --*m_live; }
    // A copy would count down a second time for a single count up.
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    int* m_live;
};

// Shows that a type with nothing more than an IsDone method can be awaited directly.
struct Flag {
    bool done = false;
    bool IsDone() const { return done; }
};

class Runner : public Component {
  public:
    Journal journal;

    Routine Frames(int* count) {
        for (;;) {
            ++*count;
            co_await NextFrame{};
        }
    }
    Routine AfterSeconds(float s, bool* done) {
        co_await Seconds{s};
        *done = true;
    }
    Routine AfterRealtime(float s, bool* done) {
        co_await Realtime{s};
        *done = true;
    }
    Routine WaitFor(std::function<bool()> predicate, bool* done) {
        co_await Until{std::move(predicate)};
        *done = true;
    }
    Routine WaitOn(const Flag* flag, bool* done) {
        co_await *flag;
        *done = true;
    }
    Routine Holding(int* live, int* resumed) {
        // Lives in the coroutine's frame. As the loop never ends by itself, the count drops only
        // when the frame is destroyed from outside.
        Tracked guard(*live);
        for (;;) {
            co_await NextFrame{};
            ++*resumed;
        }
    }
    Routine SwitchesOwnerOff(int* live, int* after) {
        Tracked guard(*live);
        co_await NextFrame{};
        GetGameObject().SetActive(false);  // ends this very routine, which is on the stack right now
        ++*after;
        // The routine is over once it reaches this wait, so the second increment never runs and
        // the count stays at 1.
        co_await NextFrame{};
        ++*after;
    }
    Routine Throwing() {
        co_await NextFrame{};
        throw std::runtime_error("bad beat");
    }
    Routine Phases() {
        journal.push_back("start");
        co_await EndOfFrame{};
        journal.push_back("end of frame");
        co_await NextFrame{};
        journal.push_back("next frame");
        StartRoutine(Inner());
        journal.push_back("after start");
        co_await NextFrame{};
    }
    Routine Inner() {
        journal.push_back("inner");
        co_return;
    }
    Routine StopsItself(int* after) {
        StopAllRoutines();
        ++*after;  // still runs: the frame goes at its next wait
        co_await NextFrame{};
        ++*after;
    }

  protected:
    // Marks the late update pass in the journal, so a test can tell which waits resume before it
    // and which after.
    void OnLateUpdate() override { journal.push_back("late"); }
};

class Routines : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        m_runner = &Main().CreateObject("runner").AddComponent<Runner>();
    }
    // Belongs to the engine's scene, so it must not be used after the engine is reset or the
    // runner destroyed.
    Runner* m_runner = nullptr;
    Journal m_journal;
};

TEST_F(Routines, NextFrameResumesOncePerFrameAndStartRunsAtOnce) {
    int count = 0;
    EXPECT_TRUE(m_runner->StartRoutine(m_runner->Frames(&count)));
    EXPECT_EQ(count, 1);
    Step(3);
    // One count from the start itself and one from each of the 3 steps.
    EXPECT_EQ(count, 4);
}

TEST_F(Routines, GameTimeStopsAtTimeScaleZeroRealTimeDoesNot) {
    bool game = false, real = false;
    (void)m_runner->StartRoutine(m_runner->AfterSeconds(0.5f, &game));
    (void)m_runner->StartRoutine(m_runner->AfterRealtime(0.5f, &real));
    Time::SetTimeScale(0);
    // Half a second takes 30 fixed steps, so the real-time wait is still open after 29. The
    // game-time wait gains nothing while the scale is 0 and needs a full 30 steps of its own
    // afterwards.
    Step(29);
    EXPECT_FALSE(real);
    Step(1);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
    Time::SetTimeScale(1);
    Step(29);
    EXPECT_FALSE(game);
    Step(1);
    EXPECT_TRUE(game);
}

TEST_F(Routines, ZeroSecondsStillWaitsForTheNextFrame) {
    bool done = false;
    auto& r = *m_runner;
    GameObject& starter = Main().CreateObject("starter");
    auto& rec = starter.AddComponent<Recorder>(m_journal, "s");
    rec.onUpdate = [&] {
        // True only in the first frame, so the routine starts once, from inside an Update. Its
        // zero wait must not run out later in that same frame.
        if (Time::FrameCount() == 1) (void)r.StartRoutine(r.AfterSeconds(0, &done));
    };
    Step();
    EXPECT_FALSE(done);
    Step();
    EXPECT_TRUE(done);
}

TEST_F(Routines, UntilIsCheckedEveryFrameIncludingTheFirst) {
    int checks = 0;
    bool open = false, done = false;
    (void)m_runner->StartRoutine(m_runner->WaitFor(
        [&] {
            ++checks;
            return open;
        },
        &done));
    // Starting the routine does not call the predicate; the first check comes with the first step.
    EXPECT_EQ(checks, 0);
    Step(2);
    EXPECT_EQ(checks, 2);
    open = true;
    Step();
    EXPECT_TRUE(done);
    Step();
    // Two checks while closed and one that found it open; a finished wait is not asked again.
    EXPECT_EQ(checks, 3);

    Flag flag;
    bool flagged = false;
    (void)m_runner->StartRoutine(m_runner->WaitOn(&flag, &flagged));
    Step();
    flag.done = true;
    // Setting the flag resumes nothing by itself; the routine notices at the next step.
    EXPECT_FALSE(flagged);
    Step();
    EXPECT_TRUE(flagged);
}

TEST_F(Routines, PhasesAndNestedStartsRunInFrameOrder) {
    (void)m_runner->StartRoutine(m_runner->Phases());
    // The first step journals "late", then "end of frame". In the second, the routine resumes
    // ahead of LateUpdate, so "next frame" and "after start" come before the second "late".
    Step(2);
    // Inner, started while Phases was being resumed, runs in the next pass (end of frame), not inside it.
    EXPECT_THAT(m_runner->journal,
                ElementsAre("start", "late", "end of frame", "next frame", "after start", "late", "inner"));
}

TEST_F(Routines, DeactivationAndDestructionUnwindTheFrames) {
    int live = 0, resumed = 0;
    (void)m_runner->StartRoutine(m_runner->Holding(&live, &resumed));
    Step();
    EXPECT_EQ(live, 1);
    EXPECT_EQ(resumed, 1);
    // Switching the owner off destroys the frame at once, without a step. Switching it on again
    // does not bring the routine back, so the resume count stays at 1.
    m_runner->GetGameObject().SetActive(false);
    EXPECT_EQ(live, 0);
    m_runner->GetGameObject().SetActive(true);
    Step(2);
    EXPECT_EQ(resumed, 1);

    (void)m_runner->StartRoutine(m_runner->Holding(&live, &resumed));
    EXPECT_EQ(live, 1);
    Destroy(m_runner->GetGameObject());
    Step();
    EXPECT_EQ(live, 0);
}

TEST_F(Routines, OwnerSwitchedOffFromInsideItsRoutineAndEngineTeardownUnwindFrames) {
    int live = 0, after = 0, resumed = 0;
    (void)m_runner->StartRoutine(m_runner->SwitchesOwnerOff(&live, &after));
    Step(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(live, 0);

    m_runner->GetGameObject().SetActive(true);
    (void)m_runner->StartRoutine(m_runner->Holding(&live, &resumed));
    // Tearing down the engine while a routine is waiting must unwind its frame too. The runner
    // pointer is dead from here on.
    m_engine.reset();
    EXPECT_EQ(live, 0);
    m_engine = std::make_unique<Engine>();
}

TEST_F(Routines, StopRoutineAndStopAllEndOnlyTheirOwn) {
    int a = 0, b = 0, other = 0;
    auto& second = Main().CreateObject("second").AddComponent<Runner>();
    const RoutineHandle ha = m_runner->StartRoutine(m_runner->Frames(&a));
    (void)m_runner->StartRoutine(m_runner->Frames(&b));
    (void)second.StartRoutine(second.Frames(&other));
    // All three counters start at 1, and this call changes nothing, so the next step takes each to
    // 2. Then a stops at 2 while b reaches 3, and stopping the rest of the runner's routines still
    // lets the second runner's counter go on to 4.
    second.StopRoutine(ha);  // not its routine
    Step();
    m_runner->StopRoutine(ha);
    Step();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    m_runner->StopAllRoutines();
    Step();
    EXPECT_EQ(b, 3);
    EXPECT_EQ(other, 4);
}

TEST_F(Routines, StoppingItselfEndsAtTheNextWait) {
    int after = 0;
    (void)m_runner->StartRoutine(m_runner->StopsItself(&after));
    // The routine stopped itself while StartRoutine was still running its body, so the single
    // count was made before these steps, which add nothing.
    Step(2);
    EXPECT_EQ(after, 1);
}

TEST_F(Routines, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    LogCapture capture;
    int count = 0;
    (void)m_runner->StartRoutine(m_runner->Throwing());
    (void)m_runner->StartRoutine(m_runner->Frames(&count));
    Step(2);
    // One count at the start and one per step: the other routine's throw in the first step cost
    // this one nothing. The single logged error shows that the failed routine was not resumed.
    EXPECT_EQ(count, 3);
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_THAT(capture.Errors()[0], HasSubstr("bad beat"));
}

TEST_F(Routines, StartOnAnInactiveObjectIsAQuietNoOp) {
    LogCapture capture;
    int live = 0, resumed = 0;
    m_runner->GetGameObject().SetActive(false);
    // A refused start gives a handle that tests false, leaves no guard alive and logs nothing, not
    // even a warning.
    EXPECT_FALSE(m_runner->StartRoutine(m_runner->Holding(&live, &resumed)));
    Step();
    EXPECT_EQ(live, 0);
    EXPECT_EQ(capture.Count(), 0u);
}

}  // namespace
}  // namespace bf::test
