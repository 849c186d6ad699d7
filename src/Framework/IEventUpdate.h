// Capability: called every frame with the frame's scaled delta time in seconds.
#pragma once

#include "Framework/IEventBehaviour.h"

namespace Tavo {

// Virtual base: one controller implements several capabilities and answers IsActive once.
class IEventUpdate : public virtual IEventBehaviour {
public:
    virtual void BehaviourUpdate(float deltaTime) = 0;
};

} // namespace Tavo
