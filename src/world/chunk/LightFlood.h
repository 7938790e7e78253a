#pragma once

#include "world/chunk/Chunk3D.h"

#include <vector>

namespace Brickvale {

/// One pass of the flood fill over one light channel. It starts from what a chunk has queued, takes away the light that
/// has lost its source, and then spreads what is left and what is new, through as many chunks as it reaches.
class LightFlood {
public:
    LightFlood(Chunk3D& origin, int channel);

    /// Returns the chunks that now need new meshes, in the order in which they were reached.
    std::vector<Chunk3D*> Run();

private:
    using Node = Chunk3D::LightNode;

    void SeedRemovals();
    void SeedSources();
    void Remove();
    void Spread();

    /// Calls `visit` with the cell beside `node` through each face, where there is one.
    template <class Visitor>
    void ForEachNeighbour(const Node& node, Visitor visit) const;

    void Darken(const Node& cell, int incoming);
    void Brighten(const Node& cell, int incoming);
    /// Makes a cell at least as bright as its own block shines.
    void Rekindle(const Node& cell);
    void Report(Chunk3D& chunk);

    int LevelOf(const Node& cell) const { return LightValue::Level(cell.chunk->LightAt(cell.index), mChannel); }
    void SetLevel(const Node& cell, int level) const;
    const BlockBase& TypeOf(const Node& cell) const;

    Chunk3D& mOrigin;
    const Materials& mMaterials;
    int mChannel;
    std::vector<Node> mToRemove;
    std::vector<Node> mToSpread;
    std::vector<Node> mSources;
    std::vector<Chunk3D*> mReached;
};

} // namespace Brickvale
