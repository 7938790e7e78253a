#include "world/chunk/ChunkCells.h"

#include "world/materials/BlockValue.h"

#include <algorithm>
#include <cstring>

namespace Brickvale {

void ChunkCells::ClearCells() {
    // A plain fill is a loop in checked builds, where it cost a fifth of a chunk's light and mesh.
    static_assert(BlockValue::kAir == 0);
    if (!mBlockData.empty()) {
        std::memset(mBlockData.data(), 0, mBlockData.size() * sizeof(uint32_t));
    }
}

void ChunkCells::FillColumn(int x, int z, int bottom, int top, uint32_t cell) {
    bottom = std::max(bottom, 0);
    top = std::min(top, ydimS - 1);
    if (bottom <= top) {
        std::fill_n(&mBlockData[LocalIndex(x, bottom, z)], top - bottom + 1, cell);
    }
}

int ChunkCells::TopRow(int x, int z) const {
    // Most of a column is sky, so it is skipped in strides that the compiler can test at once.
    constexpr int kStride = 32;
    const uint32_t* column = &mBlockData[Get1DIndex(x, 0, z)];
    int end = ydim;
    for (; end >= kStride; end -= kStride) {
        const uint32_t* stride = column + end - kStride;
        uint32_t any = 0;
        for (int i = 0; i < kStride; ++i) {
            any |= stride[i];
        }
        if (BlockValue::WithoutInk(any) != BlockValue::kAir) {
            break;
        }
    }
    while (end > 0 && BlockValue::WithoutInk(column[end - 1]) == BlockValue::kAir) {
        --end;
    }
    return end - 1;
}

void ChunkCells::LightOpenSky(int x, int z, int topRow) {
    uint16_t* column = &mLightMap[Get1DIndex(x, 0, z)];
    for (int row = topRow + 1; row < ydim; ++row) {
        column[row] |= LightValue::Make(0, 0, 0, LightValue::kFull);
    }
}

} // namespace Brickvale
