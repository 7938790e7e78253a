/*
 * Keeps block light up to date by flood fill over a chunk and its linked neighbours, with four
 * 4-bit levels packed in each 16-bit cell. UpdateLightMap only lists the cells that a block change
 * touched. PropagateLightNew then runs a LightPass for one channel, which first clears the light
 * that may have come from those cells and then lets the remaining sources flow back in. Two queues
 * in the geometry buffer carry the work between these steps. The sun pass empties the lists, so
 * the colour channels must run before it.
 */
#include "engine/core/Log.h"
#include "legacy/BlockTerrain.h"
#include "legacy/Chunk.h"
#include "legacy/GeometryBuffer.h"
#include "world/materials/BlockValue.h"
#include "world/materials/Materials.h"

#include <algorithm>

namespace Brickvale {

using namespace Engine;

namespace {

// Sunlight sits in bits 12 to 15; channels 0, 1 and 2 below it hold blue, green and red.
constexpr int kSun = 3;
constexpr int kFull = 15;
/// A cell of this `mLightRedux` or more lets no light in.
constexpr int kOpaqueRedux = 15;

// The shift binds before the mask: 0xF120 with a shift of 4 gives 0xF12, whose low four bits are
// 2.
int Level(uint16_t light, int shift) {
    return light >> shift & kFull;
}

// `level` must be 0 to 15, as it is not masked: 16 at a shift of 4 would set a bit of the next
// channel.
uint16_t WithLevel(uint16_t light, int shift, int level) {
    return static_cast<uint16_t>((light & ~(kFull << shift)) | level << shift);
}

} // namespace

/// One channel's flood through the processing chunk and its links. It writes only into those nine chunks, whose locks
/// the caller holds.
class LightPass {
public:
    // The chunk must hold a geometry buffer already, since it is dereferenced here.
    LightPass(Chunk& processing, int channel)
        : mChunk(processing), mBuffer(*processing.currentGeomBuffer), mChannel(channel), mShift(4 * channel) {}

    void SeedSun();
    void RaiseOpenSky(int previous);
    void SeedRemovals();
    void FloodRemovals();
    void SeedAdditions();
    void RestoreEmitters();
    void FloodAdditions();

private:
    // A null `chunk` means that there is no cell to read or write, so callers test it first.
    struct Target {
        Chunk* chunk = nullptr;
        int index = 0;
    };
    /// An emitter whose light a removal took, to be restored before the additions spread.
    struct Emitter {
        Chunk* chunk;
        int index;
        const BlockBase* type;
    };

    /// The cell at stored coordinates of `chunk`, which may lie one chunk further; none outside the nine links.
    Target Resolve(const Chunk& chunk, int x, int y, int z) const;
    const BlockBase& TypeAt(const Target& target) const {
        return Chunk::materials->TypeOf(target.chunk->mBlockData[target.index] & BlockValue::kMask);
    }
    void RemoveBrightnessAt(const Chunk& chunk, int x, int y, int z, int level);
    void PropagateBrightnessTo(const Chunk& chunk, int x, int y, int z, int level);
    void Spread(const LightNode& node, int level);

