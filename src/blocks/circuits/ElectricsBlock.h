#pragma once

#include "blocks/BlockClass.h"
#include "blocks/circuits/CircuitSides.h"

#include <functional>

namespace Brickvale {

struct ElectricNode;

/// A block that takes part in circuits. Variant: bits 0-5 the sides of the cell that it lies on, by `AttachmentPoint`,
/// and `kPowered`. The graph follows its cells by itself: see `ElectricGraph::CellChanged`.
class ElectricsBlock : public BlockClass<ElectricsBlock> {
public:
    static constexpr uint32_t kPowered = 64;
    /// What a source gives while it is on.
    static constexpr int kFullEnergy = 16;

    /// What its nodes start with.
    int energyLevel = 0;
    bool isSource = false;
    bool isConsumer = false;
    /// It gathers several sides in one cell, as wire does.
    bool multiVariant = false;

    /// For the wire prototype, before the database is compiled: adds the 63 variants as its children. They are put
    /// together from the children of its first centre source, named "<side>_<side>", "<side>_center" and
    /// "<side>_collider", which become its own centre sources.
    void GenerateCombinations();

    void Compile() override;

    /// The special geometry is the wire that runs on towards circuit blocks in other cells.
    bool HasSpecialGeometry() const override { return true; }
    void DrawSpecial(const ChunkCells& ch, MBO& mbo, int index1D, const Engine::Vector3& posOffset) const override;
    void LightSpecial(const ChunkCells& ch, MBO& mbo, int index1D, uint32_t colorIndex,
                      Engine::Color& blockCol) const override;

    bool IsAttachmentValid(const Chunk3D* ch, const Engine::Vector3& pos, const Engine::RaycastHit& hit,
                           const Engine::RaycastHit& hitSub) const override;
    void NeighbourChanged(Chunk3D& ch, const Engine::Vector3& pos, AttachmentPoint neighbourSide,
                          const BlockBase& newNeighbour) const override;
    uint32_t GetMaterialVariant(const Chunk3D* ch, const Engine::Vector3& pos, const Engine::Ray& r,
                                const Engine::RaycastHit& hit, const Engine::RaycastHit& hitSub) const override;
    void SetElectrics(ChunkTerrain& t, const Engine::Vector3& pos, uint32_t value, bool addToChunk) const override;

    /// Tells a consumer its energy. When that changes its block, returns the chunk and sets `next` to the new value.
    virtual Chunk3D* Signalize(ChunkTerrain& t, const Engine::Vector3& pos, int energy, uint32_t& next) const;
    /// Lets a source set its node's energy, in every tick.
    virtual void UpdateLogic(ChunkTerrain& t, ElectricNode& node) const;

protected:
    bool SetOrRemoveInner(Chunk3D& ch, const Engine::Vector3& pos, const Engine::Ray& r, const Engine::RaycastHit& hit,
                          const Engine::RaycastHit& hitSub, bool addToChunk) const override;

private:
    static constexpr int kCenterPiece = 6;
    static constexpr int kColliderPiece = 7;

    /// By side, and then by the side that the piece runs towards.
    template <class T>
    using PieceTable = std::array<std::array<T, kColliderPiece + 1>, CircuitSides::kCount>;

    PieceTable<Engine::Node*> FindPieces() const;
    void ForEachArm(const ChunkCells& ch, int index1D, const std::function<void(const TriangleData&)>& visit) const;
    /// The sides that the cell would have after the edit.
    uint32_t SidesAfter(const ChunkTerrain& t, const Engine::Vector3& pos, const Engine::RaycastHit& hitSub,
                        bool addToChunk) const;

    /// Only the wire prototype has them; all circuit blocks draw them.
    std::shared_ptr<const PieceTable<TriangleData>> mArms;
};

} // namespace Brickvale
