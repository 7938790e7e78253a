/*
 * Updates one light channel after cells have changed, by two breadth-first passes over queues of
 * cells. The first pass darkens what depended on lost light and collects, in the same run, the
 * bright edge and the shining blocks from which the second pass fills the gap again. Both passes
 * cross chunk borders through the neighbour pointers, and the chunks whose light changed are
 * gathered for the caller. A flood runs once: its constructor takes the origin's queues and Run
 * gives its result away.
 */
#include "world/chunk/LightFlood.h"

#include "world/materials/Materials.h"

#include <algorithm>

namespace Brickvale {

using namespace Engine;

namespace {

// Truncates to a whole level and caps colour parts above 1 at full. The fourth channel gets zero,
// so no block shines in it.
int EmittedLevel(const Color& color, int channel) {
    const std::array<float, LightValue::kChannelCount> channels{color.b, color.g, color.r, 0};
    return std::clamp(TruncateToInt(channels[channel] * LightValue::kFull), 0, LightValue::kFull);
}

} // namespace

LightFlood::LightFlood(Chunk3D& origin, int channel)
    : mOrigin(origin), mMaterials(*origin.materials), mChannel(channel),
      mToRemove(std::exchange(origin.mLightQueueRemove[channel], {})),
      mToSpread(std::exchange(origin.mLightQueueAdd[channel], {})) {}

// Sources are rekindled only after all darkening is done, since Darken could otherwise put out
// their fresh light again.
std::vector<Chunk3D*> LightFlood::Run() {
    SeedRemovals();
    SeedSources();
    Remove();
    for (const Node& source : mSources) {
        Rekindle(source);
    }
    Spread();
    return std::move(mReached);
}

void LightFlood::SeedRemovals() {
    for (const int index : mOrigin.mRemoveLight) {
        // Sunlight falls without loss, so the levels below cannot tell that they depended on this cell.
        Node cell{&mOrigin, index, Node::kOrigin};
        // The remainder is the height in the column, so this is the cell at height 1, the lowest
        // that the flood visits.
        const int bottom = index - index % ChunkCells::ydim + 1;
        do {
            SetLevel(cell, 0);
            mToRemove.push_back(cell);
            --cell.index;
        } while (mChannel == LightValue::kSun && cell.index >= bottom && LevelOf(cell) > 0 &&
                 TypeOf(cell).mLightRedux < BlockBase::kOpaque);
    }
}

void LightFlood::SeedSources() {
    for (const int index : mOrigin.mAddLight) {
        mSources.push_back({&mOrigin, index});
    }
}

template <class Visitor>
void LightFlood::ForEachNeighbour(const Node& node, Visitor visit) const {
    const Vector3Int stored = ChunkCells::GetPosBy1DIndex(node.index);
    if (stored.y > 1) {
        visit(Node{node.chunk, node.index - 1}, FaceSlot::kBottom);
    }
    // A node above the top cell, as Remove queues for sunlight, has only the cell beneath it as a
    // neighbour.
    if (stored.y > ChunkCells::ydimS) {
        return;
    }
    if (stored.y < ChunkCells::ydimS) {
        visit(Node{node.chunk, node.index + 1}, FaceSlot::kTop);
    }

    const auto visitSide = [&](int face, bool atBorder, int slot) {
        const int step = ChunkCells::neighbourOffsets[face];
        if (!atBorder) {
            visit(Node{node.chunk, node.index + step}, face);
            return;
        }
        // A chunk that is still without its sky would be flooded in vain: it draws this light in when it gets one.
        Chunk3D* neighbour = node.chunk->chunkNeighbours[slot];
        if (neighbour && (neighbour->hasSunlight || mChannel != LightValue::kSun)) {
            // Steps back across the whole chunk to the opposite edge: with a width of 16, going
            // left from x = 1 leads to x = 16 next door. The same width serves z, so chunks must
            // be square.
            visit(Node{neighbour, node.index - step * (ChunkCells::xdimS - 1)}, face);
        }
    };
    visitSide(FaceSlot::kLeft, stored.x == 1, Chunk3D::NeighbourSlot(-1, 0));
    visitSide(FaceSlot::kRight, stored.x == ChunkCells::xdimS, Chunk3D::NeighbourSlot(1, 0));
    visitSide(FaceSlot::kFront, stored.z == 1, Chunk3D::NeighbourSlot(0, -1));
    visitSide(FaceSlot::kBack, stored.z == ChunkCells::zdimS, Chunk3D::NeighbourSlot(0, 1));
}

void LightFlood::Remove() {
    for (size_t next = 0; next < mToRemove.size(); ++next) {
        // A copy, because Darken appends to this queue and may move its memory.
        const Node node = mToRemove[next];
        ForEachNeighbour(node, [&](const Node& cell, int) { Darken(cell, node.level); });
        const bool isUnderTheSky = node.index % ChunkCells::ydim == ChunkCells::ydimS;
        if (isUnderTheSky && mChannel == LightValue::kSun) {
            mToSpread.push_back({node.chunk, node.index + 1});
        }
        Report(*node.chunk);
    }
}

void LightFlood::Darken(const Node& cell, int incoming) {
    const int level = LevelOf(cell);
    if (level == 0) {
        return;
    }
    // Light from the lost cell is dimmer than that cell was. Next to a former 5, a 4 may have come
    // from it and goes out, while a 5 or more has another source and shines back into the gap.
    if (level >= incoming) {
        mToSpread.push_back(cell);
        return;
    }
    SetLevel(cell, 0);
    ++cell.chunk->needsRelight;
    // Carries the level from before the darkening, since the cell itself now reads 0.
    mToRemove.push_back({cell.chunk, cell.index, level});
    if (TypeOf(cell).EmitsLight) {
        mSources.push_back(cell);
    }
}

void LightFlood::Rekindle(const Node& cell) {
    const BlockBase& type = TypeOf(cell);
    if (!type.EmitsLight) {
        return;
    }
    const Color& ink = mMaterials.inkColors[BlockValue::InkOf(cell.chunk->CellAt(cell.index))];
    const int level = EmittedLevel(type.mLightColor * ink, mChannel);
    if (level > LevelOf(cell)) {
        SetLevel(cell, level);
        mToSpread.push_back(cell);
    }
}

void LightFlood::Spread() {
    for (size_t next = 0; next < mToSpread.size(); ++next) {
        const Node node = mToSpread[next];
        // Read now and not when the cell was queued, as it may have been darkened or brightened
        // since. Below 2 nothing would be left for a neighbour.
        const int level = LevelOf(node);
        if (level < 2) {
            continue;
        }
        const bool fallsUndimmed = mChannel == LightValue::kSun && level == LightValue::kFull;
        ForEachNeighbour(node, [&](const Node& cell, int face) {
            Brighten(cell, fallsUndimmed && face == FaceSlot::kBottom ? level : level - 1);
        });
        Report(*node.chunk);
    }
}

void LightFlood::Brighten(const Node& cell, int incoming) {
    const int present = LevelOf(cell);
    if (present >= incoming) {
        return;
    }
    // An incoming 7 and a reduction of 2 leave 5, which replaces a present 3. Levels only rise in
    // this pass, so it comes to an end.
    const int level = incoming - std::max(TypeOf(cell).mLightRedux, 0);
    if (level > present) {
        SetLevel(cell, level);
        ++cell.chunk->needsRelight;
        mToSpread.push_back(cell);
    }
}

void LightFlood::Report(Chunk3D& chunk) {
    // One bit for each channel, 4 for channel 2, so a chunk is listed once for a channel while its
    // bit stays set.
    const int bit = 1 << mChannel;
    if (chunk.needsRelight > 0 && (chunk.mAddedToRelightMask & bit) == 0) {
        chunk.mAddedToRelightMask |= bit;
        mReached.push_back(&chunk);
    }
}

void LightFlood::SetLevel(const Node& cell, int level) const {
    // A neighbour at rest is unpacked only once its light changes: most floods merely look at its edge.
    if (cell.chunk->IsPacked()) {
        cell.chunk->UnpackCells();
    }
    uint16_t& light = cell.chunk->mLightMap[cell.index];
    light = LightValue::WithLevel(light, mChannel, level);
}

const BlockBase& LightFlood::TypeOf(const Node& cell) const {
    return mMaterials.TypeOf(cell.chunk->CellAt(cell.index));
}

} // namespace Brickvale