    Chunk& mChunk;
    GeometryBuffer& mBuffer;
    int mChannel;
    int mShift;
    std::vector<Emitter> mReAdd;
};

// A border coordinate belongs to the link that owns it: x of 0 gives (0 + 15) >> 4 = 0 and cell 16
// of that link, 1 to 16 stay in the middle one, and 17 gives link 2 and its cell 1. A flood thus
// changes the owner's cell and not the border copy. Row 0 is refused, so no flood enters it.
LightPass::Target LightPass::Resolve(const Chunk& chunk, int x, int y, int z) const {
    if (y < 1 || y > Chunk::ydim - 1 || x < -15 || x > 32 || z < -15 || z > 32) {
        return {};
    }
    Chunk* link = chunk.chunkNeighbours[((z + 15) >> 4) * 3 + ((x + 15) >> 4)];
    // `chunk` may itself be a link, whose own links reach past the nine that are locked; those are
    // turned away here.
    const bool isNear = std::ranges::find(mChunk.chunkNeighbours, link) != mChunk.chunkNeighbours.end();
    if (!link || !isNear || link->CurrentChunkState() < Chunk::ChunkState::BlockDataLoaded || link->mLightMap.empty()) {
        return {};
    }
    return {link, Chunk::get1DIndex(((x + 15) & 15) + 1, y, ((z + 15) & 15) + 1)};
}

void LightPass::SeedSun() {
    // Read before the reset, as RaiseOpenSky needs the row where the last sun pass started.
    const int previous = mChunk.maxAll;
    mChunk.maxAll = 0;
    for (const Chunk* link : mChunk.chunkNeighbours) {
        if (!link) {
            Log::Error("{} : a neighbour is missing for the sunlight", mChunk.ToString2());
            break;
        }
        mChunk.maxAll = std::max(mChunk.maxAll, link->maxHeight + 1);
    }
    mChunk.maxAll = std::min(mChunk.maxAll, Chunk::ydim - 1);
    RaiseOpenSky(previous);
    // Sunlight enters as a plane of level 15, border columns included. AddLight queues the cells
    // that were darker, and they wait there until FloodAdditions, after the removals.
    for (int z = 0; z < Chunk::zdim; ++z) {
        for (int x = 0; x < Chunk::xdim; ++x) {
            mChunk.AddLight(Chunk::get1DIndex(x, mChunk.maxAll, z), kFull, kSun);
        }
    }
}

/// The rows above the last pass's start had no light stored, though all air and open to the sky. Where a block now
/// stands among them, the removal needs the sunlight that they had, or the cells under the block keep full sun.
void LightPass::RaiseOpenSky(int previous) {
    if (previous <= 0 || previous >= mChunk.maxAll) {
        return;
    }
    for (int z = 0; z < Chunk::zdim; ++z) {
        for (int x = 0; x < Chunk::xdim; ++x) {
            // A column without full sun in the old start row was not open to the sky there.
            if (Level(mChunk.mLightMap[Chunk::get1DIndex(x, previous, z)], mShift) != kFull) {
                continue;
            }
            // The walk goes on past a block. With an old start of 10, a new one of 15 and a block
            // in row 14, rows 11 to 13 and 15 get level 15, so SeedRemovals can clear the shaft
            // from row 13 down.
            for (int y = previous + 1; y <= mChunk.maxAll; ++y) {
                const int index = Chunk::get1DIndex(x, y, z);
                if ((mChunk.mBlockData[index] & BlockValue::kMask) == 0) {
                    mChunk.mLightMap[index] = WithLevel(mChunk.mLightMap[index], mShift, kFull);
                }
            }
        }
    }
}

// Each listed cell is cleared but queued with the level it had, by which the flood tells its light
// from that of other sources.
void LightPass::SeedRemovals() {
    for (const int index : mChunk.mRemoveLight) {
        uint16_t& light = mChunk.mLightMap[index];
        const int level = Level(light, mShift);
        light = WithLevel(light, mShift, 0);
        mBuffer.lightRemovalBfsQueue.push_back({index, static_cast<uint8_t>(level), &mChunk});
        if (mChannel != kSun) {
            continue;
        }
        // Full sun falls without loss, so the cell below holds 15 too, and RemoveBrightnessAt
        // would take an equal level for another source. The shaft is therefore cleared here, down
        // to the first cell that is not air at level 15. One index step is one row, and the modulo
        // stops before row 0.
        for (int below = index - 1; below % Chunk::ydim > 0; --below) {
            uint16_t& under = mChunk.mLightMap[below];
            const bool isAir = Chunk::materials->TypeOf(mChunk.mBlockData[below]).mBlockID == 0;
            if (Level(under, mShift) != kFull || !isAir) {
                break;
            }
            under = WithLevel(under, mShift, 0);
            mBuffer.lightRemovalBfsQueue.push_back({below, kFull, &mChunk});
        }
    }
}

// The flood ends because a neighbour is queued only after it is zeroed, and with a lower level
// than the node that reached it.
void LightPass::FloodRemovals() {
    while (!mBuffer.lightRemovalBfsQueue.empty()) {
        const LightRemovalNode node = mBuffer.lightRemovalBfsQueue.front();
        mBuffer.lightRemovalBfsQueue.pop_front();
        ++Chunk::propCount;
        int x = 0;
        int y = 0;
        int z = 0;
        Chunk::getPosBy1DIndex(node.index, x, y, z);
        RemoveBrightnessAt(*node.chunk, x, y - 1, z, node.level);
        RemoveBrightnessAt(*node.chunk, x, y + 1, z, node.level);
        RemoveBrightnessAt(*node.chunk, x - 1, y, z, node.level);
        RemoveBrightnessAt(*node.chunk, x + 1, y, z, node.level);
        RemoveBrightnessAt(*node.chunk, x, y, z - 1, node.level);
        RemoveBrightnessAt(*node.chunk, x, y, z + 1, node.level);
    }
}

// Light that came from a removed cell must be weaker than it. With 9 removed, a neighbour of 8 is
// cleared and queued with 8, while one of 9 or more has another source and joins the additions to
// refill the gap. A removed level of 0, as in a dark block that was dug away, clears nothing and
// queues the neighbours, which is how light enters the opened cell.
void LightPass::RemoveBrightnessAt(const Chunk& chunk, int x, int y, int z, int level) {
    const Target target = Resolve(chunk, x, y, z);
    if (!target.chunk) {
        return;
    }
    uint16_t& light = target.chunk->mLightMap[target.index];
    const int brightness = Level(light, mShift);
    if (brightness > 0 && brightness < level) {
        light = WithLevel(light, mShift, 0);
        ++target.chunk->needsRelight;
        mBuffer.lightRemovalBfsQueue.push_back({target.index, static_cast<uint8_t>(brightness), target.chunk});
    } else if (brightness >= level) {
        mBuffer.lightBfsQueue.push_back({target.index, target.chunk});
    }
    // `brightness` is the level from before the clearing, so an emitter that was just zeroed is
    // still listed.
    const BlockBase& type = TypeAt(target);
    if (brightness > 0 && type.EmitsLight) {
        mReAdd.push_back({target.chunk, target.index, &type});
    }
}

// A new emitter stands in the removal list as well, so seeding it before the removals would lose
// its level.
void LightPass::SeedAdditions() {
    for (const auto& [index, color] : mChunk.mAddLight) {
        if (mChannel == kSun) {
            // GetAdjLight counts full sun from above as 16, so a cell under open sky gets 16 - 1 =
            // 15, while a side neighbour of 15 gives 14.
            const int brightest = mChunk.GetAdjLight(index, kSun);
            if (brightest > 0) {
                mChunk.AddLight(index, brightest - 1, kSun);
            }
            continue;
        }
        mChunk.mLightMap[index] = WithLevel(mChunk.mLightMap[index], mShift, color >> mShift & kFull);
        mBuffer.lightBfsQueue.push_back({index, &mChunk});
    }
}

void LightPass::RestoreEmitters() {
    for (const Emitter& emitter : mReAdd) {
        const uint16_t color = Chunk::EmitterColor(*emitter.type, emitter.chunk->mBlockData[emitter.index]);
        // On the sun channel this is 0 as long as red is at most 15, so nothing is restored there.
        const int level = color >> mShift & kFull;
        if (level != 0) {
            uint16_t& light = emitter.chunk->mLightMap[emitter.index];
            light = WithLevel(light, mShift, level);
            mBuffer.lightBfsQueue.push_back({emitter.index, emitter.chunk});
        }
    }
    mReAdd.clear();
}

void LightPass::FloodAdditions() {
    while (!mBuffer.lightBfsQueue.empty()) {
        const LightNode node = mBuffer.lightBfsQueue.front();
        mBuffer.lightBfsQueue.pop_front();
        // The level is read when the node is taken out and not when it was queued, so a cell
        // raised in between spreads its newest level. A level of 1 has nothing left to pass on.
        const int level = Level(node.chunk->mLightMap[node.index], mShift);
        if (level >= 2) {
            ++Chunk::propCount;
            Spread(node, level);
        }
    }
}

void LightPass::Spread(const LightNode& node, int level) {
    int x = 0;
    int y = 0;
    int z = 0;
    Chunk::getPosBy1DIndex(node.index, x, y, z);
    const Chunk& chunk = *node.chunk;
    if (mChannel == kSun) {
        // Sunlight at `SunValue` goes down without loss, so an open shaft keeps its level; weaker
        // sunlight loses one per row, as it does sideways.
        PropagateBrightnessTo(chunk, x, y - 1, z, level == mChunk.terrain->SunValue ? level : level - 1);
        // Sunlight does not climb past the row where it was seeded.
        if (y < mChunk.maxAll) {
            PropagateBrightnessTo(chunk, x, y + 1, z, level - 1);
        }
    } else {
        PropagateBrightnessTo(chunk, x, y - 1, z, level - 1);
        PropagateBrightnessTo(chunk, x, y + 1, z, level - 1);
    }
    PropagateBrightnessTo(chunk, x - 1, y, z, level - 1);
    PropagateBrightnessTo(chunk, x + 1, y, z, level - 1);
    PropagateBrightnessTo(chunk, x, y, z - 1, level - 1);
    PropagateBrightnessTo(chunk, x, y, z + 1, level - 1);
}

// The target's own `mLightRedux` comes on top of the step that the caller has taken off: level 9
// into a cell with 2 leaves 7. A brighter cell is left alone, so levels only rise here.
void LightPass::PropagateBrightnessTo(const Chunk& chunk, int x, int y, int z, int level) {
    const Target target = Resolve(chunk, x, y, z);
    if (!target.chunk) {
        return;
    }
    const BlockBase& type = TypeAt(target);
    if (type.mLightRedux >= kOpaqueRedux) {
        return;
    }
    uint16_t& light = target.chunk->mLightMap[target.index];
    const int previous = Level(light, mShift);
    const int reached = std::max(0, level - type.mLightRedux);
    if (reached < previous) {
        return;
    }
    light = WithLevel(light, mShift, reached);
    ++target.chunk->needsRelight;
    // Only a real rise is queued, which ends the flood; an equal level still counts for the
    // relight. A `ForceLightBlock` cell is lit but passes nothing on.
    if (reached > previous && !type.ForceLightBlock) {
        mBuffer.lightBfsQueue.push_back({target.index, target.chunk});
    }
}

// Packs red from bit 8, green from bit 4 and blue from bit 0, the layout of the light map. Red and
// green of 1 with blue of 0 give 15 * 256 + 15 * 16 = 0xFF0.
uint16_t Chunk::EmitterColor(const BlockBase& type, uint32_t cell) {
    const Color& ink = materials->inkColors[BlockValue::InkOf(cell)];
    const Color& light = type.mLightColor;
    const int red = TruncateToInt(light.r * ink.r * kFull);
    const int green = TruncateToInt(light.g * ink.g * kFull);
    const int blue = TruncateToInt(light.b * ink.b * kFull);
    return static_cast<uint16_t>((red << 8 | (blue & 0xFF)) + (green & 0xFF) * 16);
}

void Chunk::UpdateLightMap(int index, uint32_t oldCell, uint32_t newCell) {
    if (oldCell != 0) {
        mRemoveLight.push_back(index);
    }
    if (newCell == 0) {
        return;
    }
    // A block that replaces a block was listed above already. An air cell that becomes a block is
    // listed here, so that the light it held is withdrawn.
    if (std::ranges::find(mRemoveLight, index) == mRemoveLight.end()) {
        mRemoveLight.push_back(index);
    }
    const BlockBase& type = materials->TypeOf(newCell & BlockValue::kMask);
    if (type.EmitsLight) {
        mAddLight.emplace_back(index, EmitterColor(type, newCell));
    }
}

void Chunk::PropagateLightNew(int channel) {
    BV_ASSERT(currentGeomBuffer && channel >= 0 && channel <= kSun);
    propCount = 0;
    LightPass pass(*this, channel);
    if (channel == kSun) {
        pass.SeedSun();
    }
    // The removals are flooded to the end before anything spreads, or cells would be refilled from
    // light that is about to go.
    pass.SeedRemovals();
    pass.FloodRemovals();
    pass.SeedAdditions();
    pass.RestoreEmitters();
    pass.FloodAdditions();
    if (channel == kSun) {
        mAddLight.clear();
        mRemoveLight.clear();
    }
}

// Only raises a level. The queue entry is given no channel, so a pass of the same channel must
// flood it. Without a buffer the cell changes but nothing spreads.
void Chunk::AddLight(int index, int level, int channel) {
    const int shift = 4 * (channel & 7);
    uint16_t& light = mLightMap[index];
    if (Level(light, shift) < level) {
        light = WithLevel(light, shift, level);
        if (level > 1 && currentGeomBuffer) {
            currentGeomBuffer->lightBfsQueue.push_back({index, this});
        }
    }
}

void Chunk::RemoveLight(int index, int channel) {
    const int shift = 4 * channel;
    uint16_t& light = mLightMap[index];
    const int old = Level(light, shift);
    light = WithLevel(light, shift, 0);
    // The old level travels with the entry, as the map no longer has it.
    if (currentGeomBuffer) {
        currentGeomBuffer->lightRemovalBfsQueue.push_back({index, static_cast<uint8_t>(old), this});
    }
}

// The caller keeps x and z within -15 to 32, where the link index stays inside the table.
int Chunk::GetLight(int x, int y, int z, int channelShift) const {
    if (y < 0 || y >= ydim) {
        return 0;
    }
    const Chunk* link = chunkNeighbours[((z + 15) >> 4) * 3 + ((x + 15) >> 4)];
    if (!link) {
        return 0;
    }
    return Level(link->mLightMap[get1DIndex(((x + 15) & 15) + 1, y, ((z + 15) & 15) + 1)], channelShift);
}

int Chunk::GetAdjLight(int index, int channel) const {
    int x = 0;
    int y = 0;
    int z = 0;
    getPosBy1DIndex(index, x, y, z);
    const int shift = 4 * channel;
    int brightest = GetLight(x, y + 1, z, shift);
    if (channel == kSun && brightest == kFull) {
        brightest = kFull + 1;
    }
    // A colour counts the cell's own level too; the sun looks at the six neighbours alone.
    if (channel != kSun) {
        brightest = std::max(brightest, GetLight(x, y, z, shift));
    }
    return std::max({brightest, GetLight(x, y - 1, z, shift), GetLight(x + 1, y, z, shift),
                     GetLight(x - 1, y, z, shift), GetLight(x, y, z + 1, shift), GetLight(x, y, z - 1, shift)});
}

namespace {

/// A stored border coordinate as the link that owns it stores it.
int InLink(int stored) {
    return stored == 0 ? Chunk::sChunkDim : (stored == Chunk::xdim - 1 ? 1 : stored);
}

int LinkAxis(int stored) {
    return stored == 0 ? 0 : (stored == Chunk::xdim - 1 ? 2 : 1);
}

} // namespace

// Floods write into the chunk that owns a cell, while the mesh passes read this chunk's border
// copies, so the border needs this refresh after a flood. With `lightOnly` the neighbours' blocks
// are not copied.
void Chunk::BlendInNeighbourChunks(bool lightOnly) {
    constexpr uint32_t kFloor = 3;
    for (int z = 0; z < zdim; ++z) {
        for (int x = 0; x < xdim; ++x) {
            if (x != xdim - 1 || z != zdim - 1) {
                mBlockData[get1DIndex(x, 0, z)] = kFloor;
            }
        }
    }
    const auto copyColumn = [&](int x, int z) {
        const Chunk* link = chunkNeighbours[LinkAxis(z) * 3 + LinkAxis(x)];
        if (!link || link->mBlockData.empty()) {
            return;
        }
        // Both copies start at row 1, which keeps the floor row written above. The rows of a
        // column lie side by side, so one run moves them all.
        const int from = get1DIndex(InLink(x), 1, InLink(z));
        const int to = get1DIndex(x, 1, z);
        if (!lightOnly) {
            std::copy_n(link->mBlockData.begin() + from, sChunkHeight, mBlockData.begin() + to);
        }
        std::copy_n(link->mLightMap.begin() + from, sChunkHeight, mLightMap.begin() + to);
    };
    // These calls fill each column of the border ring once, corners included, so their order does
    // not matter.
    constexpr int kLast = xdim - 1;
    copyColumn(0, kLast);
    for (int i = 1; i < kLast; ++i) {
        copyColumn(i, kLast);
    }
    copyColumn(kLast, kLast);
    for (int i = 1; i < kLast; ++i) {
        copyColumn(0, i);
        copyColumn(kLast, i);
    }
    copyColumn(0, 0);
    for (int i = 1; i < kLast; ++i) {
        copyColumn(i, 0);
    }
    copyColumn(kLast, 0);
}

} // namespace Brickvale
