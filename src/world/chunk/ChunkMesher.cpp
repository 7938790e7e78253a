#include "world/chunk/ChunkMesher.h"

#include "engine/core/Error.h"
#include "foundation/KVMathHelper.h"
#include "world/chunk/Chunk3D.h"
#include "world/chunk/MBO.h"
#include "world/materials/Materials.h"

#include <algorithm>

namespace Brickvale {

using namespace Engine;
using KVCommon::KVMathHelper::PackColor;
using KVCommon::KVMathHelper::PackNormal;

namespace {

constexpr int kFaceCount = 6;
constexpr uint32_t kCenterSlot = 1U << FaceSlot::kCenter;

/// How much each sampled cell darkens a vertex when no sunlight reaches it.
constexpr float kDarkFactor = 0.5f;

/// By level: a channel's share of a colour, as `LightValue::ToColor` gives it, and how open to the sun a sampled cell
/// with that much sunlight leaves a vertex.
struct LevelTables {
    std::array<float, LightValue::kFull + 1> share{};
    std::array<float, LightValue::kFull + 1> openness{};
};

constexpr LevelTables MakeLevelTables() {
    LevelTables tables;
    for (int level = 0; level <= LightValue::kFull; ++level) {
        tables.share[level] = LightValue::ToColor(LightValue::Make(level, 0, 0, 0)).r;
        tables.openness[level] =
            (1 - kDarkFactor) + kDarkFactor * LightValue::ToColor(LightValue::Make(0, 0, 0, level)).a;
    }
    return tables;
}

constexpr LevelTables kLevels = MakeLevelTables();

/// Whole tiles by which a face's tile coordinates are shifted, by its cell's place, so that its corners match those
/// of the faces beside it. They repeat every 16 cells, which keeps them small.
Vector2 TileShift(const TileAxes& axes, Vector3 corner) {
    constexpr int kRepeat = 16;
    const auto along = [&](int8_t axis, int8_t sign) {
        return axis < 0 ? 0.0f : static_cast<float>(sign * (static_cast<int>(corner[axis]) % kRepeat));
    };
    return {along(axes.u, axes.uSign), along(axes.v, axes.vSign)};
}

/// What `Compile` packed for the slot, or the same packed here for a type that has not been compiled since.
inline const PackedVertexLight& PackedLightOf(const BlockBase& type, int slot, PackedVertexLight& scratch) {
    const PackedVertexLight& packed = type.mPackedVertexLight[slot];
    const size_t count = type.mTriangleData[slot].vertices.size();
    if (packed.tangents.size() == count && packed.inward.size() == count) [[likely]] {
        return packed;
    }
    scratch = PackVertexLight(type.mTriangleData[slot]);
    return scratch;
}

Vector3 NormalOf(const TriangleData& geometry, size_t vertex) {
    return vertex < geometry.normals.size() ? geometry.normals[vertex] : Vector3();
}

bool HasSlot(uint32_t slots, int slot) {
    return (slots >> slot & 1U) != 0;
}

bool IsAir(uint32_t cell) {
    return BlockValue::WithoutInk(cell) == BlockValue::kAir;
}

/// The row of the highest block in the group that ends at `top`, or its lowest row.
int HighestBlockRow(const uint32_t* column, int top, int factor) {
    int row = top;
    while (row > top - factor + 1 && IsAir(column[row])) {
        --row;
    }
    return row;
}

/// The row that stands for a group in the border. A neighbour draws its ground only roughly where the border has it, so
/// ground counts as open just under its surface: the faces that this adds close the cracks between the two meshes.
int BorderRow(const uint32_t* column, int top, int factor, const Materials& materials) {
    const int above = std::min(top + 4 * factor, ChunkCells::ydim - 1);
    const bool isNearSurface =
        column[top] != column[above] && materials.TypeOf(column[top]).Solid && !materials.TypeOf(column[above]).Solid;
    return isNearSurface ? above : top;
}

/// From this level on, a cell stands for so many blocks that what stands in the open without faces of its own, such as
/// a plant, would be drawn far larger than it is; it is left out.
constexpr int kFirstLevelWithoutPlants = 2;

/// From this level on, a face takes the light in front of it on all its corners: the shading that sampling gives round
/// each corner is lost in the haze so far away, and faces that are lit alike join into fewer, larger ones.
constexpr int kFirstLevelLitByFaces = 2;

bool IsPlantLike(const BlockBase& type) {
    for (int face = 0; face < kFaceCount; ++face) {
        if (!type.mTriangleData[face].vertices.empty()) {
            return false;
        }
    }
    return !type.IsCollider;
}

bool HasGeometry(const BlockBase& type, uint32_t slots) {
    for (int slot = 0; slot < FaceSlot::kCount; ++slot) {
        if (HasSlot(slots, slot) && !type.mTriangleData[slot].vertices.empty()) {
            return true;
        }
    }
    return false;
}

} // namespace

void ChunkMesher::Prepare(const ChunkCells& cells, int level) {
    BV_ASSERT(level >= 0 && level <= kMaxLevel);
    mChunk = &cells;
    mLevel = level;
    mGrid.width = ChunkCells::xdimS >> level;
    mGrid.height = ChunkCells::ydimS >> level;
    mGrid.xStride = mGrid.height + 2;
    mGrid.zStride = mGrid.xStride * (mGrid.width + 2);
    mGrid.steps = {-mGrid.xStride, mGrid.xStride, -mGrid.zStride, mGrid.zStride, -1, 1};
    if (level > 0) {
        Downsample();
    }
    mGrid.cells = level > 0 ? mCoarseCells.data() : cells.mBlockData.data();
    mGrid.light = level > 0 ? mCoarseLight.data() : cells.mLightMap.data();

    mVisible.clear();
    for (int z = 1; z <= mGrid.width; ++z) {
        for (int x = 1; x <= mGrid.width; ++x) {
            FindVisibleCells(x, z);
        }
    }
}

/// A group is represented by one cell of its first column.
void ChunkMesher::Downsample() {
    const int factor = 1 << mLevel;
    const int last = mGrid.width + 1;
    const auto storedColumn = [&](int column) { return column == 0 ? 0 : factor * (column - 1) + 1; };
    mCoarseCells.resize(static_cast<size_t>(mGrid.zStride) * (last + 1));
    mCoarseLight.resize(mCoarseCells.size());

    for (int z = 0; z <= last; ++z) {
        for (int x = 0; x <= last; ++x) {
            const int source = ChunkCells::Get1DIndex(storedColumn(x), 0, storedColumn(z));
            const uint32_t* cells = &mChunk->mBlockData[source];
            const uint16_t* light = &mChunk->mLightMap[source];
            uint32_t* coarseCells = &mCoarseCells[mGrid.Index(x, 0, z)];
            uint16_t* coarseLight = &mCoarseLight[mGrid.Index(x, 0, z)];
            const auto take = [&](int y, int row) {
                coarseCells[y] = cells[row];
                coarseLight[y] = light[row];
            };

            const bool isBorder = x == 0 || x == last || z == 0 || z == last;
            take(0, 0);
            for (int y = 1; y <= mGrid.height; ++y) {
                take(y, isBorder ? BorderRow(cells, factor * y, factor, *mChunk->materials)
                                 : HighestBlockRow(cells, factor * y, factor));
            }
            take(mGrid.height + 1, ChunkCells::ydim - 1);
        }
    }
}

void ChunkMesher::FindVisibleCells(int x, int z) {
    const int top = mLevel == 0 ? std::min(mChunk->TopRow(x, z), mGrid.height) : mGrid.height;
    const int column = mGrid.Index(x, 0, z);
    const int xStride = mGrid.xStride;
    const int zStride = mGrid.zStride;

    // Deep rock and open water lie among their like, and what holds for one such cell holds for the next.
    uint32_t hiddenAmongItsLike = BlockValue::kAir;
    for (int y = 1; y <= top; ++y) {
        const uint32_t* cell = mGrid.cells + column + y;
        const uint32_t value = *cell;
        if (IsAir(value)) {
            continue;
        }
        const bool isAmongItsLike = cell[-1] == value && cell[1] == value && cell[-xStride] == value &&
                                    cell[xStride] == value && cell[-zStride] == value && cell[zStride] == value;
        if (isAmongItsLike && value == hiddenAmongItsLike) {
            continue;
        }

        const BlockBase& type = mChunk->materials->TypeOf(value);
        if (mLevel >= kFirstLevelWithoutPlants && IsPlantLike(type)) {
            continue;
        }
        const uint32_t slots = FindVisibleFaces(type, column + y) | kCenterSlot;
        if (HasGeometry(type, slots) || type.HasSpecialGeometry()) {
            mVisible.push_back({&type, column + y, slots, ToFloat(Vector3Int(x - 1, y - 1, z - 1))});
        } else if (isAmongItsLike) {
            hiddenAmongItsLike = value;
        }
    }
}

uint32_t ChunkMesher::FindVisibleFaces(const BlockBase& type, int index) const {
    const uint32_t value = BlockValue::WithoutInk(mGrid.cells[index]);
    uint32_t faces = 0;
    for (int face = 0; face < kFaceCount; ++face) {
        const uint32_t otherValue = BlockValue::WithoutInk(mGrid.cells[index + mGrid.steps[face]]);
        const BlockBase& other = mChunk->materials->TypeOf(otherValue);
        if (other.Solid) {
            continue;
        }
        const bool isKin =
            (other.SolidSameVariant && otherValue == value) || (other.SolidSameID && other.mBlockID == type.mBlockID);
        if (!isKin || other.mTriangleData[ChunkCells::adjacentSideInfo[face]].vertices.empty()) {
            faces |= 1U << face;
        }
    }
    return faces;
}

void ChunkMesher::Build(MBO& buffer) const {
    ++Chunk3D::buildCountAll;
    buffer.Reset();
    const auto scale = static_cast<float>(1 << mLevel);
    for (const VisibleCell& cell : mVisible) {
        const BlockBase& type = *cell.type;
        for (int slot = 0; slot < FaceSlot::kCount; ++slot) {
            if (slot == FaceSlot::kCenter && mLevel == 0) {
                type.DrawSpecial(*mChunk, buffer, cell.index, cell.corner);
            }
            if (HasSlot(cell.slots, slot) && !type.mTriangleData[slot].vertices.empty()) {
                buffer.AppendGeometry(type.mTriangleData[slot], cell.corner, type.materialIndex, type.IsCollider, scale,
                                      TileShift(type.mTileAxes[slot], cell.corner));
            }
        }
    }
}

void ChunkMesher::Light(MBO& buffer, float unLitFactor) const {
    ++Chunk3D::lightCountAll;
    buffer.uvs2.clear();
    for (const VisibleCell& cell : mVisible) {
        if (cell.type->useLightProbes && !cell.type->unLit && mLevel < kFirstLevelLitByFaces) {
            LightBySamples(cell, buffer);
        } else {
            LightByFaces(cell, buffer, unLitFactor);
        }
    }
}

void ChunkMesher::LightByFaces(const VisibleCell& cell, MBO& buffer, float unLitFactor) const {
    const BlockBase& type = *cell.type;
    const Color unLit(unLitFactor, unLitFactor, unLitFactor, unLitFactor / 2);
    const float ink = PackColor(InkOf(cell));
    const float downward = PackNormal(Vector3::Down());
    const auto lightSlot = [&](int slot, const Color& light) {
        const float packedLight = PackColor(light);
        for (const float tangent : PackedLightOf(type, slot, mPackedScratch).tangents) {
            buffer.AppendLight({packedLight, ink, downward, tangent});
        }
    };

    // The centre takes the colour of the last face that has any, and the best sunlight of them all.
    Color center;
    for (int face = 0; face < kFaceCount; ++face) {
        if (HasSlot(cell.slots, face)) {
            const Color front = LightValue::ToColor(mGrid.light[cell.index + mGrid.steps[face]]);
            const bool isColored = front.r + front.g + front.b > 0;
            center = (isColored ? front : center).WithAlpha(std::max(center.a, front.a));
            lightSlot(face, type.unLit ? unLit : front);
        }
    }
    if (type.unLit) {
        center = unLit;
    }
    LightSpecial(cell, buffer, center);
    lightSlot(FaceSlot::kCenter, center);
}

void ChunkMesher::LightBySamples(const VisibleCell& cell, MBO& buffer) const {
    const float ink = PackColor(InkOf(cell));
    for (int slot = 0; slot < FaceSlot::kCount; ++slot) {
        if (slot == FaceSlot::kCenter) {
            Color specialLight = InkOf(cell);
            LightSpecial(cell, buffer, specialLight);
        }
        if (!HasSlot(cell.slots, slot)) {
            continue;
        }
        const auto& samples = cell.type->mLightDataDebug[slot].lightProbesDebug;
        const TriangleData& geometry = cell.type->mTriangleData[slot];
        const PackedVertexLight& packed = PackedLightOf(*cell.type, slot, mPackedScratch);
        const size_t first = buffer.uvs2.size();
        const size_t count = geometry.vertices.size();
        if (mBrightness.size() < count) {
            mBrightness.resize(count);
        }
        float* brightness = mBrightness.data();
        bool hasBlockLight = false;
        for (size_t vertex = 0; vertex < count; ++vertex) {
            const Color light = Sample(cell.index, vertex < samples.size() ? samples[vertex] : Offsets());
            brightness[vertex] = (light.r + light.g + light.b) * 0.33333f;
            hasBlockLight = hasBlockLight || brightness[vertex] > 0;
            buffer.AppendLight({PackColor(light), ink, packed.inward[vertex], packed.tangents[vertex]});
        }
        // Without block light every corner looks into the block, which is what it was given above.
        if (hasBlockLight) {
            SetLightDirections(geometry, std::span(buffer.uvs2).subspan(first));
        }
    }
}

/// Along each edge of a triangle, a corner looks towards the brighter end. Where both ends are equally lit it looks
/// along the edge, or into the block when both are dark. A corner of several triangles keeps what its last edge gave.
void ChunkMesher::SetLightDirections(const TriangleData& geometry, std::span<Vector4> light) const {
    const size_t count = std::min(light.size(), geometry.vertices.size());
    for (size_t triangle = 0; triangle + 2 < geometry.indices.size(); triangle += 3) {
        for (size_t corner = 0; corner < 3; ++corner) {
            const uint32_t from = geometry.indices[triangle + corner];
            const uint32_t to = geometry.indices[triangle + (corner + 1) % 3];
            if (from >= count || to >= count) {
                continue;
            }
            Vector3 direction = Normalized(geometry.vertices[to] - geometry.vertices[from]);
            if (mBrightness[to] < mBrightness[from]) {
                direction = -direction;
            } else if (mBrightness[to] == mBrightness[from] && mBrightness[from] <= 0) {
                direction = -NormalOf(geometry, from);
            }
            light[from].z = PackSampledDirection(direction);
        }
    }
}

/// The channels are summed in the order of the offsets, as whole colours would be, but by table: this runs for every
/// corner of every sampled face.
Color ChunkMesher::Sample(int index, Offsets offsets) const {
    const auto withinBorder = [](int offset) { return std::clamp(offset, -1, 1); };
    float red = 0;
    float green = 0;
    float blue = 0;
    float openness = 1;
    for (const Vector3Int& offset : offsets) {
        const int step = mGrid.Index(withinBorder(offset.x), withinBorder(offset.y), withinBorder(offset.z));
        const uint16_t light = mGrid.light[index + step];
        red += kLevels.share[LightValue::Level(light, LightValue::kRed)];
        green += kLevels.share[LightValue::Level(light, LightValue::kGreen)];
        blue += kLevels.share[LightValue::Level(light, LightValue::kBlue)];
        openness *= kLevels.openness[LightValue::Level(light, LightValue::kSun)];
    }
    const auto count = static_cast<float>(std::max<size_t>(offsets.size(), 1));
    return {red / count, green / count, blue / count, openness};
}

void ChunkMesher::LightSpecial(const VisibleCell& cell, MBO& buffer, Color& color) const {
    if (mLevel == 0) {
        cell.type->LightSpecial(*mChunk, buffer, cell.index, BlockValue::InkOf(mGrid.cells[cell.index]), color);
    }
}

const Color& ChunkMesher::InkOf(const VisibleCell& cell) const {
    return mChunk->materials->inkColors[BlockValue::InkOf(mGrid.cells[cell.index])];
}

} // namespace Brickvale
