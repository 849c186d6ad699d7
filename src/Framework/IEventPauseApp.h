// Capability: called when the application is paused (true) or resumed (false).
#pragma once

#include "Framework/IEventBehaviour.h"

namespace Tavo {

// Virtual base: one controller implements several capabilities and answers IsActive once.
class IEventPauseApp : public virtual IEventBehaviour {
public:
    virtual void BehaviourPauseApp(bool isPause) = 0;
};

} // namespace Tavo
