// The ordered handler lists behind the gameplay notifications.
#include "Game/Notification.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NotificationTest, RaiseCallsHandlersInAppendOrderAndRemoveTakesOutOnlyThatOwner) {
    Notification<int> n;
    std::vector<std::string> calls;
    // These ints are only used for their addresses, which key each handler to its owner; their
    // values are not read.
    int a = 0, b = 0, c = 0;
    n.Raise(1); // none: nothing happens
    n.Add(&a, [&](int v) { calls.push_back(fmt::format("a{}", v)); });
    n.Add(&b, [&](int v) { calls.push_back(fmt::format("b{}", v)); });
    n.Add(&c, [&](int v) { calls.push_back(fmt::format("c{}", v)); });
    n.Raise(2);
    // Taking b out and adding it again costs it its place: the second raise ran a, b, c, while the
    // third runs a, c, b.
    n.Remove(&b);
    n.Add(&b, [&](int v) { calls.push_back(fmt::format("b{}", v)); }); // re-enabled: now last
    n.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2", "c2", "a3", "c3", "b3"}));
    EXPECT_EQ(n.Count(), 3u);
}

TEST(NotificationTest, HandlersMayRemoveThemselvesOrOthersAndAddWhileRaising) {
    Notification<> n;
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0, d = 0;
    n.Add(&a, [&] {
        calls.push_back("a");
        n.Remove(&a);
    });
    n.Add(&b, [&] {
        calls.push_back("b");
        n.Remove(&c);
        // This handler runs in both raises, so d is added a second time while it is already
        // listed. The second raise still expects a single "d".
        n.Add(&d, [&] { calls.push_back("d"); });
    });
    n.Add(&c, [&] { calls.push_back("c"); });
    n.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"})); // c was taken out, d waits for the next raise
    calls.clear();
    n.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "d"}));
    EXPECT_TRUE(n.Contains(&d));
    EXPECT_FALSE(n.Contains(&a));
}

TEST(NotificationTest, AHandlerThatThrowsLeavesTheListUsable) {
    Notification<> n;
    int a = 0, b = 0, calls = 0;
    n.Add(&a, [&] {
        // The handler takes itself out before it throws, so the second raise gets past it. The
        // exception ends the first raise before b is reached, which is why b counts one call and
        // not two.
        n.Remove(&a);
        throw std::runtime_error("boom");
    });
    n.Add(&b, [&] { ++calls; });
    EXPECT_THROW(n.Raise(), std::runtime_error);
    n.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n.Count(), 1u);
}

} // namespace
