#pragma once

#include "engine/core/Application.h"

namespace Engine {

/// Gives the network its two moments in the frame: before any component runs, and after the last one.
class NetworkDevice final : public Device {
public:
    Event<> Receiving;
    Event<> Sending;

    /// The application's, which is added when it is first asked for.
    static NetworkDevice& Current() {
        NetworkDevice* device = FindDevice<NetworkDevice>();
        return device ? *device : Application::Current().AddDevice<NetworkDevice>();
    }

    void BeginFrame() override { Receiving.Raise(); }
    void EndUpdate() override { Sending.Raise(); }
};

} // namespace Engine
