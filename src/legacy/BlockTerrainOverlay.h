#pragma once

#include "engine/core/Ref.h"
#include "engine/gui/GuiDevice.h"

namespace Brickvale {

class BlockTerrain;

/// Shows the first-generation terrain's status lines on the developer GUI, and while the terrain's `showGizmos` is set
/// its chunks' boxes coloured by state and their helpers' texts where the main camera sees them. G turns the helpers
/// on and off; L shows the red light levels of the cells of the camera's chunk, then their sun levels, then neither.
/// Main thread only.
class BlockTerrainOverlay final : public Engine::GuiComponent {
public:
    Engine::Ref<BlockTerrain> terrain;
    /// Light levels are shown of the cells this near the camera, so that they can be read.
    float lightLabelRadius = 6;

protected:
    void OnGui() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    void DrawHelperLabels();
    void CycleLightLabels();
};

} // namespace Brickvale
