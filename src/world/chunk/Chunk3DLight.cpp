/*
 * Prepares a chunk's light for the flood fill and hands it over one channel at a time. Edits are
 * noted as cell indices, while direct changes and the first sunlight write the light map and leave
 * nodes in a channel's add or remove queue. PropagateLight then lets LightFlood spread them, here
 * and into the neighbours. Indices count stored cells, whose border one cell wide makes each
 * stored coordinate the local one plus 1.
 */
#include "world/chunk/Chunk3D.h"
#include "world/chunk/LightFlood.h"
#include "world/materials/Materials.h"

#include <algorithm>

namespace Brickvale {

using namespace Engine;

namespace {

constexpr int kSideCount = 4;

} // namespace

void Chunk3D::UpdateLightMap(int index, uint32_t oldCell, uint32_t newCell) {
    // A lamp that replaces stone goes into both lists, plain stone put into air only into this
    // one.
    if (oldCell != BlockValue::kAir || newCell != BlockValue::kAir) {
        mRemoveLight.push_back(index);
    }
    if (materials->TypeOf(newCell).EmitsLight) {
        mAddLight.push_back(index);
    }
}

void Chunk3D::SetLight(int index, int level, int channel) {
    // While the cells are packed mLightMap is empty, so it could not be indexed below.
    UnpackCells();
    const int old = LightValue::Level(mLightMap[index], channel);
    if (old != level) {
        mLightMap[index] = LightValue::WithLevel(mLightMap[index], channel, level);
        // A rise from 3 to 9 is queued to spread. A fall from 9 to 3 is queued as a removal, and
        // so is a rise from 0 to 1, as level 1 has nothing left to pass on after a loss of 1.
        auto& queues = level > 1 && level > old ? mLightQueueAdd : mLightQueueRemove;
        queues[channel].push_back({this, index});
    }
}

void Chunk3D::AddLight(int x, int y, int z, const Color& color) {
    // Fractions are cut off: with a full level of 15, a channel of 0.5 gives 7.
    const auto levelOf = [](float channel) { return TruncateToInt(Clamp01(channel) * LightValue::kFull); };
    SetLight(LocalIndex(x, y, z), levelOf(color.r), LightValue::kRed);
    SetLight(LocalIndex(x, y, z), levelOf(color.g), LightValue::kGreen);
    SetLight(LocalIndex(x, y, z), levelOf(color.b), LightValue::kBlue);
}

void Chunk3D::RemoveLight(int x, int y, int z) {
    // Black sets the three colour channels to 0 and leaves the sun's as it is.
    AddLight(x, y, z, Color::Black());
}

int Chunk3D::GetAdjLight(int index, int channel) const {
    const auto levelAt = [&](int step) {
        const Vector3Int stored = GetPosBy1DIndex(index + step);
        const int x = stored.x - 1;
        const int z = stored.z - 1;
        const int slot = NeighbourSlot(ChunkStepOf(x), ChunkStepOf(z));
        // Reads the neighbour's own cell, not the border copy, which may be out of date. Where no
        // neighbour is connected it counts as dark.
        const Chunk3D* owner = slot == kSelf ? this : chunkNeighbours[slot];
        const int ownIndex = LocalIndex(WithinChunk(x), stored.y - 1, WithinChunk(z));
        return owner ? LightValue::Level(owner->LightAt(ownIndex), channel) : 0;
    };

    if (channel == LightValue::kSun && levelAt(1) == LightValue::kFull) {
        // One more than full, so that taking off the usual loss of 1 still leaves 15 and sunlight
        // does not fade on its way down.
        return LightValue::kFull + 1;
    }
    int brightest = channel == LightValue::kSun ? 0 : levelAt(0);
    for (const int step : neighbourOffsets) {
        brightest = std::max(brightest, levelAt(step));
    }
    return brightest;
}

void Chunk3D::InitSunlight() {
    // Must come first, since the top rows of the border columns and the light drawn from them are
    // read from these copies.
    BlendInNeighbourChunks(false);

    TopRows topRows;
    for (int z = 0; z < zdim; ++z) {
        for (int x = 0; x < xdim; ++x) {
            topRows[x][z] = TopRow(x, z);
            // A border column keeps its owner's light, but for the sky above the world.
            const bool isBorder = x == 0 || x == xdim - 1 || z == 0 || z == zdim - 1;
            LightOpenSky(x, z, isBorder ? ydimS : topRows[x][z]);
        }
    }
    for (int z = 1; z <= zdimS; ++z) {
        for (int x = 1; x <= xdimS; ++x) {
            QueueShadowEdges(x, z, topRows);
        }
    }
    for (int along = 1; along <= xdimS; ++along) {
        DrawLightAcrossBorder(1, along, -xoffset);
        DrawLightAcrossBorder(xdimS, along, xoffset);
        DrawLightAcrossBorder(along, 1, -zoffset);
        DrawLightAcrossBorder(along, zdimS, zoffset);
    }
    hasSunlight = true;
}

/// Queues those sunlit cells of a stored column that have a shaded cell beside or below them which lets light in.
void Chunk3D::QueueShadowEdges(int x, int z, const TopRows& topRows) {
    const auto letsLightIn = [&](int index) {
        return materials->TypeOf(mBlockData[index]).mLightRedux < BlockBase::kOpaque;
    };
    const int top = topRows[x][z];
    const int column = Get1DIndex(x, 0, z);
    std::vector<LightNode>& queue = mLightQueueAdd[LightValue::kSun];
    // The highest cell may itself let light through, so the sunlit cell above it has to spread
    // downward.
    if (top >= 1 && top <= ydimS && letsLightIn(column + top)) {
        queue.push_back({this, column + top + 1});
    }

    // In the same order as the first four neighbourOffsets, because the loop below uses one index
    // for both.
    const std::array<int, kSideCount> sideTops{topRows[x - 1][z], topRows[x + 1][z], topRows[x][z - 1],
                                               topRows[x][z + 1]};
    // With this top at 60 and the highest side top at 64, rows 64 to 61 are looked at. If no side
    // is higher, there are none.
    for (int row = std::min(std::ranges::max(sideTops), ydimS); row > std::max(top, 0); --row) {
        for (int side = 0; side < kSideCount; ++side) {
            if (row <= sideTops[side] && letsLightIn(column + row + neighbourOffsets[side])) {
                queue.push_back({this, column + row});
                break;
            }
        }
    }
}

/// Lets in the light that a neighbour spread before this chunk could take it. `step` leads from a stored edge column
/// into the border.
void Chunk3D::DrawLightAcrossBorder(int x, int z, int step) {
    const int column = Get1DIndex(x, 0, z);
    for (int index = column + 1; index <= column + ydimS; ++index) {
        const uint16_t outside = mLightMap[index + step];
        // Equal light can raise no channel, as at least 1 is lost on the way in.
        if (outside == 0 || outside == mLightMap[index]) {
            continue;
        }
        const int loss = 1 + std::max(materials->TypeOf(mBlockData[index]).mLightRedux, 0);
        for (int channel = 0; channel < LightValue::kChannelCount; ++channel) {
            const int level = LightValue::Level(outside, channel) - loss;
            // Light of 12 outside and a reduction of 2 give 9, which is taken only by a darker
            // cell. A negative result never passes, so none is stored.
            if (level > LightValue::Level(mLightMap[index], channel)) {
                mLightMap[index] = LightValue::WithLevel(mLightMap[index], channel, level);
                mLightQueueAdd[channel].push_back({this, index});
            }
        }
    }
}

void Chunk3D::InitSunlightFullSlow() {
    for (int z = 0; z < zdimS; ++z) {
        for (int x = 0; x < xdimS; ++x) {
            // Local row ydimS lies just above the chunk's highest own cells.
            SetLight(LocalIndex(x, ydimS, z), LightValue::kFull, LightValue::kSun);
        }
    }
    hasSunlight = true;
}

bool Chunk3D::LightQueued() const {
    const auto hasNodes = [](const std::vector<LightNode>& queue) { return !queue.empty(); };
    return !mAddLight.empty() || !mRemoveLight.empty() || std::ranges::any_of(mLightQueueAdd, hasNodes) ||
           std::ranges::any_of(mLightQueueRemove, hasNodes);
}

std::vector<Chunk3D*> Chunk3D::PropagateLight(int channel) {
    std::vector<Chunk3D*> reached = LightFlood(*this, channel).Run();
    if (channel == LightValue::kSun) {
        // All channels share these lists, so they are kept until the sun's pass, the last, has
        // run.
        mAddLight.clear();
        mRemoveLight.clear();
    }
    return reached;
}

void Chunk3D::MarkLightMeshed() {
    needsRelight = 0;
    // Cleared along with the count, so that later passes can report this chunk again.
    mAddedToRelightMask = 0;
}

void Chunk3D::ClearLightQueues() {
    mAddLight.clear();
    mRemoveLight.clear();
    mLightQueueAdd = {};
    mLightQueueRemove = {};
    MarkLightMeshed();
}

} // namespace Brickvale
