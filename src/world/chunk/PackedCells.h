#pragma once

#include "world/chunk/ChunkCells.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace Brickvale {

/// The cells and the light of a chunk at rest, held as runs up each stored column (border included) of cells that have
/// the same value and the same light. Open sky and solid rock take a run each, so a chunk needs a few tens of kilobytes
/// instead of a megabyte. Reading one cell looks its run up; lighting and meshing unpack the whole.
class PackedCells {
public:
    bool IsEmpty() const { return mRuns.empty(); }
    /// Forgets what it holds, and gives its memory back.
    void Clear();

    /// Empty when it would take more than a quarter of the arrays' memory, as cells made to be varied do, which are
    /// then not worth the time that packing and reading them takes.
    static PackedCells Of(const ChunkCells& cells);
    /// Into arrays of the full size.
    void Unpack(ChunkCells& cells) const;
    /// `count` rows upward from a cell index, within its column. Either target may be null.
    void CopyRows(int index, int count, uint32_t* cells, uint16_t* light) const;

    uint32_t Cell(int index) const { return RunAt(index).cell; }
    uint16_t Light(int index) const { return RunAt(index).light; }

    size_t ByteSize() const { return mRuns.capacity() * sizeof(Run) + mColumnStarts.capacity() * sizeof(uint32_t); }

private:
    static constexpr int kStoredColumnCount = ChunkCells::xdim * ChunkCells::zdim;

    struct Run {
        /// The stored row above its last.
        uint16_t end;
        uint16_t light;
        uint32_t cell;
    };

    static constexpr size_t kMostRuns =
        ChunkCells::kCellCount * (sizeof(uint32_t) + sizeof(uint16_t)) / sizeof(Run) / 4;

    const Run& RunAt(int index) const;

    std::vector<Run> mRuns;
    /// By stored column (x + xdim z), where its runs begin in `mRuns`, and then the end of the last.
    std::vector<uint32_t> mColumnStarts;
};

/// The arrays that chunks gave up as they were packed, for the next ones that unpack: touching new memory costs more
/// than filling it. It keeps a few, and gives the rest back. Any thread.
class CellArrayStash {
public:
    /// Takes the arrays, which are left empty.
    void Give(ChunkCells& cells);
    /// Arrays of the full size, with whatever they held; false if there are none.
    bool Take(ChunkCells& cells);
    /// Lets all but `count` of the arrays go.
    void KeepAtMost(size_t count);
    void Clear() { KeepAtMost(0); }
    size_t Count() const;

private:
    static constexpr size_t kKept = 8;

    struct Arrays {
        ChunkCells::CellArray cells;
        ChunkCells::LightArray light;
    };

    mutable std::mutex mLock;
    std::vector<Arrays> mArrays;
};

} // namespace Brickvale
