// The run-length record: 256 columns, x outer and z inner, each from stored row 513 down to 0, as runs of
//
//     int16 count, uint32 cell
//
// The raw form: one uint32 array of the 131,072 local cells, x outer, then z, then y upwards.

#include "engine/formats/Deflate.h"
#include "engine/formats/MemoryStream.h"
#include "storage/StreamHelpers.h"
#include "world/chunk/Chunk3D.h"
#include "world/materials/Materials.h"

#include <algorithm>
#include <cstring>

namespace Brickvale {

using namespace Engine;
namespace StreamHelpers = KVCommon::StreamHelpers;

namespace {

// Six packed bytes. The `Run` struct is larger in memory, so its `sizeof` can't stand in for this.
constexpr size_t kRunSize = sizeof(int16_t) + sizeof(uint32_t);
constexpr size_t kRawCellCount = size_t{ChunkCells::kColumnCount} * ChunkCells::ydimS;

/// What is kept of a cell whose block value lies beyond the table.
constexpr uint32_t kOversizeMask = 0xFFF;

struct Run {
    int count = 0;
    uint32_t cell = 0;
};

// The count narrows to 16 bits, which suffices because a run never exceeds the 514 stored rows of
// a column. Records step by six bytes, so a cell can lie unaligned; hence `memcpy` instead of a
// cast pointer.
void AppendRun(Bytes& record, Run run) {
    const auto count = static_cast<int16_t>(run.count);
    record.resize(record.size() + kRunSize);
    uint8_t* place = &record[record.size() - kRunSize];
    std::memcpy(place, &count, sizeof(count));
    std::memcpy(place + sizeof(count), &run.cell, sizeof(run.cell));
}

Run ParseRun(const uint8_t* place) {
    int16_t count = 0;
    uint32_t cell = 0;
    std::memcpy(&count, place, sizeof(count));
    std::memcpy(&cell, place + sizeof(count), sizeof(cell));
    return {count, cell};
}

/// The lowest row of the run of equal cells that ends at `top`.
int RunBottom(const uint32_t* column, int top) {
    // Comparing a stretch with itself one row on tells that it is uniform, and is far faster than a walk.
    constexpr int kStride = 32;
    // For a uniform column and `top` 513, the first comparison sets rows 481 to 512 against 482 to
    // 513. Sixteen strides bring `bottom` to 1, and the second loop takes row 0.
    int bottom = top;
    while (bottom >= kStride &&
           std::memcmp(column + bottom - kStride, column + bottom - kStride + 1, kStride * sizeof(uint32_t)) == 0) {
        bottom -= kStride;
    }
    // Finishes what is shorter than a stride, including a stride that failed because the run ends
    // inside it.
    while (bottom > 0 && column[bottom - 1] == column[top]) {
        --bottom;
    }
    return bottom;
}

/// Calls `fill(x, z, bottom, top, cell)` in stored coordinates for each run that `next` delivers, cut to its column.
/// False if the runs ended before the last column did.
template <class NextRun, class Fill>
bool ForEachRun(NextRun next, Fill fill) {
    for (int x = 1; x <= ChunkCells::xdimS; ++x) {
        for (int z = 1; z <= ChunkCells::zdimS; ++z) {
            for (int top = ChunkCells::ydim - 1; top >= 0;) {
                const std::optional<Run> run = next();
                if (!run) {
                    return false;
                }
                // A count of zero or less uses up a record without moving `top`. A count too large
                // is cut: with `top` 5 and count 10 it fills rows 5 to 0, and the other four are
                // dropped, not carried into the next column.
                if (run->count > 0) {
                    const int bottom = std::max(top - run->count + 1, 0);
                    fill(x, z, bottom, top, run->cell);
                    top = bottom - 1;
                }
            }
        }
    }
    return true;
}

// One fill is enough because the rows of a column are adjacent in memory. Nothing is clamped, so
// the caller must pass stored rows with `bottom` <= `top`.
void FillRows(ChunkCells& cells, int x, int z, int bottom, int top, uint32_t cell) {
    std::fill_n(&cells.mBlockData[ChunkCells::Get1DIndex(x, bottom, z)], top - bottom + 1, cell);
}

bool IsBeyondTable(uint32_t cell) {
    return BlockValue::WithoutInk(cell) >= Materials::MAXMATERIALS;
}

} // namespace

// The border columns are left out, but the border rows 0 and 513 are written. A uniform column
// costs a single run.
void Chunk3D::CompressRLE(Stream& stream, const ChunkCells& cells) {
    Bytes record;
    for (int x = 1; x <= xdimS; ++x) {
        for (int z = 1; z <= zdimS; ++z) {
            const uint32_t* column = &cells.mBlockData[Get1DIndex(x, 0, z)];
            for (int top = ydim - 1; top >= 0;) {
                const int bottom = RunBottom(column, top);
                AppendRun(record, {top - bottom + 1, column[top]});
                top = bottom - 1;
            }
        }
    }
    stream.Write(record);
}

// Reads no further than the run that completes the last column. Only the cells are filled, exactly
// as recorded: no value is cut, and heights and light stay as they were.
void Chunk3D::DecompressRLE(Stream& stream, ChunkCells& cells) {
    const auto next = [&] {
        std::array<uint8_t, kRunSize> bytes{};
        stream.ReadExactly(bytes);
        return std::optional(ParseRun(bytes.data()));
    };
    ForEachRun(next, std::bind_front(FillRows, std::ref(cells)));
}

// On false, the columns read so far stay loaded and the rest is air. Bytes after the last needed
// run are ignored. Circuit cells are only gathered here, for `RegisterCircuits`.
bool Chunk3D::LoadFromRLEStream(ByteSpan record) {
    LoadAsEmpty();

    const auto next = [&]() -> std::optional<Run> {
        if (record.size() < kRunSize) {
            return std::nullopt;
        }
        return ParseRun(std::exchange(record, record.subspan(kRunSize)).data());
    };
    return ForEachRun(next, [&](int x, int z, int bottom, int top, uint32_t cell) {
        TakeLoadedRun(x, z, bottom, top, IsBeyondTable(cell) ? cell & kOversizeMask : cell);
    });
}

/// In stored coordinates, into cells that are air so far.
void Chunk3D::TakeLoadedRun(int x, int z, int bottom, int top, uint32_t cell) {
    if (cell == BlockValue::kAir) {
        return;
    }
    FillRows(*this, x, z, bottom, top, cell);
    // Air that carries ink keeps its cell value, but counts neither for the height nor as a block.
    if (BlockValue::WithoutInk(cell) == BlockValue::kAir) {
        return;
    }
    int& height = heightMap[ColumnIndex(x - 1, z - 1)];
    // Stored row 65 gives local height 64. The maximum is needed because the run-length form
    // delivers a column downwards and the raw form upwards.
    height = std::max(height, top - 1);

    const BlockBase& type = materials->TypeOf(cell);
    const bool isCircuit = type.category == BlockBase::Category::Electrics;
    if (!type.EmitsLight && !isCircuit && type.chunkLocalPrefabs.empty()) {
        return;
    }
    // The border rows are stored but get no light, circuit or object, so this covers stored rows 1
    // to 512 at most.
    for (int row = std::min(top, ydimS); row >= std::max(bottom, 1); --row) {
        const int index = Get1DIndex(x, row, z);
        if (type.EmitsLight) {
            UpdateLightMap(index, BlockValue::kAir, cell);
        }
        if (isCircuit) {
            mLoadedCircuitCells.push_back(index);
        }
        if (!type.chunkLocalPrefabs.empty()) {
            deferredChunkGameObjects.push_back({ToFloat(Vector3Int(x - 1, row - 1, z - 1)), &type});
        }
    }
}

// The cells must be prepared first, since clearing an empty array does nothing. A height of -1
// marks a column without blocks.
void Chunk3D::LoadAsEmpty() {
    PrepareCells();
    ClearCells();
    heightMap.fill(-1);
    hasData = true;
    hasFeatures = true;
    mHoldsEdits = true;
}

void Chunk3D::RegisterCircuits() {
    // Taking the list out first leaves it empty, so a second call registers nothing twice.
    for (const int index : std::exchange(mLoadedCircuitCells, {})) {
        const BlockBase& type = materials->TypeOf(mBlockData[index]);
        // The index yields stored coordinates, hence the minus one: index 9771 is stored (1, 5,
        // 1), which is local (0, 4, 0).
        const Vector3 position = chunkBasePos + ToFloat(GetPosBy1DIndex(index)) - Vector3::One();
        type.SetElectrics(*terrain, position, type.mValue, true);
    }
}

void Chunk3D::SaveToStream(Stream& stream) const {
    std::vector<uint32_t> raw;
    raw.reserve(kRawCellCount);
    for (int x = 0; x < xdimS; ++x) {
        for (int z = 0; z < zdimS; ++z) {
            const size_t at = raw.size();
            raw.resize(at + ydimS);
            CopyRows(LocalIndex(x, 0, z), ydimS, &raw[at], nullptr);
        }
    }
    StreamHelpers::WriteUInt32Array(stream, raw);
}

void Chunk3D::LoadFromStream(Stream& stream) {
    const std::span<const uint32_t> raw = StreamHelpers::ReadUInt32Array(stream);
    // Checked before anything is cleared, so a short array leaves the chunk as it was. Surplus
    // cells are ignored.
    if (raw.size() < kRawCellCount) {
        throw DataError(fmt::format("A raw chunk holds {} cells instead of {}", raw.size(), kRawCellCount));
    }
    LoadAsEmpty();

    auto next = raw.begin();
    for (int x = 1; x <= xdimS; ++x) {
        for (int z = 1; z <= zdimS; ++z) {
            for (int row = 1; row <= ydimS; ++row, ++next) {
                // Each cell goes in as a run of one row. A value beyond the table becomes the
                // fallback block here, whereas the run-length form masks it.
                TakeLoadedRun(x, z, row, row, IsBeyondTable(*next) ? BlockValue::kFallback : *next);
            }
        }
    }
    // Comes last, when every cell is in place, because registering reads the types back from the
    // cells.
    RegisterCircuits();
}

// Compresses exactly what `SaveToStream` writes, so the inflated bytes are in the form that
// `LoadFromStream` reads.
Bytes Chunk3D::CompressDeflate(const Chunk3D& chunk) {
    MemoryStream raw;
    chunk.SaveToStream(raw);
    return Deflate(raw.Data());
}

} // namespace Brickvale
