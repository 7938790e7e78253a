/*
 * Puts wire variants together from named pieces and draws the arms by which circuit blocks reach
 * towards neighbouring cells. GenerateCombinations() has to run before Compile(), since it swaps
 * the single centre source for its children, and both look for the pieces there. Compile() keeps
 * the arms on the wire prototype alone. At draw time ForEachArm() picks the arms that a cell
 * needs, for DrawSpecial() and LightSpecial() alike.
 */
#include "blocks/circuits/ElectricsBlock.h"
#include "foundation/KVMathHelper.h"
#include "world/chunk/ChunkCells.h"
#include "world/chunk/MBO.h"
#include "world/materials/Materials.h"

using namespace Engine;

namespace Brickvale {

using namespace CircuitSides;

// A piece whose name does not begin with one of the sides is left out, and a slot that no piece
// fills stays null.
ElectricsBlock::PieceTable<Node*> ElectricsBlock::FindPieces() const {
    PieceTable<Node*> pieces{};
    for (Node* piece : centerSourceMesh) {
        const size_t gap = piece->name.find('_');
        const auto side = std::ranges::find(kNames, piece->name.substr(0, gap)) - kNames.begin();
        const auto target = std::ranges::find(kNames, piece->name.substr(gap + 1)) - kNames.begin();
        if (side < kCount && target <= kColliderPiece) {
            pieces[side][target] = piece;
        }
    }
    return pieces;
}

void ElectricsBlock::GenerateCombinations() {
    const std::vector<Node*> children = centerSourceMesh.at(0)->Children();
    centerSourceMesh.assign(children.begin(), children.end());
    const PieceTable<Node*> pieces = FindPieces();

    // Five, for example, is bits 0 and 2: the child "05_Wire" gets the centre and collider of
    // sides 0 and 2, and the arms between the two if kConnectable joins them.
    for (uint32_t sides = 1; sides <= kAll; ++sides) {
        auto& wire = static_cast<ElectricsBlock&>(CopyTo(GetNode().AddChild(fmt::format("{:02}_Wire", sides))));
        wire.selectableMaterial = false;
        wire.mVariant = sides;
        wire.centerSourceMesh.clear();
        for (const int side : SidesOf(sides)) {
            wire.centerSourceMesh.emplace_back(pieces[side][kCenterPiece]);
            wire.centerSourceMesh.emplace_back(pieces[side][kColliderPiece]);
        }
        for (const int side : SidesOf(sides)) {
            for (const int towards : kConnectable[side]) {
                if (Has(sides, towards)) {
                    wire.centerSourceMesh.emplace_back(pieces[side][towards]);
                }
            }
        }
    }
}

void ElectricsBlock::Compile() {
    // The generated variants have a nonzero mVariant and skip this; they reach the arms through
    // the prototype.
    if (mBlockID == BlockValue::kWire && mVariant == 0) {
        const PieceTable<Node*> pieces = FindPieces();
        auto arms = std::make_shared<PieceTable<TriangleData>>();
        for (int side = 0; side < kCount; ++side) {
            for (const int towards : kConnectable[side]) {
                (*arms)[side][towards] = ConvertMeshFilterList({pieces[side][towards]}, centerUVOffsets, Database(), 0);
            }
        }
        mArms = std::move(arms);
    }
    MeshBlock::Compile();
}

void ElectricsBlock::ForEachArm(const ChunkCells& ch, int index1D,
                                const std::function<void(const TriangleData&)>& visit) const {
    // Every circuit block borrows the arms of the wire type. Until that has compiled, no arm is
    // visited.
    const auto* wire = dynamic_cast<const ElectricsBlock*>(&ch.materials->TypeOf(BlockValue::kWire));
    if (!wire || !wire->mArms) {
        return;
    }
    for (const int side : SidesOf(mVariant)) {
        for (const int towards : kConnectable[side]) {
            // The neighbour must lie on the very side where the arm would arrive; being a circuit
            // block is not enough. The step's linear index is added to the cell's, so the
            // neighbours must be within mBlockData too.
            const auto continues = [&](const Continuation& next) {
                const BlockBase& type =
                    ch.materials->TypeOf(ch.mBlockData[index1D + ChunkCells::Get1DIndex(next.step)]);
                return type.category == Category::Electrics && Has(type.mVariant, next.side);
            };
            // An arm towards one of its own sides is part of the variant's mesh.
            if (!Has(mVariant, towards) && std::ranges::any_of(ContinuationsOf(side, towards), continues)) {
                visit((*wire->mArms)[side][towards]);
            }
        }
    }
}

void ElectricsBlock::DrawSpecial(const ChunkCells& ch, MBO& mbo, int index1D, const Vector3& posOffset) const {
    ForEachArm(ch, index1D, [&](const TriangleData& arm) { mbo.AppendGeometry(arm, posOffset, materialIndex, false); });
}

void ElectricsBlock::LightSpecial(const ChunkCells& ch, MBO& mbo, int index1D, uint32_t colorIndex,
                                  Color& blockCol) const {
    using namespace KVCommon::KVMathHelper;
    const float light = PackColor(blockCol);
    const float ink = PackColor(ch.materials->inkColors[colorIndex]);
    // Adds one light entry per vertex, in the order in which DrawSpecial() adds the arms, so that
    // geometry and light stay in step.
    ForEachArm(ch, index1D, [&](const TriangleData& arm) {
        for (size_t i = 0; i < arm.vertices.size(); ++i) {
            mbo.AppendLight({light, ink, PackNormal(arm.normals[i]), PackTangent(arm.tangents[i])});
        }
    });
}

} // namespace Brickvale
