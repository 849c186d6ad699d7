// A controller of the framework: asked by the event hub to register itself in Controllers.
#pragma once

namespace Tavo {

class IController {
public:
    virtual ~IController() = default;
    // Registers under the controller's own concrete class: Controllers::Add(this).
    virtual void LocateController() = 0;
};

} // namespace Tavo
