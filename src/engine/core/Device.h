#pragma once

#include "engine/core/Ref.h"

namespace Engine {

/// A service that the `Application` owns and calls through the frame: the window, input, sound, physics, the network.
/// Devices are called in the order in which they were added, outlive the scene, and are destroyed in reverse.
class Device : public Object {
public:
    Device(const Device&) = delete;

    /// Before any component runs: gather input, receive from the network.
    virtual void BeginFrame() {}
    /// After each round of `OnFixedUpdate`.
    virtual void FixedStep() {}
    /// After `OnLateUpdate`: send to the network, place the sounds.
    virtual void EndUpdate() {}
    virtual void Render() {}
    /// After the end-of-frame routines, which can still read what was drawn: show the picture.
    virtual void EndFrame() {}

protected:
    Device() = default;
};

} // namespace Engine
