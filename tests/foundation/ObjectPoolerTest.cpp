/*
 * Exercises a pool that builds copies of templates ahead of time, hands them out by template name
 * and takes them back after a delay. The fixture sets up one pool with five entries, and the tests
 * spawn and return copies while stepping the engine frame by frame. Two conditions decide whether
 * a copy is free: it is ready, meaning no return is pending, and it is not active in the
 * hierarchy. Returns run as routines on the pool, so they need frames to pass and are cut short
 * when the pool is switched off.
 */
#include "foundation/ObjectPooler.h"

#include <gtest/gtest.h>

#include "tests/platform/core/EngineFixture.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace bf {
namespace {

// Stands for the behaviour on a pooled template (a beat target, an effect).
class Payload : public Component {};

// The template's name becomes the name of its copies and the key for spawning. The Payload added
// here lets a test see that the build function ran.
Template Named(const char* name) {
    return {name, [](GameObject& o) { o.AddComponent<Payload>(); }};
}

class ObjectPoolerTest : public test::EngineFixture {
  protected:
    // Four entries have a template and give 3 + 2 + 1 + 0 = 6 copies. "Unset" has none, so its
    // amount of 5 adds nothing.
    void SetUp() override {
        EngineFixture::SetUp();
        std::vector<ObjectPoolItem> items;
        items.push_back({"Beats", Named("GunBeat"), 3, {}});
        items.push_back({"Unset", Template{}, 5, {}});
        items.push_back({"Effect", Named("HitA"), 2, {}});
        items.push_back({"Solo", Named("Solo"), 1, {}});
        items.push_back({"Lazy", Named("Lazy"), 0, {}});
        GameObject& host = Main().CreateObject("Pool");
        host.SetActive(false);  // configured before its creation step runs
        m_pool = &host.AddComponent<ObjectPooler>(std::move(items));
        host.SetActive(true);
    }

    ObjectPooler& Pool() { return *m_pool; }
    // Walks pooledObjects from front to back, so the result is in creation order, which is also
    // the order in which free copies are handed out.
    std::vector<GameObject*> CopiesNamed(std::string_view name) {
        std::vector<GameObject*> out;
        for (auto& r : Pool().pooledObjects) {
            if (r.parentName == name) out.push_back(r.gameObject.Get());
        }
        return out;
    }
    // True for a copy in use too: it turns false only while a return is pending. The copy must
    // carry a PoolItem, because the pointer is used unchecked.
    static bool Ready(GameObject* o) { return o->GetComponent<PoolItem>()->IsReadyToSpawn(); }

    // Not owned: the component lives on the "Pool" object in the scene.
    ObjectPooler* m_pool = nullptr;
};

TEST_F(ObjectPoolerTest, StartBuildsOneHolderPerTemplateWithSwitchedOffCopies) {
    EXPECT_EQ(Pool().pooledObjects.size(), 6u);
    GameObject* holder = Pool().GetParentObject("GunBeat");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetTransform().Parent(), &Pool().GetTransform());
    EXPECT_EQ(holder->GetTransform().ChildCount(), 3);
    for (GameObject* copy : CopiesNamed("GunBeat")) {
        EXPECT_EQ(copy->Name(), "GunBeat");
        EXPECT_EQ(copy->GetTransform().Parent(), &holder->GetTransform());
        EXPECT_FALSE(copy->ActiveSelf());
        EXPECT_TRUE(Ready(copy));
        EXPECT_NE(copy->GetComponent<Payload>(), nullptr);
    }
    EXPECT_FALSE(Pool().itemsToPool[1].parentInPool);  // no template: passed over
    EXPECT_EQ(Pool().GetParentObject("Lazy")->GetTransform().ChildCount(), 0);
}

