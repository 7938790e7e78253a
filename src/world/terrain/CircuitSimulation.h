#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

#include <cstdint>

namespace Brickvale {

/// What the terrain needs of the circuit graph, which lies a layer above it. Main thread only.
class CircuitSimulation : public Engine::Component {
public:
    /// Once a frame, before the terrain's pipeline step.
    virtual void InternalUpdate() = 0;

    /// The terrain has been emptied.
    virtual void Clear() = 0;

    /// An edit has written a cell whose old or new type is a circuit block. Both values are without ink.
    virtual void CellChanged(Engine::Vector3 position, uint32_t oldValue, uint32_t newValue) = 0;
};

} // namespace Brickvale
