#pragma once

#include "engine/render/MeshRenderer.h"

namespace Engine {

/// The plain grey room that a simulated headset sees through its passthrough, behind everything else. With any other
/// headset, or without passthrough, it draws nothing. It belongs on the node that stands for the play area.
class SimulatedRoom final : public MeshRenderer {
public:
    SimulatedRoom();

    Geometry Prepare(const Viewpoint& viewpoint) override;
};

} // namespace Engine