// Three copies exist, so the fourth spawn has to make one. It goes to the back of the list, which
// grows from 6 to 7, and under the same holder as the others.
TEST_F(ObjectPoolerTest, GrowsByOneWhenAllAreInUseThenReusesInCreationOrder) {
    const auto initial = CopiesNamed("GunBeat");
    std::vector<GameObject*> spawned;
    for (int i = 0; i < 4; ++i) spawned.push_back(Pool().SpawnObjectPool("GunBeat"));
    EXPECT_EQ(std::vector<GameObject*>(spawned.begin(), spawned.begin() + 3), initial);
    EXPECT_EQ(Pool().pooledObjects.back().gameObject.Get(), spawned[3]);
    EXPECT_EQ(spawned[3]->GetTransform().Parent(), &Pool().GetParentObject("GunBeat")->GetTransform());
    EXPECT_TRUE(spawned[3]->ActiveInHierarchy());
    EXPECT_EQ(Pool().pooledObjects.size(), 7u);

    for (GameObject* copy : spawned) Pool().DespawnObjectPool(copy, 0);
    // Even a return with delay 0 ends in the next frame. Without this step the four copies would
    // still be out of use, and the spawns below would make new ones.
    Step();
    std::vector<GameObject*> again;
    for (int i = 0; i < 4; ++i) again.push_back(Pool().SpawnObjectPool("GunBeat"));
    EXPECT_EQ(again, spawned);
    EXPECT_EQ(Pool().pooledObjects.size(), 7u);
}

// At 60 frames a second the delay of 1.0 takes 60 steps: after 59 the copy is still on, and the
// next one switches it off.
TEST_F(ObjectPoolerTest, DelayedReturnKeepsTheCopyVisibleAndOutOfUseUntilItEnds) {
    GameObject* only = Pool().SpawnObjectPool("Solo");
    Pool().DespawnObjectPool(&only->GetTransform(), 1.0f);
    EXPECT_TRUE(only->ActiveSelf());
    EXPECT_FALSE(Ready(only));
    GameObject* other = Pool().SpawnObjectPool("Solo");
    EXPECT_NE(other, only);  // the only copy is returning, so the pool grew
    Step(59);
    EXPECT_TRUE(only->ActiveSelf());
    Step();
    EXPECT_FALSE(only->ActiveSelf());
    EXPECT_TRUE(Ready(only));
    EXPECT_EQ(Pool().SpawnObjectPool("Solo"), only);
}

TEST_F(ObjectPoolerTest, ZeroDelayStillWaitsForTheNextFrame) {
    class Returner : public Component {
      public:
        GameObject* copy = nullptr;
        void OnUpdate() override {
            // The exchange empties the member, so the return is asked for once and not again in
            // the second frame.
            if (copy) ObjectPooler::I().DespawnObjectPool(std::exchange(copy, nullptr), 0);
        }
    };
    GameObject* copy = Pool().SpawnObjectPool("GunBeat");
    Main().CreateObject("returner").AddComponent<Returner>().copy = copy;
    std::vector<bool> activeAtFrameEnd;
    // Sampled in the render phase, after the update that asked for the return. The copy is still
    // drawn in that frame and gone in the following one.
    GetEngine().AddHook(FramePhase::Render, [&] { activeAtFrameEnd.push_back(copy->ActiveSelf()); });
    Step(2);
    EXPECT_EQ(activeAtFrameEnd, (std::vector<bool>{true, false}));
}

TEST_F(ObjectPoolerTest, UnknownNameAndMissingObjectsChangeNothing) {
    const auto live = Object::LiveCount();
    EXPECT_EQ(Pool().SpawnObjectPool("Nope"), nullptr);
    EXPECT_EQ(Pool().SpawnObjectPool("gunbeat"), nullptr);  // names compare exactly
    Pool().DespawnObjectPool(static_cast<GameObject*>(nullptr), 0);
    GameObject& stranger = Main().CreateObject("stranger");
    Pool().DespawnObjectPool(&stranger, 0);
    Step();
    EXPECT_TRUE(stranger.ActiveSelf());
    // The one extra object is the stranger, so the failed spawns left nothing behind.
    EXPECT_EQ(Object::LiveCount(), live + 1);
    EXPECT_EQ(Pool().pooledObjects.size(), 6u);
}

