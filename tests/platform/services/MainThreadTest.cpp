// The main-thread queue: order, the frame boundary for callbacks posted while draining, failure isolation,
// and the engine hook.
#include "platform/core/MainThread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "tests/platform/core/EngineFixture.h"

namespace bf {
namespace {

class MainThreadTest : public ::testing::Test {
  protected:
    void SetUp() override { MainThread::Drain(); }  // leftovers of earlier tests
};

TEST_F(MainThreadTest, PostsFromWorkersRunOnTheDrainingThreadInPostingOrder) {
    std::vector<int> order;
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            MainThread::Post([&, i] {
                order.push_back(i);
                ranOn.push_back(std::this_thread::get_id());
            });
    });
    // The join comes first so that all three posts are queued before the checks. The empty order
    // then proves that posting alone runs nothing, and the count of 3 does not depend on timing.
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before a drain";
    EXPECT_EQ(MainThread::Drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_TRUE(MainThread::IsMainThread());
}

TEST_F(MainThreadTest, ACallbackPostedDuringADrainWaitsForTheNextOne) {
    int polls = 0;
    std::function<void()> poll = [&] {
        // The first two runs post again and the third does not, so the drains return 1, 1, 1 and
        // then 0. Running new posts within the same drain would bring polls to 3 at once.
        if (++polls < 3) MainThread::Post(poll);
    };
    MainThread::Post(poll);
    EXPECT_EQ(MainThread::Drain(), 1u);
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(MainThread::Drain(), 1u);
    EXPECT_EQ(MainThread::Drain(), 1u);
    EXPECT_EQ(MainThread::Drain(), 0u);
    EXPECT_EQ(polls, 3);
}

TEST_F(MainThreadTest, AThrowingCallbackIsLoggedAndTheRestStillRun) {
    test::LogCapture log;
    bool after = false;
    MainThread::Post([] { throw std::runtime_error("boom"); });
    MainThread::Post([&] { after = true; });
    // The count includes the callback that threw.
    EXPECT_EQ(MainThread::Drain(), 2u);
    EXPECT_TRUE(after);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Main-thread callback failed: boom"}));
}

TEST_F(MainThreadTest, InstalledEngineDrainsOncePerFrameEvenWhenInstalledTwice) {
    test::LogCapture quiet;
    Engine engine;
    MainThread::Install(engine);
    MainThread::Install(engine);
    int polls = 0;
    // Each run posts the next, so polls counts drains: four steps give 4, where a second hook from
    // the repeated install would give 8.
    std::function<void()> poll = [&] {
        ++polls;
        MainThread::Post(poll);
    };
    MainThread::Post(poll);
    for (int i = 0; i < 4; ++i) engine.Step(Time::kFixedFrameTime);
    EXPECT_EQ(polls, 4);
    // The callback still queued refers to polls and poll, which end with this test. Emptying poll
    // first means that the drain below runs it while both exist, and what it posts back touches
    // neither.
    poll = [] {};
    MainThread::Drain();
}

}  // namespace
}  // namespace bf
