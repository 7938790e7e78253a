#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Brickvale {

class Materials;

/// The layout of a cell's light: four channels of four bits, each from 0 (dark) to 15.
namespace LightValue {

inline constexpr int kBlue = 0;
inline constexpr int kGreen = 1;
inline constexpr int kRed = 2;
inline constexpr int kSun = 3;
inline constexpr int kChannelCount = 4;
inline constexpr int kFull = 15;

constexpr uint16_t Make(int red, int green, int blue, int sun) {
    return static_cast<uint16_t>(sun << 12 | red << 8 | green << 4 | blue);
}

constexpr int Level(uint16_t light, int channel) {
    return light >> 4 * channel & kFull;
}

constexpr uint16_t WithLevel(uint16_t light, int channel, int level) {
    return static_cast<uint16_t>((light & ~(kFull << 4 * channel)) | level << 4 * channel);
}

/// Sunlight goes into alpha.
constexpr Engine::Color ToColor(uint16_t light) {
    constexpr float kStep = 0.066667f;
    return {Level(light, kRed) * kStep, Level(light, kGreen) * kStep, Level(light, kBlue) * kStep,
            Level(light, kSun) * kStep};
}

} // namespace LightValue

/// Grows a vector without clearing what it adds, for the arrays of a chunk's cells: whatever makes them larger
/// overwrites them whole, and clearing a fresh megabyte first costs as much again. A size given with a value still
/// fills them with it.
template <class T>
struct UnclearedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };

    UnclearedAllocator() = default;
    template <class U>
    explicit UnclearedAllocator(const UnclearedAllocator<U>& /*other*/) noexcept {}

    template <class U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args) {
        std::construct_at(place, std::forward<Args>(args)...);
    }
};

/// The cells and the light of one column of the world, 16 x 512 x 16, inside a border of one cell that repeats the
/// neighbours' edges. "Local" coordinates leave the border out; "stored" ones are local plus one. y varies fastest.
/// This is all that the mesher sees of a chunk, so it can work on a copy while the chunk is edited.
class ChunkCells {
public:
    /// The size with the border.
    static constexpr int xdim = 18;
    static constexpr int ydim = 514;
    static constexpr int zdim = 18;
    /// The size without it.
    static constexpr int xdimS = 16;
    static constexpr int ydimS = 512;
    static constexpr int zdimS = 16;
    /// The width in bits, for the chunk arithmetic on whole coordinates.
    static constexpr int kWidthBits = 4;
    static_assert(xdimS == 1 << kWidthBits && zdimS == 1 << kWidthBits);

    static constexpr int xoffset = ydim;
    static constexpr int zoffset = ydim * xdim;
    static constexpr int kCellCount = zoffset * zdim;
    static constexpr int kColumnCount = xdimS * zdimS;

    /// The index steps through the faces left, right, front, back, bottom and top.
    static constexpr std::array<int, 6> neighbourOffsets{-xoffset, xoffset, -zoffset, zoffset, -1, 1};
    /// The face opposite each of them.
    static constexpr std::array<int, 6> adjacentSideInfo{1, 0, 3, 2, 5, 4};

    /// `resize` leaves the cells that it adds as they were in memory.
    using CellArray = std::vector<uint32_t, UnclearedAllocator<uint32_t>>;
    using LightArray = std::vector<uint16_t, UnclearedAllocator<uint16_t>>;

    /// See `BlockValue`.
    CellArray mBlockData = CellArray(kCellCount, 0);
    /// See `LightValue`.
    LightArray mLightMap = LightArray(kCellCount, 0);
    /// The terrain position of local (0, 0, 0).
    Engine::Vector3 chunkBasePos;
    const Materials* materials = nullptr;

    /// The index of stored coordinates, or the index step of an offset.
    static constexpr int Get1DIndex(int x, int y, int z) { return y + xoffset * x + zoffset * z; }
    static constexpr int Get1DIndex(Engine::Vector3Int stored) { return Get1DIndex(stored.x, stored.y, stored.z); }
    static constexpr int Get1DIndex(Engine::Vector3 stored) { return Get1DIndex(Engine::FloorToInt(stored)); }

    static constexpr int LocalIndex(int x, int y, int z) { return Get1DIndex(x + 1, y + 1, z + 1); }
    static constexpr int LocalIndex(Engine::Vector3Int local) { return LocalIndex(local.x, local.y, local.z); }

    /// The index into the maps that hold one entry for each local column.
    static constexpr int ColumnIndex(int x, int z) { return x + xdimS * z; }

    /// The stored coordinates of an index.
    static constexpr Engine::Vector3Int GetPosBy1DIndex(int index) {
        return {index % zoffset / xoffset, index % ydim, index / zoffset};
    }

    /// For a whole x or z, counted from local 0 of any chunk, also below it: how many chunks further on the chunk
    /// that holds it lies, and its local coordinate there.
    static constexpr int ChunkStepOf(int coordinate) { return coordinate >> kWidthBits; }
    static constexpr int WithinChunk(int coordinate) { return coordinate & (xdimS - 1); }

    /// The local coordinates of a terrain position in whichever chunk holds it. y wraps too.
    static constexpr Engine::Vector3Int LocalCell(Engine::Vector3 position) {
        const Engine::Vector3Int cell = Engine::FloorToInt(position);
        return {WithinChunk(cell.x), cell.y & (ydimS - 1), WithinChunk(cell.z)};
    }
    static constexpr Engine::Vector3 GetPosInChunkCoords(Engine::Vector3 position) {
        return Engine::ToFloat(LocalCell(position));
    }

    /// The coordinates of the chunk that holds a terrain position, as whole numbers.
    static Engine::Vector3 GetChunkPos(Engine::Vector3 position) {
        return Engine::Floor({position.x / xdimS, position.y / ydimS, position.z / zdimS});
    }

    /// Whether a terrain height lies between the bottom and the top of the world.
    static constexpr bool IsInsideHeight(float y) { return y >= 0 && y < ydimS; }

    /// Makes every cell air.
    void ClearCells();

    /// Sets the local rows `bottom` to `top` of a local column, as far as they exist.
    void FillColumn(int x, int z, int bottom, int top, uint32_t cell);

    /// The stored row of the highest cell that is not air in a stored column, or -1.
    int TopRow(int x, int z) const;

    /// Gives full sunlight to the cells above `topRow` in a stored column.
    void LightOpenSky(int x, int z, int topRow);
};

} // namespace Brickvale
