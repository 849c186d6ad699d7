// Signals with scoped connections: a handler is called while the Subscription it was handed lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// A handler's connection to a signal; dropping it (or Release) disconnects the handler. Move-only.
// Listeners keep it as long as they want to be called (a component from enable to disable), so a
// destroyed listener is never called back; the signal may go first.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unsubscribe) : m_Unsubscribe(std::move(unsubscribe)) {}
    Subscription(Subscription&& other) noexcept : m_Unsubscribe(std::exchange(other.m_Unsubscribe, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Release();
            m_Unsubscribe = std::exchange(other.m_Unsubscribe, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Release(); }

    bool IsConnected() const { return static_cast<bool>(m_Unsubscribe); }
    void Release() {
        if (auto unsubscribe = std::exchange(m_Unsubscribe, {}))
            unsubscribe();
    }

private:
    std::function<void()> m_Unsubscribe;
};

// Raising calls every connected handler in the order it subscribed; with none it does nothing. A handler
// may subscribe or disconnect handlers (itself included) while a raise runs: disconnected ones are skipped
// at once, new ones are called from the next raise on. Raising allocates nothing.
template <class... Args> class Signal {
public:
    using Handler = std::function<void(const Args&...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // The handler is called while the returned subscription lives. An empty handler connects nothing.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        if (!handler)
            return {};
        State& state = *m_State;
        const uint64_t id = ++state.nextId;
        (state.depth > 0 ? state.pending : state.entries).push_back(Entry{id, std::move(handler), false});
        return Subscription([weak = std::weak_ptr<State>(m_State), id] {
            if (auto state = weak.lock())
                state->Disconnect([id](const Entry& entry) { return entry.id == id; });
        });
    }

    void Raise(const Args&... args) {
        // Entries stay where they are until the outermost raise ends, so the handler running now is never
        // moved or destroyed under it, not even when a handler destroys the signal's owner.
        const std::shared_ptr<State> keep = m_State;
        struct Depth {
            State& state;
            explicit Depth(State& s) : state(s) { ++state.depth; }
            ~Depth() {
                if (--state.depth == 0)
                    state.Settle();
            }
        } depth(*keep);
        const size_t count = keep->entries.size();
        for (size_t i = 0; i < count; ++i)
            if (!keep->entries[i].disconnected)
                keep->entries[i].handler(args...);
    }

    // Handlers connected now.
    size_t Count() const {
        size_t n = 0;
        for (const auto* list : {&m_State->entries, &m_State->pending})
            for (const Entry& entry : *list)
                n += entry.disconnected ? 0 : 1;
        return n;
    }
    // Disconnects every handler (their subscriptions then release nothing).
    void Clear() {
        m_State->Disconnect([](const Entry&) { return true; });
    }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
        bool disconnected;
    };
    struct State {
        std::vector<Entry> entries;
        std::vector<Entry> pending; // subscribed during a raise
        uint64_t nextId = 0;
        int depth = 0;
        bool hasDisconnected = false;

        template <class Which> void Disconnect(Which which) {
            for (auto* list : {&entries, &pending})
                for (Entry& entry : *list)
                    if (!entry.disconnected && which(entry)) {
                        entry.disconnected = true;
                        hasDisconnected = true;
                    }
            if (depth == 0)
                Settle();
        }
        void Settle() {
            if (hasDisconnected) {
                std::erase_if(entries, [](const Entry& e) { return e.disconnected; });
                std::erase_if(pending, [](const Entry& e) { return e.disconnected; });
                hasDisconnected = false;
            }
            for (Entry& entry : pending)
                entries.push_back(std::move(entry));
            pending.clear();
        }
    };
    std::shared_ptr<State> m_State = std::make_shared<State>();
};

} // namespace Engine
