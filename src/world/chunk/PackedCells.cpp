/*
 * Packs a chunk's cells and light into runs and reads them back whole, by rows or singly. Of walks
 * each column upward and stores only where a run ends, so a run begins where the one before it in
 * its column ended; Unpack, CopyRows and RunAt rely on that order and on the column starts.
 * CellArrayStash passes full-size arrays from chunks that were packed to those about to unpack,
 * under one mutex.
 */
#include "world/chunk/PackedCells.h"

#include <algorithm>

namespace Brickvale {

namespace {

constexpr int kStride = 16;
constexpr size_t kKeptGatheringRuns = 16384;

/// Writes in blocks of a fixed size, which the compiler turns into wide stores: the sky is one long run.
template <class T>
void FillRun(T* out, int from, int to, T value) {
    // Whole strides first, then the rest singly: 0 to 35 takes two blocks and three single cells.
    // An empty range writes nothing.
    for (; from + kStride <= to; from += kStride) {
        for (int i = 0; i < kStride; ++i) {
            out[from + i] = value;
        }
    }
    for (; from < to; ++from) {
        out[from] = value;
    }
}

bool IsStrideOf(const uint32_t* cells, const uint16_t* light, uint32_t value, uint16_t level) {
    uint32_t differs = 0;
    for (int i = 0; i < kStride; ++i) {
        differs |= (cells[i] ^ value) | static_cast<uint32_t>(light[i] ^ level);
    }
    return differs == 0;
}

} // namespace

void PackedCells::Clear() {
    // Swapping with an empty vector frees the memory, which clear would keep.
    std::vector<Run>().swap(mRuns);
    std::vector<uint32_t>().swap(mColumnStarts);
}

PackedCells PackedCells::Of(const ChunkCells& cells) {
    // Gathered here first, so that the runs kept take no more memory than they need.
    thread_local std::vector<Run> gathered;
    gathered.clear();
    PackedCells packed;
    packed.mColumnStarts.reserve(kStoredColumnCount + 1);
    const uint32_t* cell = cells.mBlockData.data();
    const uint16_t* light = cells.mLightMap.data();
    for (int column = 0; column < kStoredColumnCount; ++column) {
        packed.mColumnStarts.push_back(static_cast<uint32_t>(gathered.size()));
        const int first = column * ChunkCells::ydim;
        int row = 0;
        // Looked at once a column, so the list can pass the limit by one column's runs before
        // packing is given up.
        if (gathered.size() > kMostRuns) {
            return {};
        }
        while (row < ChunkCells::ydim) {
            const uint32_t value = cell[first + row];
            const uint16_t level = light[first + row];
            int end = row + 1;
            // Runs are long, so they are walked in strides that the compiler can test at once.
            while (end + kStride <= ChunkCells::ydim &&
                   IsStrideOf(cell + first + end, light + first + end, value, level)) {
                end += kStride;
            }
            while (end < ChunkCells::ydim && cell[first + end] == value && light[first + end] == level) {
                ++end;
            }
            gathered.push_back({static_cast<uint16_t>(end), level, value});
            row = end;
        }
    }
    // One entry more than there are columns, so that the last column's end is read like the
    // others'.
    packed.mColumnStarts.push_back(static_cast<uint32_t>(gathered.size()));
    packed.mRuns.assign(gathered.begin(), gathered.end());
    // A chunk of many small runs is rare; the thread is not to hold its megabyte for good.
    if (gathered.capacity() > kKeptGatheringRuns) {
        std::vector<Run>().swap(gathered);
    }
    return packed;
}

// Writes through raw pointers, so both arrays must have their full size beforehand. An empty
// object has no column starts to read and must not get here.
void PackedCells::Unpack(ChunkCells& cells) const {
    uint32_t* cell = cells.mBlockData.data();
    uint16_t* light = cells.mLightMap.data();
    for (int column = 0; column < kStoredColumnCount; ++column) {
        const int first = column * ChunkCells::ydim;
        int row = 0;
        for (uint32_t run = mColumnStarts[column]; run < mColumnStarts[column + 1]; ++run) {
            const Run& next = mRuns[run];
            FillRun(cell + first, row, next.end, next.cell);
            FillRun(light + first, row, next.end, next.light);
            row = next.end;
        }
    }
}

void PackedCells::CopyRows(int index, int count, uint32_t* cells, uint16_t* light) const {
    const int column = index / ChunkCells::ydim;
    const int bottom = index % ChunkCells::ydim;
    const int top = bottom + count;
    int row = bottom;
    for (uint32_t run = mColumnStarts[column]; run < mColumnStarts[column + 1] && row < top; ++run) {
        const Run& next = mRuns[run];
        if (next.end <= row) {
            continue;
        }
        const int end = std::min<int>(next.end, top);
        // The targets count from the first row wanted: for rows 10 to 14, a run ending at 12 fills
        // places 0 and 1.
        if (cells) {
            FillRun(cells, row - bottom, end - bottom, next.cell);
        }
        if (light) {
            FillRun(light, row - bottom, end - bottom, next.light);
        }
        row = end;
    }
}

const PackedCells::Run& PackedCells::RunAt(int index) const {
    const int column = index / ChunkCells::ydim;
    const int row = index % ChunkCells::ydim;
    const auto first = mRuns.begin() + mColumnStarts[column];
    const auto last = mRuns.begin() + mColumnStarts[column + 1];
    // The first run whose end is above the row holds it. With ends 60 and 64, row 59 is in the
    // first and row 60 in the second. The column's last run ends at ydim, so a valid row finds
    // one.
    return *std::upper_bound(first, last, row, [](int wanted, const Run& run) { return wanted < run.end; });
}

void CellArrayStash::Give(ChunkCells& cells) {
    // The chunk loses its arrays even when they are not kept. Those turned away are freed after
    // the lock is released, since `arrays` was declared before it.
    Arrays arrays{std::exchange(cells.mBlockData, {}), std::exchange(cells.mLightMap, {})};
    if (arrays.cells.size() != ChunkCells::kCellCount || arrays.light.size() != ChunkCells::kCellCount) {
        return;
    }
    const std::scoped_lock lock(mLock);
    if (mArrays.size() < kKept) {
        mArrays.push_back(std::move(arrays));
    }
}

bool CellArrayStash::Take(ChunkCells& cells) {
    Arrays arrays;
    {
        const std::scoped_lock lock(mLock);
        if (mArrays.empty()) {
            return false;
        }
        arrays = std::move(mArrays.back());
        mArrays.pop_back();
    }
    // The old contents are still there, so each cell must be written before it is read, as Unpack
    // does.
    cells.mBlockData = std::move(arrays.cells);
    cells.mLightMap = std::move(arrays.light);
    return true;
}

void CellArrayStash::KeepAtMost(size_t count) {
    // Declared before the lock and so destroyed after it: the memory is freed without holding up
    // other threads.
    std::vector<Arrays> freed;
    const std::scoped_lock lock(mLock);
    while (mArrays.size() > count) {
        freed.push_back(std::move(mArrays.back()));
        mArrays.pop_back();
    }
}

size_t CellArrayStash::Count() const {
    const std::scoped_lock lock(mLock);
    return mArrays.size();
}

} // namespace Brickvale
