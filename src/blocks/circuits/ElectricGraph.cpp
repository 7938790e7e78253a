/*
 * Keeps a graph of the wired sides of cells and runs energy through it. Edits arrive at
 * CellChanged, which drops stale nodes and lets the new block register its own. Simulate clears
 * the old energy, asks the sources, floods along the links and then updates consumers, in that
 * order. The map owns the nodes; the other lists hold pointers into it, so nodes must leave
 * through Erase or Clear.
 */
#include "blocks/circuits/ElectricGraph.h"

#include "blocks/circuits/CircuitDevices.h"
#include "engine/core/Time.h"
#include "engine/render/DebugDraw.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"
#include "world/terrain/ChunkTerrain.h"

#include <thread>

using namespace Engine;
using namespace Brickvale::CircuitSides;

namespace Brickvale {
namespace {

uint32_t SideMask(uint32_t value) {
    // Drops variant bits beyond the six sides, such as the powered state.
    return BlockValue::VariantOf(value) & kAll;
}

std::string Describe(const Vector3Int& cell, int side) {
    const Vector3 position = ElectricNode{.cell = cell, .side = side}.Position();
    return fmt::format("({:.1f}, {:.1f}, {:.1f})", position.x, position.y, position.z);
}

} // namespace

Vector3 ElectricNode::Position() const {
    constexpr float kFromCentre = 0.4f;
    // The bottom side of cell (2, 3, 4) lies at (2.5, 3.1, 4.5).
    return Corner() + Vector3::One() / 2 + ToFloat(kSteps[side]) * kFromCentre;
}

size_t ElectricGraph::KeyHash::operator()(const Key& key) const {
    // Going through 32 unsigned bits keeps negative coordinates from extending their sign.
    // Different keys may still share a hash; equality tells them apart.
    const auto bits = [](int32_t number) { return uint64_t{static_cast<uint32_t>(number)}; };
    return bits(key.cell.x) * 73856093 + bits(key.cell.y) * 19349663 + bits(key.cell.z) * 83492791 + bits(key.side);
}

ElectricGraph& ElectricGraph::AddTo(ChunkTerrain& terrain) {
    auto& graph = terrain.GetNode().AddComponent<ElectricGraph>();
    graph.terrain = terrain;
    terrain.electricGraph = graph;
    return graph;
}

ElectricGraph* ElectricGraph::Of(const ChunkTerrain& terrain) {
    return dynamic_cast<ElectricGraph*>(terrain.electricGraph.Get());
}

ElectricNode* ElectricGraph::Find(const Key& key) {
    const auto entry = mNodes.find(key);
    return entry != mNodes.end() ? &entry->second : nullptr;
}

ElectricNode* ElectricGraph::GetNode(Vector3 pos, uint32_t value) {
    for (const int side : SidesOf(SideMask(value))) {
        if (ElectricNode* node = Find({FloorToInt(pos), side})) {
            return node;
        }
    }
    return nullptr;
}

void ElectricGraph::AddNode(Vector3 pos, uint32_t value, int energyLevel) {
    const Vector3Int cell = FloorToInt(pos);
    std::array<ElectricNode*, kCount> created{};
    for (const int side : SidesOf(SideMask(value))) {
        // The index is the list's size before the append below, which makes it the node's place
        // there. Pointers to the map's elements survive rehashing, so the lists may keep them.
        const auto [entry, isNew] = mNodes.try_emplace(
            {cell, side}, ElectricNode{.cell = cell, .side = side, .energyLevel = energyLevel, .index = NodeCount()});
        if (isNew) {
            created[side] = mNodeList.emplace_back(&entry->second);
        } else {
            Log::Error("There's already a electric node on position : {}", Describe(cell, side));
        }
    }

    // Linking waits until all sides exist. Within the cell each node adds only its own end,
    // because the other one gets its turn in this loop too.
    for (ElectricNode* node : created) {
        if (!node) {
            continue;
        }
        for (const int towards : kConnectable[node->side]) {
            if (created[towards]) {
                node->connectedNodes.push_back(created[towards]);
            } else {
                LinkToOtherCells(*node, towards);
            }
        }
    }
}

void ElectricGraph::LinkToOtherCells(ElectricNode& node, int towards) {
    // From the bottom side towards the right, this looks at the bottom of the cell at (1, 0, 0)
    // and at the left side of the one at (1, -1, 0). Both ends are linked here, since the other
    // node is not being visited.
    for (const Continuation& next : ContinuationsOf(node.side, towards)) {
        if (ElectricNode* other = Find({node.cell + next.step, next.side})) {
            node.connectedNodes.push_back(other);
            other->connectedNodes.push_back(&node);
        }
    }
}

void ElectricGraph::RemoveNode(Vector3 pos, uint32_t value) {
    const Vector3Int cell = FloorToInt(pos);
    for (const int side : SidesOf(SideMask(value))) {
        if (ElectricNode* node = Find({cell, side})) {
            Erase(*node);
        } else {
            Log::Error("Electric Node ( + {} + ) not found in graph : {}", kNames[side], Describe(cell, side));
        }
    }
}

void ElectricGraph::RemoveChunkNodes(const Chunk3D& chunk) {
    // Iterates over a copy because Erase reorders the list.
    for (ElectricNode* node : std::vector(mNodeList)) {
        if (ChunkTerrain::GetIndexByPosition(node->Corner()) == chunk.mChunkIndex) {
            Erase(*node);
        }
    }
}

// The neighbours and role lists must forget the node before its memory goes.
void ElectricGraph::Erase(ElectricNode& node) {
    for (ElectricNode* other : node.connectedNodes) {
        std::erase(other->connectedNodes, &node);
    }
    if (node.isSource) {
        std::erase(mSources, &node);
    }
    if (node.isConsumer) {
        std::erase(mConsumers, &node);
    }
    // The last node fills the gap, so removal needs no shifting: erasing index 2 of 5 moves node 4
    // to 2. Indices must stay dense, as mVisited is addressed by them.
    mNodeList.back()->index = node.index;
    mNodeList[node.index] = mNodeList.back();
    mNodeList.pop_back();
    // Destroys the node, so nothing may use the reference afterwards.
    mNodes.erase(Key{node.cell, node.side});
}

void ElectricGraph::Register(Vector3 pos, uint32_t value, const ElectricsBlock& type) {
    if (!GetNode(pos, value)) {
        AddNode(pos, value, type.energyLevel);
    }
    ElectricNode* node = GetNode(pos, value);
    // The role goes to the block's first node only, so a block on several sides is listed once.
    // The exchange keeps repeated registration from adding duplicates.
    if (node && type.isSource) {
        node->energyLevel = type.energyLevel;
        if (!std::exchange(node->isSource, true)) {
            mSources.push_back(node);
        }
    }
    if (node && type.isConsumer && !std::exchange(node->isConsumer, true)) {
        mConsumers.push_back(node);
    }
}

void ElectricGraph::CellChanged(Vector3 position, uint32_t oldValue, uint32_t newValue) {
    if (oldValue == newValue) {
        return;
    }
    // A consumer that lights up or a toggle that flips keeps its nodes and links; rebuilding them
    // would invalidate pointers that a running tick holds.
    const bool onlyPowerChanged =
        BlockValue::IdOf(oldValue) == BlockValue::IdOf(newValue) && SideMask(oldValue) == SideMask(newValue);
    if (!onlyPowerChanged) {
        // Looks at all six sides rather than trusting the old value's mask.
        for (int side = 0; side < kCount; ++side) {
            if (ElectricNode* node = Find({FloorToInt(position), side})) {
                Erase(*node);
            }
        }
    }
    terrain->materials->TypeOf(newValue).SetElectrics(*terrain, position, newValue, true);
}

void ElectricGraph::Clear() {
    mSources.clear();
    mConsumers.clear();
    mNodeList.clear();
    mNodes.clear();
}

void ElectricGraph::InternalUpdate() {
    if (simulate && Time::RealNow() >= mNextTick) {
        // Counts from now rather than from the missed moment, so a long frame causes no burst of
        // ticks.
        mNextTick = Time::RealNow() + 1.0 / ticksPerSecond;
        Simulate();
    }
}

void ElectricGraph::Simulate() {
    if (terrain->IsLoading()) {
        return;
    }
    mNodesToVisit.clear();
    mVisited.assign(NodeCount(), false);
    // The flood only writes to nodes that it reaches, so the rest must be set to off beforehand.
    for (ElectricNode* node : mNodeList) {
        if (!node->isSource) {
            node->energyLevel = 0;
        }
    }
    for (ElectricNode* source : mSources) {
        Guarded("Updating a circuit source", [&] { UpdateSource(*source); });
    }
    Flood();
    UpdateConsumers();
}

bool ElectricGraph::IsLoaded(const ElectricNode& node) const {
    const Chunk3D* chunk = terrain->GetChunkByPos(node.Corner());
    return chunk && chunk->chunkState >= Chunk3D::ChunkState::BlockDataLoaded;
}

void ElectricGraph::UpdateSource(ElectricNode& node) {
    // Without its chunk a source starts no flood, but stays unvisited and can still pass on energy
    // from another.
    if (!IsLoaded(node)) {
        return;
    }
    const auto* type = dynamic_cast<const ElectricsBlock*>(&terrain->GetBlockBase(node.Corner()));
    if (!type) {
        Log::Error("Block Type : {} is in electric block list, but is not ElectricsBlock class type",
                   terrain->GetBlock(node.Corner()));
        return;
    }
    type->UpdateLogic(*terrain, node);
    // A source that is off counts as visited too, which is how an open switch parts its two sides.
    mVisited[node.index] = true;
    if (node.energyLevel > 0) {
        mNodesToVisit.push_back(&node);
    }
}

void ElectricGraph::Flood() {
    // Breadth first, with the vector as its own queue. It grows during the loop, so an index is
    // used where iterators would become invalid. A node takes the level of whichever source
    // reaches it first; levels are not added up.
    for (size_t next = 0; next < mNodesToVisit.size(); ++next) {
        const ElectricNode& node = *mNodesToVisit[next];
        for (ElectricNode* other : node.connectedNodes) {
            if (!mVisited[other->index]) {
                mVisited[other->index] = true;
                other->energyLevel = node.energyLevel;
                mNodesToVisit.push_back(other);
            }
        }
    }
}

void ElectricGraph::UpdateConsumers() {
    // The index outlives the tick, and removals may have shortened the list in between.
    if (mConsumerIndex >= mConsumers.size()) {
        mConsumerIndex = 0;
    }
    // By index, since a consumer's neighbours may add and remove nodes as it changes.
    for (int budget = maxConsumerUpdate; mConsumerIndex < mConsumers.size(); ++mConsumerIndex) {
        // Integer division: 500 ms over 20 consumers pauses 25 ms each, and a delay smaller than
        // their count gives no pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(simulationDelay / std::ssize(mConsumers)));
        // Consumers that are passed over do not use up the budget.
        if (UpdateConsumer(*mConsumers[mConsumerIndex]) && --budget < 1) {
            return;
        }
    }
}

bool ElectricGraph::UpdateConsumer(const ElectricNode& node) {
    if (!IsLoaded(node)) {
        return false;
    }
    const auto* type = dynamic_cast<const ElectricConsumer*>(&terrain->GetBlockBase(node.Corner()));
    if (!type) {
        Log::Error("Block Type : {} is in electric Consumer list, but is not ElectricConsumer class type",
                   terrain->GetBlockFull(node.Corner()));
        return false;
    }
    // Copied first, since changing the block can remove this node.
    const Vector3 position = node.Position();
    const int energy = node.energyLevel;
    // Listeners hear of actual block changes only, though an unchanged consumer still counts as
    // served.
    if (uint32_t next = 0; type->Signalize(*terrain, node.Corner(), energy, next)) {
        ConsumerSignalized.Raise(next, position, energy);
    }
    return true;
}

void ElectricGraph::Signalize(const BlockBase& block, Vector3 pos, int energyLevel) {
    if (const auto* consumer = dynamic_cast<const ElectricConsumer*>(&block)) {
        uint32_t next = 0;
        consumer->Signalize(*terrain, pos, energyLevel, next);
    }
}

void ElectricGraph::DrawGizmos() const {
    for (const ElectricNode* node : mNodeList) {
        const Color color = node->energyLevel > 0 ? Color::Red() : Color::White();
        DebugDraw::Sphere(node->Position(), 0.1f, color);
        for (const ElectricNode* other : node->connectedNodes) {
            DebugDraw::Line(node->Position(), other->Position(), color);
        }
    }
}

} // namespace Brickvale
