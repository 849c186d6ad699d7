// The base capability of everything the event hub calls: whether it takes calls right now.
#pragma once

namespace Tavo {

class IEventBehaviour {
public:
    virtual ~IEventBehaviour() = default;
    // Asked before every call the hub makes; false skips this controller for that call only.
    virtual bool IsActive() = 0;
};

} // namespace Tavo
