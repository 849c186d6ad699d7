// Cached wait objects.
#include "Utils/WaitFor.h"

#include <utility>

namespace Tavo {

// Holds the waits in a static local, built on the first call and shared by later ones.
std::unordered_map<float, Engine::WaitSeconds>& WaitFor::Waits() {
    static std::unordered_map<float, Engine::WaitSeconds> waits;
    return waits;
}

const Engine::WaitSeconds& WaitFor::Seconds(float seconds) {
    return Waits().try_emplace(seconds, Engine::WaitSeconds{seconds}).first->second;
}

// The callback is taken by value so that the coroutine frame keeps its own copy alive across the
// wait.
Engine::Task WaitFor::Seconds(float seconds, std::function<void()> callback) {
    co_await Seconds(seconds);
    if (callback)
        callback();
}

const Engine::EndOfFrame& WaitFor::EndOfFrame() {
    static const Engine::EndOfFrame wait;
    return wait;
}

const Engine::NextPhysicsStep& WaitFor::FixedUpdate() {
    static const Engine::NextPhysicsStep wait;
    return wait;
}

} // namespace Tavo
