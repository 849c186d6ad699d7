// Capability: receives every named event raised through the event hub.
#pragma once

#include "Framework/EventParam.h"
#include "Framework/IEventBehaviour.h"

#include <string_view>

namespace Tavo {

// Virtual base: one controller implements several capabilities and answers IsActive once.
class IEventListener : public virtual IEventBehaviour {
public:
    // Compare `gameEvent` with EventList names by exact text; ignore names not handled.
    virtual void OnEventRaise(std::string_view gameEvent, EventParam param) = 0;
};

} // namespace Tavo
