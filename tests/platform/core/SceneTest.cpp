/*
 * Drives a real engine through scene loads, destruction, reparenting and whole frames, checking
 * which objects remain and in what order their callbacks ran. Recorder components write into the
 * fixture's journal, and Take() hands over what was logged since the previous call. Setup logs
 * entries as well, so the order tests empty the journal just before the action they measure. A
 * scene is registered with a callback that fills it when it is loaded. LoadScene acts at once
 * between frames but is held back until the end of a running frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "tests/platform/core/EngineFixture.h"
#include "tests/platform/core/Recorder.h"

namespace bf::test {
namespace {

using ::testing::ElementsAre;

class Marker : public Component {};

class Scenes : public EngineFixture {
  protected:
    Journal m_log;
    // Moves the entries out and leaves an empty journal, so consecutive expectations never see the
    // same entry twice.
    Journal Take() { return std::exchange(m_log, {}); }
};

TEST_F(Scenes, LoadKeepsDontDestroyOnLoadObjectsAndRebuilds) {
    GetEngine().RegisterScene(
        "Game", [this](Scene& s) { s.CreateObject("fresh").AddComponent<Recorder>(m_log, "fresh"); });
    GameObject& keeper = Main().CreateObject("keeper");
    keeper.AddComponent<Recorder>(m_log, "keeper");
    GameObject& child = Main().CreateObject("child", &keeper.GetTransform());
    child.MarkDontDestroyOnLoad();  // applies to the whole tree
    Main().CreateObject("doomed").AddComponent<Recorder>(m_log, "doomed");
    Ref<GameObject> kept(keeper);
    Take();

    GetEngine().LoadScene("Game");
    // The old scene is torn down before the new one is built. No entry from the keeper appears:
    // surviving a load neither disables nor recreates it.
    EXPECT_THAT(Take(), ElementsAre("doomed.Disable", "doomed.Destroy", "fresh.Create", "fresh.Enable"));
    EXPECT_EQ(Main().Name(), "Game");
    EXPECT_EQ(kept.Get(), &keeper);
    EXPECT_EQ(&keeper.GetScene(), &GetEngine().PersistentScene());
    EXPECT_EQ(&child.GetScene(), &GetEngine().PersistentScene());
    EXPECT_EQ(Main().Find("doomed"), nullptr);
    // Both scenes hold a Recorder here; the active scene's wins over the persistent one's.
    EXPECT_EQ(GetEngine().FindObjectOfType<Recorder>(), Main().Find("fresh")->GetComponent<Recorder>());
    Destroy(*Main().Find("fresh"));
    // Destruction takes effect within a frame, so the second lookup needs this step before it can
    // fall through to the keeper.
    Step();
    EXPECT_EQ(GetEngine().FindObjectOfType<Recorder>(), keeper.GetComponent<Recorder>());
}

TEST_F(Scenes, LoadDuringAFrameWaitsForItsEnd) {
    GetEngine().RegisterScene("Next", [](Scene& s) { s.CreateObject("next"); });
    GameObject& o = Main().CreateObject("o");
    auto& r = o.AddComponent<Recorder>(m_log, "o");
    r.onUpdate = [this] {
        GetEngine().LoadScene("Next");
        // Logs the active scene right after the request; "Main" in the journal shows that the load
        // has not happened yet.
        m_log.push_back(Main().Name());
    };
    Take();
    Step();
    EXPECT_THAT(Take(), ElementsAre("o.Start", "o.Update", "Main", "o.LateUpdate", "o.Disable", "o.Destroy"));
    EXPECT_NE(Main().Find("next"), nullptr);
}

TEST_F(Scenes, UnknownSceneIsLoggedAndNothingChanges) {
    LogCapture capture;
    Main().CreateObject("stay");
    GetEngine().LoadScene("Nowhere");
    EXPECT_NE(Main().Find("stay"), nullptr);
    EXPECT_THAT(capture.Errors(), ElementsAre("Unknown scene: Nowhere"));
}

TEST_F(Scenes, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    GameObject& off = Main().CreateObject("off");
    off.SetActive(false);
    auto& hidden = off.AddComponent<Marker>();
    EXPECT_EQ(GetEngine().FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(GetEngine().FindObjectOfType<Marker>(true), &hidden);
    EXPECT_EQ(Main().FindObjectsOfType<Marker>(true).size(), 1u);
}

TEST_F(Scenes, ReparentingAcrossScenesMovesOwnership) {
    GameObject& persistent = GetEngine().PersistentScene().CreateObject("holder");
    GameObject& o = Main().CreateObject("o");
    Main().CreateObject("kid", &o.GetTransform());
    o.GetTransform().SetParent(&persistent.GetTransform());
    EXPECT_EQ(&o.GetScene(), &GetEngine().PersistentScene());
    // The kid was never reparented itself; it changes scene because its parent did.
    EXPECT_EQ(&o.GetTransform().Find("kid")->GetGameObject().GetScene(), &GetEngine().PersistentScene());
    EXPECT_TRUE(Main().Roots().empty());
    GetEngine().RegisterScene("Empty", [](Scene&) {});
    // Replacing the active scene would destroy the kid if that scene still owned it.
    GetEngine().LoadScene("Empty");
    EXPECT_EQ(GetEngine().PersistentScene().Find("kid")->Name(), "kid");
}

TEST_F(Scenes, FramePhasesRunInOrder) {
    struct Phased : Component {
        Journal* log = nullptr;
        Routine Waits() {
            for (;;) {
                co_await NextFrame{};
                log->push_back("routine");
                co_await EndOfFrame{};
                log->push_back("end of frame");
            }
        }
        void OnUpdate() override { log->push_back("update"); }
        void OnLateUpdate() override { log->push_back("late"); }
    };
    auto& p = Main().CreateObject("p").AddComponent<Phased>();
    // Must be set before the first step, since OnUpdate writes through this pointer.
    p.log = &m_log;
    Main().CreateObject("q").AddComponent<Recorder>(m_log, "q").SetEnabled(false);
    (void)p.StartRoutine(p.Waits());
    // A warm-up frame, its entries dropped below, which leaves the routine waiting at NextFrame
    // again.
    Step();
    Take();
    // Registered out of phase order on purpose of the check: the phase decides when a hook runs,
    // and registration order counts just within one phase, as the two Tweens hooks show.
    GetEngine().AddHook(FramePhase::Audio, [this] { m_log.push_back("audio"); });
    GetEngine().AddHook(FramePhase::Input, [this] { m_log.push_back("input"); });
    GetEngine().AddHook(FramePhase::Render, [this] { m_log.push_back("render"); });
    GetEngine().AddHook(FramePhase::Tweens, [this] { m_log.push_back("tweens"); });
    GetEngine().AddHook(FramePhase::Tweens, [this] {
        m_log.push_back("tweens 2");
        // Requested during Tweens, yet q.Destroy is logged after the end-of-frame routines and
        // before Render. Being disabled, q logs no update and no Disable.
        Destroy(*Main().Find("q"));
    });
    Step();
    EXPECT_THAT(Take(), ElementsAre("input", "update", "routine", "tweens", "tweens 2", "late",
                                    "end of frame", "q.Destroy", "render", "audio"));
}

}  // namespace
}  // namespace bf::test
