// UINotify: a message fades in while rising, holds for its time and fades out; a second message takes over
// at once, from the bottom and transparent, and the first one's fade out no longer touches it.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/store/Prefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/StoreTroubleNotice.h"
#include "screens/UINotify.h"
#include "tests/platform/core/EngineFixture.h"

namespace bf::test {
namespace {

class UINotifyTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GetEngine().AddHook(FramePhase::Tweens,
                            [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
        RectTransform& holder = RectTransform::Create(Main(), "Holder");
        RectTransform& rect = RectTransform::Create("Line", holder);
        notify = &rect.GetGameObject().AddComponent<UINotify>();
        notify->m_rect = &rect;
        notify->m_canvasGroup = &rect.GetGameObject().AddComponent<CanvasGroup>();
        notify->m_canvasGroup->SetAlpha(0);
        notify->m_message = &RectTransform::Create("Message", rect).GetGameObject().AddComponent<Text>();
        Step();
    }
    void TearDown() override { EngineFixture::TearDown(); }

    float Alpha() const { return notify->m_canvasGroup->Alpha(); }
    float Y() const { return notify->m_rect->AnchoredPosition().y; }

    UINotify* notify = nullptr;
};

TEST_F(UINotifyTest, AOneSecondMessageRisesHoldsAndFadesOverTwoSeconds) {
    notify->Show("Ads is not available", 1);
    EXPECT_EQ(notify->m_message->GetText(), "Ads is not available");
    Step(31);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_FLOAT_EQ(Y(), 100);
    Step(58);
    EXPECT_FLOAT_EQ(Alpha(), 1) << "held for its second";
    Step(20);
    EXPECT_GT(Alpha(), 0);
    EXPECT_LT(Alpha(), 1);
    EXPECT_TRUE(notify->IsShowing());
    Step(12);
    EXPECT_FLOAT_EQ(Alpha(), 0);
    EXPECT_FALSE(notify->IsShowing());
}

TEST_F(UINotifyTest, StoreTroubleIsToldOnceHoweverOftenItIsRaised) {
    auto& notice = notify->GetGameObject().AddComponent<StoreTroubleNotice>();
    notice.m_notify = notify;
    Step();
    Prefs::onWriteTrouble();
    EXPECT_EQ(notify->m_message->GetText(), StoreTroubleNotice::kText);
    Step(400);
    EXPECT_FALSE(notify->IsShowing());
    Prefs::onWriteTrouble();
    EXPECT_FALSE(notify->IsShowing());
}

TEST_F(UINotifyTest, ASecondMessageRestartsAtOnceAndKeepsItsWholeTime) {
    notify->Show("first", 1);
    Step(60);  // the first holds; its fade out would begin 30 frames from now
    ASSERT_FLOAT_EQ(Alpha(), 1);
    notify->Show("second", 1);
    EXPECT_EQ(notify->m_message->GetText(), "second");
    EXPECT_FLOAT_EQ(Y(), 0);
    EXPECT_FLOAT_EQ(Alpha(), 0);
    Step(31);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_FLOAT_EQ(Y(), 100);
    Step(55);  // well past the end of the first message
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_FLOAT_EQ(Y(), 100);
    Step(40);
    EXPECT_FLOAT_EQ(Alpha(), 0);
}

}  // namespace
}  // namespace bf::test
