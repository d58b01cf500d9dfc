/*
 * Plays sequences frame by frame and checks when their items start, what they read and in which
 * order callbacks fire. Channel stands in for an animated property and counts how often a start
 * value is read, which shows whether an item was reached or merely rewound. Step counts are chosen
 * from the timeline at 60 frames a second, often stopping one frame before an event and then
 * stepping onto it. The tests cover layout, loops, restarts, nesting and ownership.
 */
#include "platform/tween/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"

namespace bf {
namespace {

using SequenceTest = testing::TweenFixture;

// A float property that records when its tween first reads it.
struct Channel {
    // Read and written through a captured this, so a Channel must stay in place for as long as its
    // tweens run.
    float value = 0;
    int reads = 0;
    // Linear unless told otherwise, so that expected values are plain proportions of the time
    // passed.
    Tween To(float end, float duration, Ease ease = Ease::Linear) {
        return Tween::To(
                   [this] {
                       ++reads;
                       return value;
                   },
                   [this](float v) { value = v; }, end, duration)
            .SetEase(ease);
    }
};

// Append starts at the current end, Join at the start of the last appended item, Insert at a given
// time. The PrependInterval shifts what is already placed but does not become the item to join: w
// still starts with the callback.
TEST_F(SequenceTest, AppendJoinInsertAndIntervalsPlaceItemsOnTheTimeline) {
    Channel x, y, z, w;
    std::vector<std::string> order;
    Sequence s = Sequence::Create();
    // Times after the PrependInterval, which moves everything 0.25 s later.
    s.Append(x.To(1, 0.5f))             // x: 0.25 .. 0.75
        .Join(y.To(1, 0.25f))           // y: 0.25 .. 0.5
        .Append(x.To(2, 0.5f))          // x again: 0.75 .. 1.25, from where the first left it
        .Insert(0.25f, z.To(1, 0.25f))  // z: 0.5 .. 0.75
        .AppendInterval(0.25f)
        .AppendCallback([&] { order.push_back("callback"); })  // 1.5
        .PrependInterval(0.25f)
        .Join(w.To(1, 0.25f).OnComplete([&] { order.push_back("item"); }))  // with the callback: 1.5 .. 1.75
        .OnComplete([&] { order.push_back("sequence"); });
    Step(14);  // 0.23: nothing has started yet
    EXPECT_EQ(x.reads + y.reads + z.reads + w.reads, 0);
    // 27 frames are 0.45 s, so 0.2 s into both items: 0.2 / 0.5 = 0.4 for x and 0.2 / 0.25 = 0.8
    // for y. z starts at 0.5 s and is still unread.
    Step(13);  // 0.45
    EXPECT_NEAR(x.value, 0.4f, 1e-4f);
    EXPECT_NEAR(y.value, 0.8f, 1e-4f);
    EXPECT_EQ(z.reads, 0);
    Step(33);  // 1.0: the second x item half way, z done
    EXPECT_NEAR(x.value, 1.5f, 1e-4f) << "the second x item read its start value when it was reached";
    EXPECT_EQ(z.value, 1.0f);
    EXPECT_EQ(x.reads, 2);
    Step(30);  // 1.5: the callback fires, w starts
    EXPECT_EQ(x.value, 2.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"callback"}));
    // 104 frames are 1.733 s, just short of the end at 1.75 s; the next frame reaches it, and the
    // item completes before its sequence.
    Step(14);
    EXPECT_TRUE(s.IsPlaying());
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "item", "sequence"}));
    EXPECT_EQ(w.value, 1.0f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(Tweens::Count(), 0);
}