TEST_F(ObjectPoolerTest, ZeroAmountMakesAnEmptyHolderThatFillsOnDemand) {
    GameObject* copy = Pool().SpawnObjectPool("Lazy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransform().Parent(), &Pool().GetParentObject("Lazy")->GetTransform());
    // Ready although just spawned, since no return has been asked for. Being active is what keeps
    // it from being handed out again.
    EXPECT_TRUE(Ready(copy));
}

TEST_F(ObjectPoolerTest, DespawnAllFreesEverythingAndAStaleReturnLeavesTheNextUserAlone) {
    const auto initial = CopiesNamed("GunBeat");
    GameObject* a = Pool().SpawnObjectPool("GunBeat");
    GameObject* b = Pool().SpawnObjectPool("GunBeat");
    Pool().DespawnObjectPool(a, 0.5f);
    // Takes effect at once, without a step, and also covers the copy whose return was still
    // pending.
    Pool().DespawnAll();
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_TRUE(Ready(a));
    GameObject* next = Pool().SpawnObjectPool("GunBeat");
    EXPECT_EQ(next, initial[0]);
    // The return was due after 0.5 * 60 = 30 frames, so 40 steps go well past the point where it
    // could have switched the copy off.
    Step(40);  // a's pending return ends now; a is in use again and stays so
    EXPECT_TRUE(next->ActiveSelf());
    EXPECT_TRUE(Ready(next));
}

// A copy is taken for free when it is not active in the hierarchy, even if its own switch is still
// on. Turning the holder off therefore makes the copy in use the first free one, and it shows
// again with the holder.
TEST_F(ObjectPoolerTest, SwitchedOffHolderCountsItsReadyCopiesAsFree) {
    GameObject* inUse = Pool().SpawnObjectPool("GunBeat");
    GameObject* holder = Pool().GetParentObject("GunBeat");
    holder->SetActive(false);
    EXPECT_EQ(Pool().SpawnObjectPool("GunBeat"), inUse);
    EXPECT_FALSE(inUse->ActiveInHierarchy());
    holder->SetActive(true);
    EXPECT_TRUE(inUse->ActiveInHierarchy());
}

TEST_F(ObjectPoolerTest, ReplaceRebuildsTheEntryUnderTheNewTemplateName) {
    const auto before = Pool().pooledObjects.size();
    // A template without a build function is refused: the entry, its copies and its holder stay as
    // they were.
    Pool().ReplacePoolObjectByName("Effect", Template{"Empty", nullptr});
    EXPECT_EQ(Pool().pooledObjects.size(), before);
    EXPECT_NE(Pool().GetParentObject("HitA"), nullptr);

    GameObject* holder = Pool().GetParentObject("HitA");
    // Ref turns false once its object is destroyed, which lets the test look at both old copies
    // after the step, when plain pointers would dangle.
    Ref<GameObject> inUse(Pool().SpawnObjectPool("HitA"));
    Ref<GameObject> idle(CopiesNamed("HitA")[1]);
    Pool().ReplacePoolObjectByName("Effect", Named("HitB"));
    // The list is exchanged immediately, but the old objects are only destroyed during the step
    // below. The holder is kept and answers to the new template name, while the entry's own name,
    // "Effect", stays the key for replacing.
    EXPECT_TRUE(CopiesNamed("HitA").empty());
    EXPECT_EQ(CopiesNamed("HitB").size(), 2u);
    EXPECT_EQ(Pool().GetParentObject("HitB"), holder);
    EXPECT_EQ(Pool().GetParentObject("HitA"), nullptr);
    EXPECT_EQ(Pool().itemsToPool[2].name, "Effect");
    EXPECT_EQ(Pool().SpawnObjectPool("HitA"), nullptr);
    Step();
    EXPECT_FALSE(inUse);
    EXPECT_FALSE(idle);
    GameObject* fresh = Pool().SpawnObjectPool("HitB");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Name(), "HitB");
    EXPECT_EQ(holder->GetTransform().ChildCount(), 2);
}

TEST_F(ObjectPoolerTest, ReturnsCutShortBySwitchingThePoolOffStillFreeTheCopy) {
    GameObject* copy = Pool().SpawnObjectPool("Solo");
    Pool().DespawnObjectPool(copy, 5.0f);
    // This ends the pending return long before its 5 seconds are up. The copy has to be freed at
    // that moment, or it would stay out of use for good.
    Pool().GetGameObject().SetActive(false);
    EXPECT_TRUE(Ready(copy));
    EXPECT_FALSE(copy->ActiveSelf());

    GameObject* second = Pool().SpawnObjectPool("Solo");  // the pool is off, so every ready copy counts free
    // With the pool off there are no frames to wait for, so the return is complete when the call
    // comes back.
    Pool().DespawnObjectPool(second, 1.0f);
    EXPECT_TRUE(Ready(second));
    Pool().GetGameObject().SetActive(true);
    EXPECT_EQ(Pool().SpawnObjectPool("Solo"), copy);
}

