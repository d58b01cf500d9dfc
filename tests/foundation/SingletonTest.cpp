/*
 * Checks the life of a component that may exist once per engine: registration, creation on demand,
 * duplicates, scene changes and teardown. I() returns the registered instance, or finds or makes
 * one, while GetInstance() and Active() only look. Destruction by Destroy is completed in a later
 * step, so several tests look at the time in between.
 */
#include "foundation/Singleton.h"

#include <gtest/gtest.h>

#include "tests/platform/core/EngineFixture.h"

namespace bf {
namespace {

class SoundFx : public Singleton<SoundFx> {
  public:
    static constexpr std::string_view kClassName = "SoundFx";
    static inline int s_creates = 0;
    static inline int s_teardowns = 0;
    bool sawItselfRegistered = false;

  private:
    void OnSingletonCreate() override {
        ++s_creates;
        // Checked inside the hook, since creation work may already ask for the instance.
        sawItselfRegistered = GetInstance() == this;
    }
    void OnSingletonDestroy() override { ++s_teardowns; }
};

// Reaches the service from its own creation step, before the service on the same object has been created.
class EarlyClient : public Component {
  public:
    SoundFx* seen = nullptr;

  protected:
    void OnCreate() override { seen = &SoundFx::I(); }
};

class SingletonTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SoundFx::s_creates = SoundFx::s_teardowns = 0;
    }
};

TEST_F(SingletonTest, FirstInstanceRegistersAndADuplicateDestroysItsObject) {
    GameObject& first = Main().CreateObject("first");
    auto& a = first.AddComponent<SoundFx>();
    GameObject& second = Main().CreateObject("second");
    second.AddComponent<SoundFx>();
    EXPECT_EQ(SoundFx::GetInstance(), &a);
    EXPECT_TRUE(a.sawItselfRegistered);
    EXPECT_TRUE(second.IsPendingDestroy());
    Step();
    EXPECT_EQ(SoundFx::s_creates, 1);  // the duplicate never did the class's own creation work
    // A refused duplicate was not set up, so it must not run the teardown hook either.
    EXPECT_EQ(SoundFx::s_teardowns, 0);
    EXPECT_EQ(GetEngine().PersistentScene().Find("second"), nullptr);
    EXPECT_EQ(&SoundFx::I(), &a);
    EXPECT_EQ(&a.GetGameObject().GetScene(),
              &GetEngine().PersistentScene());  // m_dontDestroyOnload defaults to true
}

TEST_F(SingletonTest, ReadingIOnDemandCreatesAnObjectNamedAfterTheClass) {
    EXPECT_FALSE(SoundFx::Active());
    SoundFx& made = SoundFx::I();
    // The name comes from kClassName, as no object was there to take it from.
    EXPECT_EQ(made.GetGameObject().Name(), "SoundFx");
    EXPECT_TRUE(SoundFx::Active());
    EXPECT_EQ(&SoundFx::I(), &made);
    EXPECT_EQ(SoundFx::s_creates, 1);
    EXPECT_EQ(GetEngine().PersistentScene().Find("SoundFx"), &made.GetGameObject());
}

TEST_F(SingletonTest, GetInstanceAfterDestructionIsEmptyAndCreatesNothing) {
    Destroy(SoundFx::I().GetGameObject());
    Step();
    EXPECT_EQ(SoundFx::s_teardowns, 1);
    // Taken after the step, so the old object is gone. An equal count below shows that neither
    // query made a new one.
    const auto live = Object::LiveCount();
    EXPECT_EQ(SoundFx::GetInstance(), nullptr);
    EXPECT_FALSE(SoundFx::Active());
    EXPECT_EQ(Object::LiveCount(), live);
    EXPECT_NE(&SoundFx::I(), nullptr);  // the next read makes a new one
    EXPECT_EQ(SoundFx::s_creates, 2);
}

TEST_F(SingletonTest, IFindsAnInstanceWhoseCreationHasNotRunYet) {
    GameObject& o = Main().CreateObject("services");
    // Holds back creation until both components are attached. The client was added first, so its
    // creation step runs first and asks for a service that is not registered yet.
    o.SetActive(false);
    auto& client = o.AddComponent<EarlyClient>();
    auto& service = o.AddComponent<SoundFx>();
    o.SetActive(true);
    EXPECT_EQ(client.seen, &service);
    EXPECT_EQ(SoundFx::GetInstance(), &service);
    EXPECT_EQ(SoundFx::s_creates, 1);
    // Had I() made a second instance, the service on this object would have become the duplicate
    // and taken its object with it.
    EXPECT_FALSE(o.IsPendingDestroy());
    EXPECT_EQ(GetEngine().FindObjectOfType<SoundFx>(true), &service);
}

TEST_F(SingletonTest, SceneLoadTakesANonPersistentInstanceAndINamesANewOne) {
    GetEngine().RegisterScene("Next", [](Scene&) {});
    GameObject& o = Main().CreateObject("local");
    o.SetActive(false);
    // Set while the object is off, because the setting is read at creation, when it also goes into
    // the static s_dontDestroyOnload.
    o.AddComponent<SoundFx>().m_dontDestroyOnload = false;
    o.SetActive(true);
    EXPECT_FALSE(SoundFx::s_dontDestroyOnload);
    EXPECT_EQ(&o.GetScene(), &GetEngine().ActiveScene());
    GetEngine().LoadScene("Next");  // not kept: it goes with the scene
    EXPECT_FALSE(SoundFx::Active());
    EXPECT_EQ(SoundFx::s_teardowns, 1);
    // The new instance registers with its own (default) setting, so it is kept from now on.
    SoundFx& made = SoundFx::I();
    EXPECT_TRUE(SoundFx::s_dontDestroyOnload);
    EXPECT_EQ(&made.GetGameObject().GetScene(), &GetEngine().PersistentScene());
}

TEST_F(SingletonTest, ANewEngineStartsWithoutRegistration) {
    SoundFx::I();
    // The old engine has to be gone before the new one is built. Assigning directly would
    // construct the new one first, and the teardown of the old would follow it.
    m_engine.reset();
    m_engine = std::make_unique<Engine>();
    EXPECT_EQ(SoundFx::GetInstance(), nullptr);
    EXPECT_FALSE(SoundFx::s_dontDestroyOnload);
}

TEST_F(SingletonTest, ASuccessorMayRegisterWhileThePredecessorIsOnItsWayOut) {
    SoundFx& old = SoundFx::I();
    // Only marks the object, so both instances exist until the step. The second is accepted as
    // successor and not refused as a duplicate, because the first is already on its way out.
    Destroy(old.GetGameObject());
    auto& next = Main().CreateObject("next").AddComponent<SoundFx>();
    EXPECT_EQ(SoundFx::GetInstance(), &next);
    Step();
    EXPECT_EQ(SoundFx::GetInstance(), &next);  // the old one's teardown did not clear its successor
}

}  // namespace
}  // namespace bf
