// Capability: called every physics step with the fixed step length in seconds.
#pragma once

#include "Framework/IEventBehaviour.h"

namespace Tavo {

// Virtual base: one controller implements several capabilities and answers IsActive once.
class IEventFixedUpdate : public virtual IEventBehaviour {
public:
    virtual void BehaviourFixedUpdate(float deltaTime) = 0;
};

} // namespace Tavo