TEST_F(ObjectPoolerTest, ReturnsOfDifferentDelaysEachEndOnTheirOwnFrame) {
    struct Case {
        float delay;
        int frames;  // the frame, from the one it was asked in, at whose routine phase it ends
    };
    // The frame is delay * 60 and at least 1: 0.5 gives 30, 0.25 gives 15, and both 0 and -1 end
    // in the next frame. Six spawns exceed the three ready-made copies, so returns of grown copies
    // are covered too.
    const std::vector<Case> cases = {{0.5f, 30}, {0, 1}, {1.0f, 60}, {-1, 1}, {0.25f, 15}, {0.25f, 15}};
    std::vector<GameObject*> copies;
    for (std::size_t i = 0; i < cases.size(); ++i) copies.push_back(Pool().SpawnObjectPool("GunBeat"));
    for (std::size_t i = 0; i < cases.size(); ++i) Pool().DespawnObjectPool(copies[i], cases[i].delay);
    // Runs one frame past the longest return, which ends at 60, and checks each copy in every
    // frame, so one that ends early or late is caught.
    for (int frame = 1; frame <= 61; ++frame) {
        Step();
        for (std::size_t i = 0; i < cases.size(); ++i) {
            // The leading :: is needed: inside bf the plain name testing finds bf::testing, where
            // AllocationCounter lives.
            SCOPED_TRACE(::testing::Message() << "delay " << cases[i].delay << ", frame " << frame);
            EXPECT_EQ(copies[i]->ActiveSelf(), frame < cases[i].frames);
            EXPECT_EQ(Ready(copies[i]), frame >= cases[i].frames);
        }
    }
}

TEST_F(ObjectPoolerTest, AReturnAskedFromARoutineIsFreedWhenThePoolGoesOffBeforeItsFirstFrame) {
    // The routine asks for the return while routines are being resumed, then switches the pool off in
    // the same breath: the return never got a frame of its own, yet the copy must not stay out of use.
    class Returner : public Component {
      public:
        GameObject* copy = nullptr;
        void OnStart() override { StartRoutine(ReturnAndSwitchOff()); }

      private:
        Routine ReturnAndSwitchOff() {
            co_await NextFrame{};
            ObjectPooler::I().DespawnObjectPool(copy, 1.0f);
            ObjectPooler::I().GetGameObject().SetActive(false);
        }
    };
    GameObject* copy = Pool().SpawnObjectPool("Solo");
    Main().CreateObject("returner").AddComponent<Returner>().copy = copy;
    // Three frames are enough for the routine to start and to get past its wait, but far fewer
    // than the 60 the delay asks for. Only switching the pool off can have freed the copy.
    Step(3);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(Ready(copy));
}

TEST_F(ObjectPoolerTest, SpawnsAndReturnsDoNotAllocateOnceThePoolIsWarm) {
    // Uses all three "GunBeat" copies at once, since each is still returning when the next is
    // spawned. The delays are 0, 0.1 and 0.2 seconds, the longest about 12 frames, so the 20 steps
    // after each round bring everything back.
    const auto round = [&] {
        for (int i = 0; i < 3; ++i) Pool().DespawnObjectPool(Pool().SpawnObjectPool("GunBeat"), 0.1f * i);
        Pool().DespawnObjectPool(Pool().SpawnObjectPool("HitA"), 0.05f);
    };
    // Warm-up: these rounds may still allocate, and are left out of the count.
    for (int i = 0; i < 4; ++i) {
        round();
        Step(20);
    }
    const auto copies = Pool().pooledObjects.size();
    long allocations = 0;
    for (int i = 0; i < 10; ++i) {
        // Counting covers only the round and its frames. The expectations stay outside, so their
        // own allocations do not show up.
        testing::AllocationCounter::Start();
        round();
        Step(20);
        allocations += testing::AllocationCounter::Stop();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(Pool().pooledObjects.size(), copies);  // every copy came back in time to be reused
}

}  // namespace
}  // namespace bf
