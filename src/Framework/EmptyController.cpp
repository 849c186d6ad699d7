// The controller template.
#include "Framework/EmptyController.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/SceneObject.h"
#include "Framework/Controllers.h"
#include "Framework/EventList.h"

namespace Tavo {

// Registers itself under its own class, answers with its object's own active flag and logs a line
// for the event EventList::NONE; the awake and start hooks are empty.
void EmptyController::LocateController() {
    Controllers::Add(this);
}

bool EmptyController::IsActive() {
    return Object().ActiveSelf();
}

void EmptyController::OnEventRaise(std::string_view gameEvent, EventParam param) {
    (void)param;
    if (gameEvent == EventList::NONE)
        Engine::Log("event none");
}

void EmptyController::BehaviourAwake() {}

void EmptyController::BehaviourStart() {}

} // namespace Tavo
