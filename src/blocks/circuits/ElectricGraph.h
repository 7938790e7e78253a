#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "world/terrain/CircuitSimulation.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Brickvale {

class BlockBase;
class Chunk3D;
class ChunkTerrain;
class ElectricsBlock;

/// One side of a cell that carries a connection.
struct ElectricNode {
    Engine::Vector3Int cell;
    /// See `CircuitSides`.
    int side = 0;
    /// 0 is off. It is passed on unchanged.
    int energyLevel = 0;
    /// Links always run both ways.
    std::vector<ElectricNode*> connectedNodes;

    /// The graph's own: the place in its list of nodes, and the node's roles.
    size_t index = 0;
    bool isSource = false;
    bool isConsumer = false;

    Engine::Vector3 Corner() const { return Engine::ToFloat(cell); }
    /// The middle of its side, a little inside the cell.
    Engine::Vector3 Position() const;
};

/// The circuits of the terrain. In each tick the sources decide their energy, that floods along the links, and some of
/// the consumers are told theirs. A chunk that is released keeps its nodes, so a circuit works across the horizon.
/// Main thread only.
class ElectricGraph final : public CircuitSimulation {
public:
    Engine::Ref<ChunkTerrain> terrain;
    /// Without it the timer stands still; a switch still runs a tick when it is used.
    bool simulate = true;
    int ticksPerSecond = 10;
    /// Larger circuits are served in turn, over several ticks.
    int maxConsumerUpdate = 16;
    /// For watching a circuit work: the milliseconds that a whole round of the consumers pauses.
    int simulationDelay = 0;

    /// A consumer has changed its block: the new block value, the node's position and its energy.
    Engine::Event<uint32_t, Engine::Vector3, int> ConsumerSignalized;

    /// Adds a graph to the terrain's node and ties the two together.
    static ElectricGraph& AddTo(ChunkTerrain& terrain);
    /// Null when the terrain has none.
    static ElectricGraph* Of(const ChunkTerrain& terrain);

    /// Creates and links a node for each side of the block `value` at `pos`.
    void AddNode(Engine::Vector3 pos, uint32_t value, int energyLevel);
    void RemoveNode(Engine::Vector3 pos, uint32_t value);
    void RemoveChunkNodes(const Chunk3D& chunk);
    /// The first node on one of the sides of the block `value`, or null.
    ElectricNode* GetNode(Engine::Vector3 pos, uint32_t value);
    using CircuitSimulation::GetNode;

    /// Gives a block its nodes and its role. One that has them already only gets its type's energy again.
    void Register(Engine::Vector3 pos, uint32_t value, const ElectricsBlock& type);

    size_t NodeCount() const { return mNodeList.size(); }
    size_t ConsumerCount() const { return mConsumers.size(); }

    /// One tick, unless the terrain is loading.
    void Simulate();
    /// Tells one consumer its energy, outside any tick.
    void Signalize(const BlockBase& block, Engine::Vector3 pos, int energyLevel);
    /// A developer view, for one frame.
    void DrawGizmos() const;

    void InternalUpdate() override;
    void Clear() override;
    /// Every edit passes here, so nodes come and go with their blocks whoever writes the cell.
    void CellChanged(Engine::Vector3 position, uint32_t oldValue, uint32_t newValue) override;

private:
    struct Key {
        Engine::Vector3Int cell;
        int side;

        bool operator==(const Key&) const = default;
    };

    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

    ElectricNode* Find(const Key& key);
    void LinkToOtherCells(ElectricNode& node, int towards);
    void Erase(ElectricNode& node);
    bool IsLoaded(const ElectricNode& node) const;
    void UpdateSource(ElectricNode& node);
    void Flood();
    void UpdateConsumers();
    /// False when the consumer is passed over.
    bool UpdateConsumer(const ElectricNode& node);

    std::unordered_map<Key, ElectricNode, KeyHash> mNodes;
    std::vector<ElectricNode*> mNodeList;
    /// Both in the order of their registration.
    std::vector<ElectricNode*> mSources;
    std::vector<ElectricNode*> mConsumers;
    size_t mConsumerIndex = 0;

    /// Kept from tick to tick for their memory.
    std::vector<ElectricNode*> mNodesToVisit;
    std::vector<bool> mVisited;

    /// Real time, in seconds.
    double mNextTick = 0;
};

} // namespace Brickvale
