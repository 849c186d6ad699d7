// An SDK event: a list of handlers called in subscription order when the SDK raises it.
#pragma once

#include "Sdk/Subscription.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Sdk {

template <class... Args> class SdkEvent {
public:
    using Handler = std::function<void(const Args&...)>;

    // The handler stays subscribed while the returned subscription lives (the event may go first).
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const int id = ++m_Slots->nextId;
        m_Slots->handlers.emplace_back(id, std::move(handler));
        std::weak_ptr<Slots> weak = m_Slots;
        return Subscription([weak, id] {
            if (auto slots = weak.lock())
                std::erase_if(slots->handlers, [id](const auto& entry) { return entry.first == id; });
        });
    }

    // Calls every handler subscribed now; a handler may subscribe or unsubscribe others meanwhile.
    void Invoke(const Args&... args) const {
        const auto handlers = m_Slots->handlers;
        for (const auto& [id, handler] : handlers) {
            const bool stillSubscribed =
                std::any_of(m_Slots->handlers.begin(), m_Slots->handlers.end(),
                            [id = id](const auto& entry) { return entry.first == id; });
            if (stillSubscribed && handler)
                handler(args...);
        }
    }

    size_t HandlerCount() const { return m_Slots->handlers.size(); }

private:
    struct Slots {
        int nextId = 0;
        std::vector<std::pair<int, Handler>> handlers;
    };
    std::shared_ptr<Slots> m_Slots = std::make_shared<Slots>();
};

} // namespace Sdk
