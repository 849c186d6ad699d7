// Signals: handlers called in subscription order while their subscriptions live.
#include "Engine/Base/Signal.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(SignalTest, RaiseCallsHandlersInSubscriptionOrderWhileTheirSubscriptionsLive) {
    Engine::Signal<int> signal;
    std::vector<std::string> calls;
    // Each handler copies the name pointer and refers to the shared list, so an entry tells both
    // who ran and in which raise: handler a called by Raise(2) appends "a2".
    auto record = [&](const char* name) {
        return [&calls, name](int v) { calls.push_back(fmt::format("{}{}", name, v)); };
    };
    signal.Raise(1); // none: nothing happens
    Engine::Subscription a = signal.Subscribe(record("a"));
    Engine::Subscription b = signal.Subscribe(record("b"));
    Engine::Subscription c = signal.Subscribe(record("c"));
    signal.Raise(2);
    b.Release();
    b = signal.Subscribe(record("b")); // subscribed again: now last
    signal.Raise(3);
    {
        // The result needs a name to live until the block closes. A discarded one would be
        // destroyed at the end of this statement, and "d4" would be missing.
        const Engine::Subscription scoped = signal.Subscribe(record("d"));
        signal.Raise(4);
    }
    signal.Raise(5); // d's subscription is gone
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2", "c2", "a3", "c3", "b3", "a4", "c4", "b4", "d4",
                                               "a5", "c5", "b5"}));
    // These are a, c and the second b.
    EXPECT_EQ(signal.Count(), 3u);
    EXPECT_FALSE(signal.Subscribe(nullptr).IsConnected());
}

TEST(SignalTest, HandlersMayDisconnectThemselvesOrOthersAndSubscribeWhileRaising) {
    Engine::Signal<> signal;
    std::vector<std::string> calls;
    Engine::Subscription a, b, c;
    // Keeps d's subscriptions alive after b's handler has returned; as temporaries they would end
    // at once and "d" would never be recorded.
    std::vector<Engine::Subscription> added;
    a = signal.Subscribe([&] {
        calls.push_back("a");
        a.Release();
    });
    b = signal.Subscribe([&] {
        calls.push_back("b");
        c.Release();
        added.push_back(signal.Subscribe([&] { calls.push_back("d"); }));
    });
    c = signal.Subscribe([&] { calls.push_back("c"); });
    signal.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"})); // c was disconnected, d waits for the next raise
    calls.clear();
    signal.Raise();
    // This raise runs b, which releases c a second time without effect and subscribes another d.
    // Only the d from the first raise is called; the new one waits in its turn.
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(signal.Count(), 3u); // b and two of d
}

TEST(SignalTest, AHandlerThatThrowsLeavesTheSignalUsable) {
    Engine::Signal<> signal;
    int calls = 0;
    Engine::Subscription a = signal.Subscribe([&] {
        a.Release();
        throw std::runtime_error("boom");
    });
    const Engine::Subscription b = signal.Subscribe([&] { ++calls; });
    EXPECT_THROW(signal.Raise(), std::runtime_error);
    signal.Raise();
    // The exception left the first raise before it reached b, so b's only call comes from the
    // second raise, where a is already disconnected.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(signal.Count(), 1u);
}

TEST(SignalTest, ASubscriptionMayOutliveItsSignalAndASignalItsOwnerInAHandler) {
    Engine::Subscription outliving;
    {
        Engine::Signal<std::string> signal;
        outliving = signal.Subscribe([](const std::string&) {});
    }
    outliving.Release(); // the signal went first: nothing to disconnect, nothing touched

    // A handler destroys the object that holds the signal; the raise still ends cleanly.
    struct Owner {
        Engine::Signal<> signal;
    };
    auto owner = std::make_unique<Owner>();
    int later = 0;
    const Engine::Subscription first = owner->signal.Subscribe([&] { owner.reset(); });
    const Engine::Subscription second = owner->signal.Subscribe([&] { ++later; });
    owner->signal.Raise();
    EXPECT_EQ(owner, nullptr);
    // The first handler destroyed the signal in the middle of the raise, yet the second is still
    // called: a raise under way doesn't depend on the signal object staying alive.
    EXPECT_EQ(later, 1);
}

} // namespace
