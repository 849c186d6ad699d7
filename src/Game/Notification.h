// Ordered handler lists for the gameplay notifications: handlers run in the order they were added.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// Each handler is added under an owner (the listening component) and taken out by that owner. Raising
// calls every handler in append order; with no handlers it does nothing. A handler may add or remove
// handlers (itself included) while a raise runs: removed ones are skipped at once, added ones are called
// from the next raise on. Raising allocates nothing.
template <class... Args> class Notification {
public:
    using Handler = std::function<void(Args...)>;

    void Add(const void* owner, Handler handler) {
        if (!handler)
            return;
        (m_Depth > 0 ? m_Pending : m_Entries).push_back(Entry{owner, std::move(handler), false});
    }

    // Takes out every handler added under `owner`.
    void Remove(const void* owner) {
        for (auto* list : {&m_Entries, &m_Pending})
            for (Entry& entry : *list)
                if (entry.owner == owner && !entry.removed) {
                    entry.removed = true;
                    m_HasRemoved = true;
                }
        if (m_Depth == 0)
            Settle();
    }

    void Raise(Args... args) {
        // Entries stay where they are until the outermost raise ends, so the handler running now is
        // never moved or destroyed under it.
        struct Depth {
            Notification& n;
            explicit Depth(Notification& owner) : n(owner) { ++n.m_Depth; }
            ~Depth() {
                if (--n.m_Depth == 0)
                    n.Settle();
            }
        } depth(*this);
        const size_t count = m_Entries.size();
        for (size_t i = 0; i < count; ++i)
            if (!m_Entries[i].removed)
                m_Entries[i].handler(args...);
    }

    // Handlers currently added (not counting ones taken out).
    size_t Count() const {
        size_t n = 0;
        for (auto* list : {&m_Entries, &m_Pending})
            for (const Entry& entry : *list)
                n += entry.removed ? 0 : 1;
        return n;
    }
    bool Contains(const void* owner) const {
        for (auto* list : {&m_Entries, &m_Pending})
            for (const Entry& entry : *list)
                if (entry.owner == owner && !entry.removed)
                    return true;
        return false;
    }
    void Clear() {
        for (auto* list : {&m_Entries, &m_Pending})
            for (Entry& entry : *list)
                entry.removed = true;
        m_HasRemoved = true;
        if (m_Depth == 0)
            Settle();
    }

private:
    struct Entry {
        const void* owner;
        Handler handler;
        bool removed;
    };

    void Settle() {
        if (m_HasRemoved) {
            std::erase_if(m_Entries, [](const Entry& e) { return e.removed; });
            std::erase_if(m_Pending, [](const Entry& e) { return e.removed; });
            m_HasRemoved = false;
        }
        if (!m_Pending.empty()) {
            for (Entry& entry : m_Pending)
                m_Entries.push_back(std::move(entry));
            m_Pending.clear();
        }
    }

    std::vector<Entry> m_Entries;
    std::vector<Entry> m_Pending; // added during a raise
    int m_Depth = 0;
    bool m_HasRemoved = false;
};
