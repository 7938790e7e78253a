#pragma once

#include "engine/core/Ref.h"
#include "engine/gui/GuiDevice.h"
#include "engine/math/Vector.h"

#include <optional>

namespace Brickvale {

class BlockTerrain;

/// Shows the first-generation terrain's status lines on the developer GUI, and while the terrain's `showGizmos` is set
/// its chunks' boxes coloured by state and their helpers' texts where the main camera sees them. G turns the helpers
/// on and off; L shows the red light levels of the cells round the block in the middle of the view, then their sun
/// levels, then neither. Main thread only.
class BlockTerrainOverlay final : public Engine::GuiComponent {
public:
    Engine::Ref<BlockTerrain> terrain;
    /// Light levels are shown of the cells this near the block in the middle of the view, so that they can be read.
    float lightLabelRadius = 2;
    /// Only the nearer chunks are named, as the far ones' texts would run together.
    float chunkLabelRadius = 40;
    /// How far the middle of the view is looked for; without a block there, a point this far ahead serves.
    float focusReach = 48;

protected:
    void OnGui() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

private:
    void DrawHelperLabels();
    void CycleLightLabels();
    /// The block in the middle of the main camera's view.
    std::optional<Engine::Vector3> Focus() const;
};

} // namespace Brickvale
