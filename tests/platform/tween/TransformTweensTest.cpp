/*
 * Runs the transform shortcuts on a real object below a shifted parent, stepped by a real engine.
 * A hook in the tween phase passes the frame's times to Tweens::Update, so the order of tweening
 * and destruction is the engine's own. The tests check where each property ends, which way
 * rotations turn, and that tweens stop when they are killed by key or when their object is
 * destroyed.
 */
#include "platform/tween/TransformTweens.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "TweenFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

namespace bf {
namespace {

// A real engine frame: tweens run in the engine's tween phase, destruction at the end of the frame.
class TransformTweens : public testing::TweenFixture {
  protected:
    // The base fixture is set up first and torn down last, with the engine living in between. The
    // parent's offset of 10 on x makes world and local positions differ, so a shortcut that mixes
    // them up misses its end value.
    void SetUp() override {
        TweenFixture::SetUp();
        m_engine = std::make_unique<Engine>();
        m_engine->AddHook(FramePhase::Tweens,
                          [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
        m_parent = &m_engine->ActiveScene().CreateObject("parent");
        m_parent->GetTransform().SetLocalPosition({10, 0, 0});
        m_object = &m_engine->ActiveScene().CreateObject("object", &m_parent->GetTransform());
    }
    void TearDown() override {
        m_engine.reset();
        TweenFixture::TearDown();
    }
    // Steps by the fixed frame time, so 30 frames cover the 0.5 s that most tweens here last.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_engine->Step(Time::kFixedFrameTime);
    }
    // Not to be called once a test has destroyed the object, since m_object is null from then on.
    Transform& T() { return m_object->GetTransform(); }
    // The starting state that the end values below are written for: MoveXTo, for example, keeps y
    // = 2 from here.
    void Reset() {
        T().SetLocalPosition({1, 2, 0});
        T().SetLocalScale(Vec3::One());
        T().SetLocalEulerAngles({});
    }

    std::unique_ptr<Engine> m_engine;
    // Not owned: the objects belong to the engine's scene. A test that destroys one clears the
    // pointer itself.
    GameObject* m_parent = nullptr;
    GameObject* m_object = nullptr;
};

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TransformTweens, EachShortcutDrivesItsOwnPropertyToItsEnd) {
    // How to start one shortcut, which property to read back, and the value expected there once it
    // has finished. Punches and shakes end on the values set by Reset.
    struct Case {
        const char* name;
        std::function<Tween(Transform&)> make;
        std::function<Vec3(Transform&)> read;
        Vec3 end;
    };
    auto local = [](Transform& t) { return t.LocalPosition(); };
    auto scale = [](Transform& t) { return t.LocalScale(); };
    auto angles = [](Transform& t) { return t.LocalEulerAngles(); };
    // The object sits at local (1, 2, 0) under a parent at (10, 0, 0): world moves show up shifted.
    const Case cases[] = {
        {"MoveTo",
         [](Transform& t) {
             // World (0, 5, 0) under a parent at x = 10 is local (-10, 5, 0).
             return MoveTo(t, {0, 5, 0}, 0.5f);
         },
         local,
         {-10, 5, 0}},
        {"MoveXTo", [](Transform& t) { return MoveXTo(t, 12, 0.5f); }, local, {2, 2, 0}},
        {"MoveYTo", [](Transform& t) { return MoveYTo(t, 7, 0.5f); }, local, {1, 7, 0}},
        {"LocalMoveTo",
         [](Transform& t) {
             return LocalMoveTo(t, {3, 4, 5}, 0.5f);
         },
         local,
         {3, 4, 5}},
        {"LocalMoveXTo", [](Transform& t) { return LocalMoveXTo(t, 3, 0.5f); }, local, {3, 2, 0}},
        {"LocalMoveYTo", [](Transform& t) { return LocalMoveYTo(t, 3, 0.5f); }, local, {1, 3, 0}},
        {"ScaleTo",
         [](Transform& t) {
             return ScaleTo(t, {2, 3, 4}, 0.5f);
         },
         scale,
         {2, 3, 4}},
        {"ScaleTo uniform", [](Transform& t) { return ScaleTo(t, 0.5f, 0.5f); }, scale, {0.5f, 0.5f, 0.5f}},
        {"ScaleXTo", [](Transform& t) { return ScaleXTo(t, 2, 0.5f); }, scale, {2, 1, 1}},
        {"ScaleYTo", [](Transform& t) { return ScaleYTo(t, 2, 0.5f); }, scale, {1, 2, 1}},
        {"LocalRotateTo",
         [](Transform& t) {
             return LocalRotateTo(t, {0, 0, 270}, 0.5f);
         },
         angles,
         {0, 0, 270}},
        {"PunchPosition",
         [](Transform& t) {
             return PunchPosition(t, {0, 1, 0}, 0.5f, 1, 0.05f);
         },
         local,
         {1, 2, 0}},
        {"PunchScale",
         [](Transform& t) {
             return PunchScale(t, {1, 1, 1}, 0.5f);
         },
         scale,
         {1, 1, 1}},
        {"PunchRotation",
         [](Transform& t) {
             return PunchRotation(t, {0, 0, 30}, 0.5f);
         },
         angles,
         {0, 0, 0}},
        {"ShakePosition",
         [](Transform& t) {
             return ShakePosition(t, 0.5f, {1, 1, 0});
         },
         local,
         {1, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left its property at the end value, so without this a later case would
        // start from the wrong place.
        Reset();
        const Vec3 before = c.read(T());
        Tween tween = c.make(T());
        EXPECT_EQ(tween.Target(), &T());
        // 10 frames fall inside the 0.5 s, and the next 20 complete it exactly. No case is
        // therefore still running when the next one starts.
        Frames(10);
        EXPECT_NE(c.read(T()), before) << "moving";
        Frames(20);
        ExpectNear(c.read(T()), c.end);
        EXPECT_FALSE(tween.IsActive());
    }
    // 270° is the short way from 0 only as −90°: half way the object points at −45°.
    Reset();
    LocalRotateTo(T(), {0, 0, 270}, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(T().LocalEulerAngles().z, -45.0f, 1e-3f);
}

// 45 frames are 0.75 s, or 2.5 cycles of 0.3 s, and 2.5 * 90 is 225. The angle is expected to keep
// growing past 180 rather than wrap round.
TEST_F(TransformTweens, IncrementalRotationSpinsAQuarterTurnPerCycle) {
    Reset();
    LocalRotateTo(T(), {0, 0, 90}, 0.3f).SetLoops(-1, LoopType::Incremental).SetEase(Ease::Linear);
    Frames(45);
    EXPECT_NEAR(T().LocalEulerAngles().z, 225.0f, 1e-2f);
}

// The transform is the key shared by its move, scale and rotation tweens, hence 3. The parent's
// tween has another key and goes on; it does not disturb the last comparison, because moving a
// parent leaves the child's local position alone.
TEST_F(TransformTweens, KillByTransformStopsEveryKind) {
    Reset();
    LocalMoveTo(T(), {5, 5, 0}, 1);
    ScaleTo(T(), 2, 1);
    PunchRotation(T(), {0, 0, 20}, 1);
    Tween other = LocalMoveTo(m_parent->GetTransform(), {0, 0, 0}, 1);
    Frames(10);
    EXPECT_EQ(Tweens::Kill(&T()), 3);
    const Vec3 position = T().LocalPosition();
    Frames(10);
    EXPECT_EQ(T().LocalPosition(), position);
    EXPECT_TRUE(other.IsActive());
}

// Both tweens have plenty left to run after 12 frames, one lasting 1 s and the other endless, so
// they can only have stopped because of the destruction. Stopping this way does not count as
// completion, so OnComplete stays silent.
TEST_F(TransformTweens, ADestroyedObjectStopsItsTweens) {
    Reset();
    int completions = 0;
    Tween move = LocalMoveTo(T(), {5, 5, 0}, 1).OnComplete([&] { ++completions; });
    Tween punch = PunchScale(T(), {1, 1, 1}, 1).SetLoops(-1);
    Frames(10);
    m_engine->Destroy(*m_object);
    m_object = nullptr;
    Frames(2);  // destroyed at the end of the first; the tweens must not touch it on the second
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(punch.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tweens::Count(), 0);
}

// A delayed call animates nothing, so the link alone ties it to an object. Only the child is
// destroyed: its call is dropped, while the parent's fires at 0.5 s, well within the 60 frames.
TEST_F(TransformTweens, ALinkedDelayedCallRunsWhileItsOwnerLivesAndDiesWithIt) {
    int ownerGone = 0;
    int ownerLives = 0;
    Tween::DelayedCall(0.5f, [&] { ++ownerGone; }).SetLink(*m_object);
    Tween::DelayedCall(0.5f, [&] { ++ownerLives; }).SetLink(*m_parent);
    EXPECT_TRUE(Tweens::IsTweening(m_object));  // the owner is the key
    m_engine->Destroy(*m_object);
    m_object = nullptr;
    Frames(60);
    EXPECT_EQ(ownerGone, 0);
    EXPECT_EQ(ownerLives, 1);
    EXPECT_EQ(Tweens::Count(), 0);
}

}  // namespace
}  // namespace bf
