/*
 * Pins down the contracts of four core pieces: object handles, events with their subscriptions,
 * the random generator and the frame clock. The object tests step a headless engine, since a
 * destroyed object goes only when the frame ends. The event tests change the handler list, or
 * destroy the event itself, while a dispatch is running. The random and clock tests work on state
 * reached through static calls, so they seed the generator or create an engine before relying on
 * it.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "tests/platform/core/EngineFixture.h"

namespace bf::test {
namespace {

class Probe : public Component {};

using Objects = EngineFixture;

// The count rises by two because the object and its component are each counted as an Object. Both
// must be gone again after one step.
TEST_F(Objects, RefExpiresAtTheRealDestructionAndNeverRevives) {
    const std::uint32_t before = Object::LiveCount();
    GameObject& o = Main().CreateObject("o");
    auto& probe = o.AddComponent<Probe>();
    EXPECT_EQ(Object::LiveCount(), before + 2);
    Ref<GameObject> object(o);
    Ref<Probe> component(probe);
    EXPECT_EQ(Object::Resolve(o.Id()), &o);

    Destroy(o);
    EXPECT_EQ(object.Get(), &o);  // still there until the end of the frame
    // Destroy marks only the object it is given. The component is not flagged itself, yet it goes
    // with its owner in the step below.
    EXPECT_TRUE(component->IsPendingDestroy() == false && object->IsPendingDestroy());
    Step();
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_EQ(Object::LiveCount(), before);

    // A new object may take the freed slot; the old handle must not see it.
    GameObject& reuse = Main().CreateObject("reuse");
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_NE(reuse.Id(), object.Id());
    EXPECT_EQ(Ref<GameObject>().Get(), nullptr);
    // An id that was never handed out must resolve to null.
    EXPECT_EQ(Object::Resolve(ObjectId{0xFFFFFFu, 1}), nullptr);
}

TEST(EventTest, DispatchToleratesSubscribingAndUnsubscribingDuringIt) {
    Event<int> event;
    std::vector<std::string> calls;
    // Declared ahead of the handlers, which capture them by reference and reset or assign them
    // during the dispatch.
    Subscription second, third, late;
    Subscription first = event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        second.Reset();  // a later handler, removed before its turn
        late = event.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    second = event.Subscribe([&](int) { calls.push_back("second"); });
    third = event.Subscribe([&](int v) {
        calls.push_back("third " + std::to_string(v));
        third.Reset();  // itself, while running
    });
    // The first handler removes the second before its turn and adds a late one, which must wait
    // for the next dispatch. The third still runs and then removes itself, so two calls are
    // recorded.
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third 1"}));
    calls.clear();
    // Without this the next dispatch would run the first handler again, recording its call and
    // replacing the late subscription.
    first.Reset();
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"late 2"}));
    EXPECT_EQ(event.SubscriberCount(), 1u);
}

TEST(EventTest, SubscriptionEndsWithItsOwnerAndOutlivesTheEventSafely) {
    // Lives outside the block so that it outlasts the event it belongs to.
    Subscription orphan;
    {
        Event<> event;
        int calls = 0;
        {
            Subscription scoped = event.Subscribe([&] { ++calls; });
            event();
        }
        event();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(event.HasSubscribers());
        orphan = event.Subscribe([] {});
        EXPECT_TRUE(orphan.Active());
    }
    EXPECT_FALSE(orphan.Active());
    // Resetting once the event is gone must do nothing, as there is no list left to leave.
    orphan.Reset();
}

// A member subscription is often replaced by assigning a new one: the handler it held must stop at once, or a
// listener keeps hearing an event it has left (and may be called after its own destruction).
TEST(EventTest, AssigningOverASubscriptionEndsTheOneItHeld) {
    Event<> event;
    int old = 0, fresh = 0, moved = 0;
    Subscription held = event.Subscribe([&] { ++old; });
    // The new handler is subscribed before the assignment ends the old one, so two exist for a
    // moment and one remains.
    held = event.Subscribe([&] { ++fresh; });
    event();
    EXPECT_EQ(old, 0);
    EXPECT_EQ(fresh, 1);
    EXPECT_EQ(event.SubscriberCount(), 1u);

    Subscription other = event.Subscribe([&] { ++moved; });
    // Move assignment must also end the handler held until now. The fresh count therefore stays at
    // 1 from the earlier dispatch, and only the moved handler runs.
    held = std::move(other);
    event();
    EXPECT_EQ(fresh, 1) << "the replaced handler still runs";
    EXPECT_EQ(moved, 1);
    EXPECT_FALSE(other.Active());  // NOLINT(bugprone-use-after-move): a moved-from subscription is empty
    EXPECT_TRUE(held.Active());
    EXPECT_EQ(event.SubscriberCount(), 1u);
}

// A running handler's closure must stay put while it adds subscriptions, and its event may die under it.
TEST(EventTest, RunningHandlerSurvivesGrowthAndTheEventsDestruction) {
    Event<> event;
    std::vector<Subscription> added;
    const std::string text = "a closure large enough to live outside the function object's small buffer";
    std::string captured = text;
    int lateCalls = 0;
    Subscription grow = event.Subscribe([&, captured] {
        // Adding 64 subscriptions makes the storage grow while this closure is executing. None of
        // them may run in the dispatch that added them.
        for (int i = 0; i < 64; ++i) added.push_back(event.Subscribe([&] { ++lateCalls; }));
        EXPECT_EQ(captured, text);  // still readable after the slots grew
    });
    event();
    EXPECT_EQ(lateCalls, 0);

    auto owned = std::make_unique<Event<>>();
    int after = 0;
    // Destroys the event from inside its own dispatch, so the loop cannot depend on the event
    // object still being there.
    Subscription suicide = owned->Subscribe([&] { owned.reset(); });
    Subscription next = owned->Subscribe([&] { ++after; });
    owned->Invoke();
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(after, 1);  // the dispatch in progress finishes over the kept state
}

TEST(RandomTest, RangesHoldTheirBounds) {
    Random::Seed(7);
    bool seen[3] = {};
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen[v] = true;
        // The span from INT_MIN to INT_MAX is 4294967295, which does not fit an int, so the range
        // has to be computed in a wider or unsigned type.
        const int wide = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
        const float f = Random::Range(-2.5f, 4.0f);
        // Float ranges may return their upper bound, while integer ranges exclude it.
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 4.0f);
        const float u = Random::Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed integer range gives its first argument. A reversed float range, below,
    // still gives a value between the two bounds.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(-3, -2), -3);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
    const float reversed = Random::Range(3.0f, 1.0f);
    EXPECT_TRUE(reversed >= 1.0f && reversed <= 3.0f);
}

TEST(RandomTest, SameSeedSameSequence) {
    // Mixes integer and float draws, so both kinds must follow the seed.
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i)
            out.push_back(static_cast<float>(Random::Range(0, 1000)) + Random::Value());
        return out;
    };
    Random::Seed(42);
    const auto a = draw();
    Random::Seed(42);
    EXPECT_EQ(draw(), a);
    Random::Seed(43);
    EXPECT_NE(draw(), a);
}

TEST(TimeTest, ScaledAndUnscaledClocks) {
    Engine engine;
    Time::Advance(0.5f);
    Time::SetTimeScale(-3);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Time::Advance(0.25f);
    Time::SetTimeScale(2);
    Time::Advance(0.25f);
    Time::Advance(-1.0f);  // a broken frame time counts as no time
    Time::Advance(std::nanf(""));
    // The negative and NaN steps add no time but still count as frames, hence five. Scaled time is
    // 0.5 + 0 + 0.25 * 2 = 1.0 and real time is 0.5 + 0.25 + 0.25 = 1.0. These fractions are exact
    // in binary.
    EXPECT_EQ(Time::FrameCount(), 5);
    EXPECT_DOUBLE_EQ(Time::TimeSinceStart(), 1.0);
    EXPECT_DOUBLE_EQ(Time::Realtime(), 1.0);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    Time::Reset();
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST(TimeTest, EachEngineHasItsOwnClockAndNoEngineMeansAStoppedOne) {
    {
        Engine first;
        Time::SetTimeScale(0);
        Time::Advance(0.5f);
        {
            // A nested engine brings a fresh clock into use, and its destruction hands the static
            // calls back to the outer engine's clock.
            Engine second;
            EXPECT_EQ(Time::TimeScale(), 1.0f);
            EXPECT_EQ(Time::FrameCount(), 0);
            Time::Advance(0.25f);
            EXPECT_DOUBLE_EQ(Time::Realtime(), 0.25);
        }
        EXPECT_EQ(Time::TimeScale(), 0.0f) << "the first engine's clock is back as it was";
        EXPECT_EQ(Time::FrameCount(), 1);
        EXPECT_DOUBLE_EQ(Time::Realtime(), 0.5);
    }
    // With no engine alive these calls change nothing, and the reads give the defaults.
    Time::SetTimeScale(0);
    Time::Advance(1);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(Time::FrameCount(), 0);
}

}  // namespace
}  // namespace bf::test
