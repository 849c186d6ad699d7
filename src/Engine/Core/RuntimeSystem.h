// A subsystem of the runtime (renderer, physics world, UI, GUI) hooked into the fixed points of a frame.
#pragma once

namespace Engine {

class Runtime;

class IRuntimeSystem {
public:
    virtual ~IRuntimeSystem() = default;
    // After starts, before physics steps and the frame step (input routing, for example).
    virtual void BeforeFrameStep(Runtime&) {}
    // After the frame step and the timed tasks (particles, audio, animation).
    virtual void AfterFrameStep(Runtime&) {}
    // Around the components' immediate-mode GUI pass.
    virtual void BeginGui(Runtime&) {}
    virtual void EndGui(Runtime&) {}
    // Draws the frame; headless runtimes may skip the GPU work.
    virtual void Render(Runtime&) {}
    // After a scene switch.
    virtual void SceneSwitched(Runtime&) {}
    // The runtime is paused (the window or tab hidden) or resumed, after its components heard it.
    virtual void Paused(Runtime&, bool) {}
};

} // namespace Engine
