// The main-thread dispatcher: at once on the main thread, queued in order from other threads.
#include "Engine/Base/MainThreadDispatcher.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Checks that an action posted on the marked main thread runs inside Post, while one posted from
// another thread waits in the queue until Pump. The dispatcher is a single shared instance, so the
// fixture resets it around each test and marks the test's own thread as the main one.
class MainThreadDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatcher.Reset();
        dispatcher.MarkMainThread();
    }
    void TearDown() override { dispatcher.Reset(); }
    Engine::MainThreadDispatcher& dispatcher = Engine::MainThreadDispatcher::Instance();
};

TEST_F(MainThreadDispatcherTest, PostOnTheMainThreadRunsInsideTheCall) {
    std::vector<int> order;
    dispatcher.Post([&] { order.push_back(1); });
    order.push_back(2);
    dispatcher.Post([&] { order.push_back(3); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(dispatcher.QueuedCount(), 0u);
}

TEST_F(MainThreadDispatcherTest, PostsFromAnotherThreadWaitForThePumpAndRunOldestFirst) {
    std::vector<int> order;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            dispatcher.Post([&order, i] { order.push_back(i); });
    });
    // After the join all 100 posts are queued and no other thread touches the queue, so the count
    // is exact.
    worker.join();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(dispatcher.QueuedCount(), 100u);
    dispatcher.Pump();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_EQ(dispatcher.QueuedCount(), 0u);
}

TEST_F(MainThreadDispatcherTest, AFailingActionDoesNotStopThePump) {
    int ran = 0;
    std::thread worker([&] {
        // The exception must stay inside Pump, and the action queued behind it must still run.
        dispatcher.Post([] { throw std::runtime_error("bad action"); });
        dispatcher.Post([&] { ++ran; });
    });
    worker.join();
    dispatcher.Pump();
    EXPECT_EQ(ran, 1);
}

} // namespace
