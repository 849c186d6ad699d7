// Capability: called once in the event hub's start step.
#pragma once

#include "Framework/IEventBehaviour.h"

namespace Tavo {

// Virtual base: one controller implements several capabilities and answers IsActive once.
class IEventStart : public virtual IEventBehaviour {
public:
    virtual void BehaviourStart() = 0;
};

} // namespace Tavo
