/*
 * Pins the order in which component callbacks run as objects are created, stepped, switched on and
 * off, reparented and destroyed. Recorders append each callback to the fixture's journal, and a
 * test compares the journal with the exact sequence it expects. Taking the journal also empties
 * it, so a check covers just what happened since the last take. On an active object Create and
 * Enable run at once, while Start waits for a step and destruction for the end of one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "tests/platform/core/EngineFixture.h"
#include "tests/platform/core/Recorder.h"

namespace bf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Lifecycle : public EngineFixture {
  protected:
    // Recorders keep a pointer to this journal. The base TearDown destroys the engine before this
    // member goes, so callbacks at teardown still have somewhere to write.
    Journal m_log;
    // Empties the journal in place, so the recorders' pointers stay good.
    Journal Take() { return std::exchange(m_log, {}); }
};

TEST_F(Lifecycle, RunsEachCallbackInItsTurn) {
    GameObject& a = Main().CreateObject("a");
    a.AddComponent<Recorder>(m_log, "a");
    EXPECT_THAT(Take(), ElementsAre("a.Create", "a.Enable"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("a.Update", "a.LateUpdate"));
    Destroy(a);
    EXPECT_THAT(Take(), IsEmpty());
    // The object is already pending when this step begins, so it gets no further Update or
    // LateUpdate before it goes.
    Step();
    EXPECT_THAT(Take(), ElementsAre("a.Disable", "a.Destroy"));
}

// A walk by object would give f, s1, s2; the order here is that of the AddComponent calls. Start
// comes right before the same component's first Update, while LateUpdate waits until all three
// have updated.
TEST_F(Lifecycle, UpdatesInComponentCreationOrderNotHierarchyOrder) {
    GameObject& first = Main().CreateObject("first");
    GameObject& second = Main().CreateObject("second");
    second.AddComponent<Recorder>(m_log, "s1");
    first.AddComponent<Recorder>(m_log, "f");
    second.AddComponent<Recorder>(m_log, "s2");
    Take();
    Step();
    EXPECT_THAT(Take(), ElementsAre("s1.Start", "s1.Update", "f.Start", "f.Update", "s2.Start", "s2.Update",
                                    "s1.LateUpdate", "f.LateUpdate", "s2.LateUpdate"));
}

TEST_F(Lifecycle, InactiveParentDefersCreationUntilFirstActivation) {
    GameObject& parent = Main().CreateObject("parent");
    parent.SetActive(false);
    GameObject& child = Main().CreateObject("child", &parent.GetTransform());
    child.AddComponent<Recorder>(m_log, "c");
    Step();
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_FALSE(child.ActiveInHierarchy());

    parent.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("c.Create", "c.Enable"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("c.Start", "c.Update", "c.LateUpdate"));

    // The step spent switched off adds nothing but the Disable. Switching on again enables the
    // component, but neither creates nor starts it a second time.
    parent.SetActive(false);
    Step();
    parent.SetActive(true);
    Step();
    EXPECT_THAT(Take(), ElementsAre("c.Disable", "c.Enable", "c.Update", "c.LateUpdate"));
}

// The object "off" was inactive before it got its recorder, so toggling the root brings it no
// callback at all. Parents come before children both ways here, unlike destruction, which goes
// children first.
TEST_F(Lifecycle, ActivationReachesChildrenButNotThoseSwitchedOffThemselves) {
    GameObject& root = Main().CreateObject("root");
    GameObject& on = Main().CreateObject("on", &root.GetTransform());
    GameObject& off = Main().CreateObject("off", &root.GetTransform());
    off.SetActive(false);
    root.AddComponent<Recorder>(m_log, "root");
    on.AddComponent<Recorder>(m_log, "on");
    off.AddComponent<Recorder>(m_log, "off");
    Take();
    root.SetActive(false);
    root.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("root.Disable", "on.Disable", "root.Enable", "on.Enable"));
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNotEnabledOrUpdated) {
    GameObject& holder = Main().CreateObject("holder");
    // With the holder off, adding the component does not run Create yet, which leaves room to
    // disable the component first. Activation then creates it without enabling it.
    holder.SetActive(false);
    auto& r = holder.AddComponent<Recorder>(m_log, "r");
    r.SetEnabled(false);
    holder.SetActive(true);
    Step();
    EXPECT_THAT(Take(), ElementsAre("r.Create"));
    r.SetEnabled(true);
    Step();
    r.SetEnabled(false);
    // Already disabled, so this call must not add a second Disable.
    r.SetEnabled(false);
    EXPECT_THAT(Take(), ElementsAre("r.Enable", "r.Start", "r.Update", "r.LateUpdate", "r.Disable"));
    EXPECT_FALSE(r.IsActiveAndEnabled());
}

TEST_F(Lifecycle, DestructionIsDeferredAndRunsChildrenFirst) {
    GameObject& p = Main().CreateObject("p");
    GameObject& c = Main().CreateObject("c", &p.GetTransform());
    GameObject& g = Main().CreateObject("g", &c.GetTransform());
    p.AddComponent<Recorder>(m_log, "p");
    c.AddComponent<Recorder>(m_log, "c");
    g.AddComponent<Recorder>(m_log, "g");
    Step();
    Take();
    Ref<GameObject> child(c);
    Destroy(p);
    Destroy(p);  // twice is harmless
    EXPECT_TRUE(p.IsPendingDestroy());
    EXPECT_EQ(child.Get(), &c);
    // The whole subtree goes in this one step, deepest object first, and each one's Disable comes
    // right before its Destroy. The handle does not keep the child alive: it turns null.
    Step();
    EXPECT_THAT(Take(),
                ElementsAre("g.Disable", "g.Destroy", "c.Disable", "c.Destroy", "p.Disable", "p.Destroy"));
    EXPECT_EQ(child.Get(), nullptr);
    EXPECT_TRUE(Main().Roots().empty());
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObjectAndSiblings) {
    GameObject& o = Main().CreateObject("o");
    auto& gone = o.AddComponent<Recorder>(m_log, "gone");
    auto& kept = o.AddComponent<Recorder>(m_log, "kept");
    Step();
    Take();
    Ref<Recorder> handle(gone);
    Destroy(gone);
    Destroy(gone);
    Step();
    // The entries of "kept" come first because destruction runs after the update and late update
    // passes; "gone" was pending before the step, so it is not updated.
    EXPECT_THAT(Take(), ElementsAre("kept.Update", "kept.LateUpdate", "gone.Disable", "gone.Destroy"));
    EXPECT_FALSE(handle);
    EXPECT_EQ(o.GetComponent<Recorder>(), &kept);
    EXPECT_FALSE(o.IsPendingDestroy());
}

// A component that never had its Create gets no Disable or Destroy either, so callbacks stay
// paired.
TEST_F(Lifecycle, NeverCreatedComponentIsDestroyedWithoutCallbacks) {
    GameObject& o = Main().CreateObject("o");
    o.SetActive(false);
    o.AddComponent<Recorder>(m_log, "r");
    Destroy(o);
    Step();
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(Lifecycle, DestroyInsideOnDestroyJoinsTheSameFrame) {
    GameObject& a = Main().CreateObject("a");
    GameObject& b = Main().CreateObject("b");
    auto& ra = a.AddComponent<Recorder>(m_log, "a");
    b.AddComponent<Recorder>(m_log, "b");
    // Queues b while the destroy pass is running, and that pass must pick b up before the step
    // ends. As b was not pending earlier in the frame, it still gets its Update and LateUpdate.
    // Destroying a again adds no second Disable or Destroy.
    ra.onDestroy = [&] {
        Destroy(b);
        Destroy(a);  // itself again, while being destroyed
    };
    Step();
    Take();
    Destroy(a);
    Step();
    EXPECT_THAT(Take(),
                ElementsAre("b.Update", "b.LateUpdate", "a.Disable", "a.Destroy", "b.Disable", "b.Destroy"));
    EXPECT_TRUE(Main().Roots().empty());
}

TEST_F(Lifecycle, ObjectsCreatedInOnDestroyUnderTheDyingObjectGoWithIt) {
    GameObject& a = Main().CreateObject("a");
    auto& ra = a.AddComponent<Recorder>(m_log, "a");
    // The child is made when the update passes are over, so it goes from Create to Destroy within
    // one step, with no Start or Update between.
    ra.onDestroy = [&] {
        Main().CreateObject("late", &a.GetTransform()).AddComponent<Recorder>(m_log, "late");
    };
    Destroy(a);
    Step();
    EXPECT_THAT(Take(), ElementsAre("a.Create", "a.Enable", "a.Disable", "a.Destroy", "late.Create",
                                    "late.Enable", "late.Disable", "late.Destroy"));
    EXPECT_TRUE(Main().Roots().empty());
}

TEST_F(Lifecycle, TreeChangesDuringUpdateTakePartFromTheNextFrame) {
    GameObject& spawner = Main().CreateObject("spawner");
    GameObject& victim = Main().CreateObject("victim");
    auto& rs = spawner.AddComponent<Recorder>(m_log, "s");
    victim.AddComponent<Recorder>(m_log, "v");
    int spawned = 0;
    rs.onUpdate = [&] {
        // Only the first Update changes the tree; without this guard every frame would spawn
        // again.
        if (spawned++ > 0) return;
        Main().CreateObject("new").AddComponent<Recorder>(m_log, "n");
        spawner.AddComponent<Recorder>(m_log, "s2");
        Destroy(victim);
    };
    Take();
    Step();
    // New components are created and enabled inside the callback itself, but start in the next
    // step. The victim was destroyed before its turn came, so it gets neither Start nor Update.
    EXPECT_THAT(Take(), ElementsAre("s.Start", "s.Update", "n.Create", "n.Enable", "s2.Create", "s2.Enable",
                                    "s.LateUpdate", "v.Disable", "v.Destroy"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("s.Update", "n.Start", "n.Update", "s2.Start", "s2.Update",
                                    "s.LateUpdate", "n.LateUpdate", "s2.LateUpdate"));
}

TEST_F(Lifecycle, DeactivatingAnotherObjectMidWalkStopsItsUpdate) {
    GameObject& a = Main().CreateObject("a");
    GameObject& b = Main().CreateObject("b");
    auto& ra = a.AddComponent<Recorder>(m_log, "a");
    b.AddComponent<Recorder>(m_log, "b");
    Step();
    Take();
    // b is switched off after the pass has begun but before its turn, so its state must be looked
    // at when its turn comes, not when the pass starts.
    ra.onUpdate = [&] { b.SetActive(false); };
    Step();
    EXPECT_THAT(Take(), ElementsAre("a.Update", "b.Disable", "a.LateUpdate"));
}

// A throw costs only the callback it came from: a still gets its LateUpdate, and b after it runs
// as usual.
TEST_F(Lifecycle, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    LogCapture capture;
    GameObject& a = Main().CreateObject("a");
    auto& ra = a.AddComponent<Recorder>(m_log, "a");
    a.AddComponent<Recorder>(m_log, "b");
    ra.onUpdate = [] { throw std::runtime_error("boom"); };
    Step();
    EXPECT_THAT(Take(), ElementsAre("a.Create", "a.Enable", "b.Create", "b.Enable", "a.Start", "a.Update",
                                    "b.Start", "b.Update", "a.LateUpdate", "b.LateUpdate"));
    EXPECT_THAT(capture.Errors(), ElementsAre("OnUpdate of a failed: boom"));
}

TEST_F(Lifecycle, InstantiateRunsTheLifecycleOnceOnTheFinishedObject) {
    GameObject* built = nullptr;
    const Template tmpl{
        "Thing", [&](GameObject& o) {
            o.AddComponent<Recorder>(m_log, "root");
            Main().CreateObject("part", &o.GetTransform()).AddComponent<Recorder>(m_log, "part");
            // The build function works on an inactive object, which holds back Create and Enable
            // until the whole tree stands. That is why "built" comes before all callbacks.
            EXPECT_FALSE(o.ActiveInHierarchy());
            m_log.push_back("built");
        }};
    built = &Instantiate(tmpl);
    EXPECT_EQ(built->Name(), "Thing");
    EXPECT_THAT(Take(), ElementsAre("built", "root.Create", "root.Enable", "part.Create", "part.Enable"));

    // A build function may switch its own object off; Instantiate then leaves it off, and its
    // component waits uncreated.
    const Template dormant{"Dormant", [&](GameObject& o) {
                               o.AddComponent<Recorder>(m_log, "d");
                               o.SetActive(false);
                           }};
    GameObject& d = Instantiate(dormant, &built->GetTransform());
    EXPECT_FALSE(d.ActiveSelf());
    EXPECT_EQ(d.GetTransform().Parent(), &built->GetTransform());
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    GameObject& off = Main().CreateObject("off");
    off.SetActive(false);
    GameObject& o = Main().CreateObject("o");
    o.AddComponent<Recorder>(m_log, "o");
    Take();
    // Both callbacks run inside SetParent, without a step. Going back to the top level makes the
    // object active again, as its own switch was never turned off.
    o.GetTransform().SetParent(&off.GetTransform());
    o.GetTransform().SetParent(nullptr);
    EXPECT_THAT(Take(), ElementsAre("o.Disable", "o.Enable"));
}

}  // namespace
}  // namespace bf::test
