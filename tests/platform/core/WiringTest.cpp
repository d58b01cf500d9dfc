/*
 * Checks that a component's declared references are verified before it starts. DeclareWiring names
 * the fields, MissingWiring lists those still unset, and a gap turns into a WiringError thrown out
 * of the engine's step. Tests add the component to an inactive object, fill in the fields, then
 * activate it, because activation is what lets OnCreate run. A component that fails the check gets
 * neither OnStart nor OnUpdate, while the engine itself can keep stepping.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "tests/platform/core/EngineFixture.h"

namespace bf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Two required references, one list of them and an optional one; counts what ran.
class Launcher : public Component {
  public:
    GameObject* m_target = nullptr;
    Ref<GameObject> m_light;
    std::vector<GameObject*> m_stages;
    // Left out of DeclareWiring, which is what makes it optional: it is never reported, even when
    // null.
    GameObject* m_sound = nullptr;  // optional
    bool checkOnCreate = false;
    int creates = 0;
    int starts = 0;
    int updates = 0;

  protected:
    void DeclareWiring(Wiring& wiring) const override {
        // The order of these calls is the order in which missing names are reported.
        wiring.Require("m_target", m_target).Require("m_light", m_light).RequireEach("m_stages", m_stages);
    }
    void OnCreate() override {
        // Throws when something is missing, so the counter below stays at 0 and shows that
        // OnCreate was cut short.
        if (checkOnCreate) RequireWiring();
        ++creates;
    }
    void OnStart() override { ++starts; }
    void OnUpdate() override { ++updates; }
};

class WiringTest : public EngineFixture {
  protected:
    // An inactive object, so a test wires before OnCreate, as scene builders do.
    Launcher& Add(GameObject& object) {
        object.SetActive(false);
        return object.AddComponent<Launcher>();
    }
};

TEST_F(WiringTest, MissingLists_TheDeclaredFieldsNotWiredInOrder) {
    GameObject& object = Main().CreateObject("launcher");
    GameObject& other = Main().CreateObject("other");
    Launcher& launcher = Add(object);
    // A list with no entries counts as missing, just like a null pointer.
    EXPECT_THAT(launcher.MissingWiring(), ElementsAre("m_target", "m_light", "m_stages"));
    launcher.m_target = &other;
    launcher.m_stages = {&other, nullptr};  // one entry missing is the list missing
    EXPECT_THAT(launcher.MissingWiring(), ElementsAre("m_light", "m_stages"));
    launcher.m_light = &other;
    launcher.m_stages = {&other};
    EXPECT_THAT(launcher.MissingWiring(), IsEmpty());
    EXPECT_EQ(launcher.ComponentTypeName(), "Launcher");
}

TEST_F(WiringTest, AComponentWiredInFullStartsAndAnOptionalReferenceMayStayEmpty) {
    GameObject& object = Main().CreateObject("launcher");
    Launcher& launcher = Add(object);
    launcher.m_target = &object;
    launcher.m_light = &object;
    launcher.m_stages = {&object};
    object.SetActive(true);
    // Start and the first update share a frame, so two steps give one start and two updates.
    EXPECT_NO_THROW(Step(2));
    EXPECT_EQ(launcher.starts, 1);
    EXPECT_EQ(launcher.updates, 2);
}

TEST_F(WiringTest, AMissingReferenceFailsTheFrameNamingComponentAndFieldAndTheComponentNeverStarts) {
    LogCapture log;
    GameObject& object = Main().CreateObject("launcher");
    Launcher& launcher = Add(object);
    launcher.m_target = &object;
    // m_light is the one required field left unset, so the message must name it alone.
    launcher.m_stages = {&object};
    object.SetActive(true);
    try {
        Step();
        // Reached just when Step() returns normally; without it a frame that failed to throw would
        // pass this part unnoticed.
        FAIL() << "the frame went through";
    } catch (const WiringError& e) {
        EXPECT_EQ(std::string(e.what()), "Wiring: Launcher on \"launcher\" is missing m_light");
    }
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("is missing m_light")));
    // Checked once: later frames run without it and without throwing again.
    EXPECT_NO_THROW(Step(2));
    EXPECT_EQ(launcher.starts, 0);
    EXPECT_EQ(launcher.updates, 0);
}

TEST_F(WiringTest, ACheckInOnCreateStopsItThereAndTheNextFrameFails) {
    LogCapture log;
    GameObject& object = Main().CreateObject("launcher");
    Launcher& launcher = Add(object);
    launcher.checkOnCreate = true;
    // OnCreate runs and throws inside this call, but the exception does not come out here. It is
    // kept and surfaces from the next Step().
    object.SetActive(true);  // outside a frame, as a scene builder runs
    EXPECT_EQ(launcher.creates, 0);
    EXPECT_THROW(Step(), WiringError);
    EXPECT_EQ(launcher.starts, 0);
}

}  // namespace
}  // namespace bf::test