// Scale 0.3 in 0.05 s, 5.5 in 0.01 s, 1 in 0.4 s: one frame crosses the whole middle item, so each item must
// run in order and read what the previous one left.
TEST_F(SequenceTest, ItemsCrossedInOneFrameRunInOrder) {
    Channel scale;
    int landed = 0;
    Sequence::Create()
        .Append(scale.To(0.3f, 0.05f, Ease::OutQuad))
        .Append(scale.To(5.5f, 0.01f, Ease::OutQuad))
        .Append(scale.To(1.0f, 0.4f, Ease::OutQuad))
        .OnComplete([&] { ++landed; })
        .SetDelay(0.1f);
    Step(6 + 4);  // delay, then 0.0667 s: past the first two items
    // The time left over after the two short items, about 0.0067 s, must carry into the third. Its
    // out-quad progress is then about 0.033, which puts the scale near 5.35.
    const float local = 4 * kFrame - 0.06f;
    const float eased = -(local / 0.4f) * (local / 0.4f - 2);
    EXPECT_NEAR(scale.value, 5.5f + (1.0f - 5.5f) * eased, 1e-3f);
    EXPECT_EQ(scale.reads, 3);
    // Delay and items take 0.1 + 0.46 = 0.56 s, or 33.6 frames, so frame 33 is still running and
    // frame 34 lands.
    Step(23);
    EXPECT_EQ(landed, 0);
    Step();
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(scale.value, 1.0f);
}

// Keeping auto-kill off leaves the finished sequence active, so the same handle can be replayed.
// One run takes 0.1 + 5 * 0.1 + 0.1 = 0.7 s, the 42 frames sampled below.
TEST_F(SequenceTest, APausedSequenceWithoutAutoKillRestartsFromItsBeginning) {
    Channel angle, progress;
    int plays = 0;
    Sequence shake = Sequence::Create()
                         .Append(angle.To(-15, 0.1f))
                         .Append(progress.To(1, 0.1f).SetLoops(5, LoopType::Yoyo))
                         .Append(angle.To(0, 0.1f))
                         .OnComplete([&] { ++plays; })
                         .SetAutoKill(false)
                         .Pause();
    Step(120);
    EXPECT_EQ(angle.reads + progress.reads, 0) << "paused from the start: nothing moves";
    std::vector<float> firstRun;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        shake.Restart().Play();
        std::vector<float> samples;
        for (int frame = 0; frame < 42; ++frame) {
            Step();
            samples.push_back(angle.value * 100 + progress.value);
        }
        EXPECT_EQ(plays, run);
        EXPECT_TRUE(shake.IsActive());
        EXPECT_FALSE(shake.IsPlaying());
        EXPECT_EQ(angle.value, 0.0f);
        EXPECT_EQ(progress.value, 1.0f) << "five yoyo cycles end forwards";
        if (run == 1) {
            firstRun = samples;
        } else {
            // Exact equality requires the restart to put progress back to 0; it was left at 1 by
            // the run before.
            EXPECT_EQ(samples, firstRun);
        }
        Step(30);
        EXPECT_EQ(plays, run) << "stays at its end";
    }
}

// The delay takes 30 frames once and a cycle 15. Frame 52 is therefore 7 frames into the second
// cycle, and frame 75 ends the third; a delay before each cycle would push both later.
TEST_F(SequenceTest, LoopsReplayTheTimelineAndDelayOnce) {
    Channel v;
    std::vector<std::string> events;
    Sequence::Create()
        .AppendCallback([&] { events.push_back("start"); })
        .Append(v.To(1, 0.25f))
        .SetLoops(3, LoopType::Restart)
        .SetDelay(0.5f)
        .OnComplete([&] { events.push_back("done"); });
    Step(29);
    EXPECT_TRUE(events.empty());
    Step(1 + 15 + 7);  // the delay ends, then one cycle and a bit
    EXPECT_EQ(events, (std::vector<std::string>{"start", "start"}));
    EXPECT_NEAR(v.value, 7 * kFrame / 0.25f, 1e-3f) << "back on its start value, playing again";
    Step(23);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "start", "start", "done"}));
    EXPECT_EQ(v.value, 1.0f);
    EXPECT_EQ(v.reads, 1);

    Channel yoyo;
    Sequence::Create().Append(yoyo.To(1, 0.25f)).Append(yoyo.To(3, 0.25f)).SetLoops(2, LoopType::Yoyo);
    // The forward cycle takes 30 frames. 15 more play the second item backwards from 3 to 1, and
    // the last 15 play the first from 1 to 0.
    Step(30 + 15);
    EXPECT_NEAR(yoyo.value, 1.0f, 1e-3f);
    Step(15);
    EXPECT_EQ(yoyo.value, 0.0f);
}

