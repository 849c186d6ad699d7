// Capability: called once at the end of the event hub's wake step.
#pragma once

#include "Framework/IEventBehaviour.h"

namespace Tavo {

// Virtual base: one controller implements several capabilities and answers IsActive once.
class IEventAwake : public virtual IEventBehaviour {
public:
    virtual void BehaviourAwake() = 0;
};

} // namespace Tavo
