// Capability: called when the application quits.
#pragma once

#include "Framework/IEventBehaviour.h"

namespace Tavo {

// Virtual base: one controller implements several capabilities and answers IsActive once.
class IEventQuitApp : public virtual IEventBehaviour {
public:
    virtual void BehaviourQuitApp() = 0;
};

} // namespace Tavo
