#pragma once

#include "engine/core/Ref.h"
#include "engine/gui/GuiDevice.h"

namespace Brickvale {

class BlockTerrain;

/// Shows the first-generation terrain's status lines on the developer GUI, and its chunks' boxes coloured by state
/// while the terrain's `showGizmos` is set. Main thread only.
class BlockTerrainOverlay final : public Engine::GuiComponent {
public:
    Engine::Ref<BlockTerrain> terrain;

protected:
    void OnGui() override;
    void OnLateUpdate() override;
};

} // namespace Brickvale