// One parent cycle is 0.75 s, or 45 frames. The inner sequence completes once per parent cycle,
// while its two items read their starts only in the first. Rewinding must leave a at 0, the start
// of the first item, and not at 1, which the second one read.
TEST_F(SequenceTest, ANestedSequencePlaysOnItsParentsTimeAndRewindsWithIt) {
    Channel a;
    int innerDone = 0, outerDone = 0;
    Sequence inner =
        Sequence::Create().Append(a.To(1, 0.25f)).Append(a.To(2, 0.25f)).OnComplete([&] { ++innerDone; });
    Sequence::Create()
        .AppendInterval(0.25f)
        .Append(inner)  // 0.25 .. 0.75
        .SetLoops(2)
        .OnComplete([&] { ++outerDone; });
    Step(30);
    EXPECT_NEAR(a.value, 1.0f, 1e-3f);
    Step(15);  // the first cycle ended (the inner sequence with it) and the second has begun
    EXPECT_EQ(innerDone, 1);
    EXPECT_EQ(a.value, 0.0f) << "rewound to the start";
    Step(7);  // still before the inner sequence
    EXPECT_EQ(a.value, 0.0f);
    Step(23);
    EXPECT_NEAR(a.value, 1.0f, 1e-3f);
    Step(15);
    EXPECT_EQ(a.value, 2.0f);
    EXPECT_EQ(innerDone, 2);
    EXPECT_EQ(outerDone, 1);
    EXPECT_EQ(a.reads, 2) << "start values are read once, then rewound to";
    EXPECT_FALSE(inner.IsActive());
}

// Once appended, a tween is driven by its sequence alone: Kill, Complete and Pause on its own
// handle change nothing, and its target no longer finds it. The sequence's own key still works and
// finishes both items together.
TEST_F(SequenceTest, ItsTweensBelongToIt) {
    Channel a, b;
    int target = 0, key = 0;
    Tween item = a.To(1, 1.0f).SetTarget(&target);
    Sequence s = Sequence::Create().Append(item).Join(b.To(1, 1.0f)).SetTarget(&key);
    EXPECT_EQ(Tweens::Count(), 1);
    Step(30);
    EXPECT_EQ(Tweens::Kill(&target), 0) << "found only through the sequence";
    item.Kill();
    item.Complete();
    item.Pause();
    EXPECT_TRUE(item.IsActive());
    EXPECT_TRUE(item.IsPlaying());
    Step(6);
    EXPECT_NEAR(a.value, 0.6f, 1e-3f);
    EXPECT_EQ(Tweens::Complete(&key), 1);
    EXPECT_EQ(a.value, 1.0f);
    EXPECT_EQ(b.value, 1.0f);
    EXPECT_FALSE(item.IsActive());
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AnItemWhoseTargetDiedDropsOutAndTheSequencePlaysOn) {
    Channel a, b;
    bool alive = true;
    bool done = false;
    Sequence::Create()
        .Append(a.To(1, 0.5f).SetTarget(&a, [&] { return alive; }))
        .Join(b.To(1, 0.5f))
        .OnComplete([&] { done = true; });
    // The target dies half way through. Its item stays at the value it had, about 0.5, yet keeps
    // its place in the timeline, so the sequence still ends after 30 frames.
    Step(15);
    alive = false;
    const float held = a.value;
    Step(15);
    EXPECT_EQ(a.value, held);
    EXPECT_EQ(b.value, 1.0f);
    EXPECT_TRUE(done);
}

TEST_F(SequenceTest, LayoutIsRefusedOnceItPlaysAndSaysSo) {
    std::vector<std::string> errors;
    // The observer refers to the local list, so the previous one is put back before the test ends.
    // It still receives lines while the log is quiet.
    auto previous = Log::SetObserver([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    Log::SetQuiet(true);
    Channel a, b;
    Sequence s = Sequence::Create().Append(a.To(1, 0.5f));
    Tween nested = b.To(1, 0.5f);
    s.Append(s);  // into itself
    Step();
    s.Append(nested).AppendInterval(1);
    Log::SetQuiet(false);
    Log::SetObserver(previous);
    // One error each for appending the sequence to itself, for the late Append and for the late
    // AppendInterval.
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_TRUE(nested.IsPlaying()) << "a refused tween plays on its own";
    // 30 frames in all are the original 0.5 s; an accepted interval would have made it 1.5 s.
    Step(29);
    EXPECT_FALSE(s.IsActive()) << "its length did not change";
}

}  // namespace
}  // namespace bf
