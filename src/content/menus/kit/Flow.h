#pragma once

#include "content/menus/kit/Area.h"
#include "engine/core/Node.h"

#include <string>

namespace Brickvale::Kit {

/// Keeps the active children of its node in the cells of a grid, so that a hidden entry leaves no hole.
class Flow final : public Engine::Component {
public:
    /// Fills `area` from the top with as many rows as fit.
    Flow(Area area, int columns, float rowHeight);

    /// What to build a child on.
    const Area& Cell() const { return mCells.front(); }

protected:
    void OnLateUpdate() override;

private:
    std::vector<Area> mCells;
};

Flow& AddFlow(Engine::Node& parent, std::string name, const Area& area, int columns, float rowHeight = kRowHeight);

} // namespace Brickvale::Kit
