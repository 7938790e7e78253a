/*
 * Checks how chunks are written to the terrain stream and read back. A chunk's columns become runs
 * of equal cells, these are deflated, and the result is stored with the chunk's coordinates behind
 * a common header. Helpers put such streams together by hand, sound or damaged, and the tests
 * compare cells, heights, log messages or the saved bytes. Records of chunks that nobody edits are
 * handed back byte for byte, which several tests rely on. Older raw and imported forms have their
 * own tests at the end.
 */
#include "engine/formats/Deflate.h"
#include "engine/formats/MemoryStream.h"
#include "storage/StreamHelpers.h"
#include "support/world/WorldTest.h"
#include "world/generators/TerrainGenBase.h"
#include "world/terrain/ConversionMapping.h"

using namespace Brickvale;
using namespace Engine;
using namespace Testing;
using namespace Testing::Blocks;
using namespace KVCommon::StreamHelpers;

namespace {

// The first 13 bytes are the header, which StreamWith uses again, and the last 4 are the number of
// chunks.
const Bytes kEmptyStream{0, 16, 0, 0, 0, 0, 2, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0};

/// The chunk coordinates at the edges of the world.
constexpr int32_t kLastChunk = static_cast<int32_t>(ChunkTerrain::kMaxWorldChunkCountPerDimension / 2) - 1;
// The range has one more chunk below zero than above. A maximum of 8 would give -4 to 3.
constexpr int32_t kFirstChunk = -kLastChunk - 1;

using Runs = std::vector<std::pair<int16_t, uint32_t>>;

/// The runs, followed by that many columns of air.
Bytes Record(Runs runs, int emptyColumns) {
    // A column has 514 rows, the 512 of the world and a border row at each end, so one run fills
    // it. A whole record needs 256 columns, counting those made by the caller's own runs.
    runs.insert(runs.end(), emptyColumns, {514, 0});
    MemoryStream record;
    for (const auto& [count, cell] : runs) {
        // The count is signed, which lets a test write a negative one.
        WriteInt16(record, count);
        WriteUInt32(record, cell);
    }
    return record.TakeData();
}

/// A terrain stream that holds one chunk, by default the one at the origin.
Bytes StreamWith(const Bytes& data, int32_t chunkX = 0, int32_t chunkZ = 0) {
    MemoryStream stream;
    stream.Write(ByteSpan(kEmptyStream).first(13));
    // After the header come the number of chunks at byte 13, x at 17, z at 21 and the length of
    // the data at 25. The damaged cases below aim at these places.
    for (const int32_t value : {1, chunkX, chunkZ}) {
        WriteInt32(stream, value);
    }
    WriteByteArray(stream, data);
    return stream.TakeData();
}

class CountingCircuitBlock final : public BlockBase {
public:
    // Mutable because SetElectrics is const. It keeps the order of the calls, so a test sees
    // doubles and wrong places alike.
    mutable std::vector<Vector3> registered;

    void SetElectrics(ChunkTerrain&, const Vector3& position, uint32_t, bool) const override {
        registered.push_back(position);
    }
};

class OldFacingBlock final : public BlockBase {
public:
    OldFacingBlock(uint32_t id, uint32_t variant) {
        mBlockID = id;
        mVariant = variant;
    }

    // Makes the type count as one whose values the import has to renumber.
    bool IsFacing() const override { return true; }
};

class FailingGenerator final : public TerrainGenerators::TerrainGenBase {
public:
    // Stands for a generator that fails before it has written a cell.
    void GenerateChunk(Chunk3D&) const override { throw DataError("No land"); }
};

class TerrainStorage : public WorldTest {
protected:
    TerrainStorage() { StartWorld(); }

    void Import(const Bytes& records) {
        MemoryStream input(records);
        terrain.ImportLegacyBlockData(input);
    }
};

TEST_F(TerrainStorage, OnlyEditedChunksAreSavedAndTheyOutliveWalkingAway) {
    EXPECT_EQ(SaveTerrain(), kEmptyStream);

    const uint32_t inked = BlockValue::WithInk(kStone, 200);
    terrain.SetBlock({-1, 511, -17}, inked);
    terrain.SetBlock({3, 0, 3}, 0);
    // Goes so far that both edited chunks are released. Their cells then live on as the two stored
    // records alone.
    MoveTo({800, 9, 0});
    const Bytes saved = SaveTerrain();
    EXPECT_EQ(terrain.chunkStoreBuffers.Count(), 2U);

    target.SetLocalPosition({8, 9, 8});
    LoadTerrain(saved);
    EXPECT_EQ(terrain.GetBlockFull({-1, 511, -17}), inked);
    EXPECT_EQ(terrain.GetXZHeight({-1, 0, -17}), 511);
    EXPECT_EQ(terrain.GetBlock({3, 0, 3}), 0U);
    EXPECT_EQ(terrain.GetBlock({3, kFlatGround, 3}), 2U);
    // Loading and saving without an edit in between must give the same bytes.
    EXPECT_EQ(SaveTerrain(), saved);
}

TEST_F(TerrainStorage, ARecordListsEachColumnFromTheTopWithBothBorderRows) {
    ChunkCells cells;
    // Starts in the lower border row, so 65 cells reach from y = -1 to 63. Index 1 is the first
    // column inside the border, which makes x = 1, z = 2 the second column of the record.
    std::fill_n(&cells.mBlockData[ChunkCells::Get1DIndex(1, 0, 2)], 65, kStone);
    MemoryStream record;
    Chunk3D::CompressRLE(record, cells);
    // Read from the top, the second column has 514 - 65 = 449 cells of air before the stone. The
    // column with the next z comes second, and 254 empty ones follow.
    EXPECT_EQ(record.Data(), Record({{514, 0}, {449, 0}, {65, kStone}}, 254));

    ChunkCells decoded;
    // The stream still stands at its end after writing.
    record.SetPosition(0);
    Chunk3D::DecompressRLE(record, decoded);
    EXPECT_TRUE(decoded.mBlockData == cells.mBlockData);

    LoadTerrain(StreamWith(Deflate(record.Data())));
    EXPECT_EQ(terrain.GetXZHeight({0, 0, 1}), 63);
    EXPECT_EQ(terrain.GetXZHeight({0, 0, 0}), -1);
}

TEST(CellPacking, GivesBackEveryCellAndItsLightAlsoWhereNoTwoAgreeOrLeavesThemAsTheyAre) {
    ChunkCells layered;
    for (int z = 0; z < ChunkCells::zdim; ++z) {
        for (int x = 0; x < ChunkCells::xdim; ++x) {
            const int column = ChunkCells::Get1DIndex(x, 0, z);
            // Each column has another height, with inked soil on top, full sunlight above it and
            // one odd light value, so runs begin and end at different rows.
            std::fill_n(&layered.mBlockData[column], 60 + x, kStone);
            layered.mBlockData[column + 60 + x] = BlockValue::WithInk(kSoil, z);
            std::fill_n(&layered.mLightMap[column + 61 + x], ChunkCells::ydim - 61 - x, LightValue::Make(0, 0, 0, 15));
            layered.mLightMap[column + 61] = LightValue::Make(14, 3, 0, 9);
        }
    }
    // Packed, a chunk in which no two cells agree would take more memory than its arrays, and is left as it is; a
    // few such columns still pack.
    ChunkCells distinct;
    ChunkCells distinctColumns;
    for (int index = 0; index < ChunkCells::kCellCount; ++index) {
        // Multiplying by an odd number modulo 2^32 maps different indices to different values, so
        // no two cells agree.
        distinct.mBlockData[index] = static_cast<uint32_t>(index) * 2654435761U;
        distinct.mLightMap[index] = static_cast<uint16_t>(index * 40503);
        if (index < 40 * ChunkCells::ydim) {
            distinctColumns.mBlockData[index] = distinct.mBlockData[index];
            distinctColumns.mLightMap[index] = distinct.mLightMap[index];
        }
    }
    EXPECT_TRUE(PackedCells::Of(distinct).IsEmpty());

    ChunkCells air;
    for (const ChunkCells* cells : {&layered, &distinctColumns, &air}) {
        const PackedCells packed = PackedCells::Of(*cells);
        ASSERT_FALSE(packed.IsEmpty());
        ChunkCells unpacked;
        // Filled with something else first, so that a cell that Unpack left out would not pass for
        // air.
        std::ranges::fill(unpacked.mBlockData, 1);
        packed.Unpack(unpacked);
        EXPECT_TRUE(unpacked.mBlockData == cells->mBlockData);
        EXPECT_TRUE(unpacked.mLightMap == cells->mLightMap);
        // 97 has no factor in common with the 514 rows of a column, so the samples fall on
        // changing rows.
        for (int index = 0; index < ChunkCells::kCellCount; index += 97) {
            ASSERT_EQ(packed.Cell(index), cells->mBlockData[index]) << index;
            ASSERT_EQ(packed.Light(index), cells->mLightMap[index]) << index;
        }

        // A neighbour's edge rows, between the rows below and above the world.
        const int edge = ChunkCells::Get1DIndex(17, 1, 9);
        std::vector<uint32_t> rows(ChunkCells::ydimS);
        std::vector<uint16_t> light(ChunkCells::ydimS);
        packed.CopyRows(edge, ChunkCells::ydimS, rows.data(), light.data());
        EXPECT_TRUE(std::ranges::equal(rows, std::span(&cells->mBlockData[edge], ChunkCells::ydimS)));
        EXPECT_TRUE(std::ranges::equal(light, std::span(&cells->mLightMap[edge], ChunkCells::ydimS)));
    }
}

TEST_F(TerrainStorage, OddRunsStayInsideTheirColumn) {
    // Runs of zero or negative length are skipped, and the run of 600 is cut at the column's 514
    // rows. The stone of the second column lands in the lower border row, outside the world. With
    // 254 more columns the record is complete, so nothing is logged.
    LoadTerrain(StreamWith(Deflate(Record({{0, 1}, {-1, 1}, {600, 0x05300005}, {513, 0}, {1, kStone}}, 254))));
    EXPECT_EQ(terrain.GetBlockFull({0, 0, 0}), 5U);
    EXPECT_EQ(terrain.GetBlockFull({0, 511, 0}), 5U);
    EXPECT_EQ(terrain.GetBlockFull({0, 511, 1}), 0U);
    EXPECT_THAT(log.Problems(), testing::IsEmpty());
}

TEST_F(TerrainStorage, ARecordThatIsCutShortLeavesAirAndIsKept) {
    const Bytes damaged = StreamWith(Deflate(Record({{514, kStone}}, 3)));
    // The chunk is away while the stream is read and is filled from its record only on the way
    // back, in a pooled chunk that still had other ground in it.
    MoveTo({800, 9, 0});
    MemoryStream input(damaged);
    terrain.LoadRLE(input);
    MoveTo({8, 9, 8});

    EXPECT_TRUE(log.Contains("The record of chunk 0 / 0 is cut short"));
    // The three columns that the record does hold are used; the others must be air.
    EXPECT_EQ(terrain.GetBlock({0, 100, 0}), kStone);
    EXPECT_EQ(terrain.GetBlock({9, 2, 9}), 0U) << "the pooled chunk's old ground shows";
    // The damaged record is kept as it came, since the chunk was not edited.
    EXPECT_EQ(SaveTerrain(), damaged);
}

TEST_F(TerrainStorage, AStoredChunkLoadsEvenIfTheGeneratorFails) {
    terrain.terrainGenerator = &root.AddChild("Failing").AddComponent<FailingGenerator>();
    LoadTerrain(StreamWith(Deflate(Record({{514, kStone}}, 255))));
    // The failure is logged but must not stop the stored cells from taking the place of the
    // generated ones.
    EXPECT_TRUE(log.Contains("No land"));
    EXPECT_EQ(terrain.GetBlock({0, 100, 0}), kStone);
}

TEST_F(TerrainStorage, ADamagedStreamFailsWithoutTheEvent) {
    int loads = 0;
    terrain.TerrainStreamLoaded.Subscribe(root, [&] { ++loads; });
    const Bytes good = StreamWith(Deflate(Record({}, 256)));
    // Changes one byte of a sound stream. Numbers are stored with their low byte first, so 0xFF at
    // 16 makes the count negative and 0x7F at 28 makes the length enormous.
    const auto changed = [&good](size_t offset, uint8_t value) {
        Bytes bad = good;
        bad[offset] = value;
        return bad;
    };
    Bytes noise(300);
    // A simple generator with a fixed start gives the same noise in each run. The top byte is
    // taken because the low bits of such a product repeat quickly.
    std::ranges::generate(noise, [state = 12345U]() mutable { return static_cast<uint8_t>((state *= 69069U) >> 24); });
    Bytes twoClaimed = good;
    twoClaimed[13] = 2;
    Bytes oneLeftOut = StreamWith(Deflate(Record({}, 256)));
    // Appends the same entry, from byte 17 on, while the count still says 1. With the count raised
    // to 2 the stream is consistent, but names one chunk twice.
    oneLeftOut.insert(oneLeftOut.end(), good.begin() + 17, good.end());
    Bytes twice = oneLeftOut;
    twice[13] = 2;
    // The record itself is sound, so only the coordinates can be the reason for the failure.
    const Bytes record = Deflate(Record({}, 256));

    const std::vector<std::pair<const char*, Bytes>> cases{
        {"nothing", {}},
        {"a count without its entry", Bytes(good.begin(), good.begin() + 17)},
        {"an entry cut short", Bytes(good.begin(), good.end() - 1)},
        {"a length beyond the end", changed(28, 0x7F)},
        {"an empty entry", StreamWith({})},
        {"another version", changed(0, 1)},
        {"another width", changed(1, 17)},
        {"another height", changed(6, 1)},
        {"another depth", changed(9, 8)},
        {"a negative count", changed(16, 0xFF)},
        {"more entries than it holds", twoClaimed},
        {"more entries than it claims", oneLeftOut},
        {"a chunk twice", twice},
        {"a chunk before the first", StreamWith(record, kFirstChunk - 1, 0)},
        {"a chunk after the last", StreamWith(record, 0, kLastChunk + 1)},
        {"300 random bytes", noise},
    };
    for (const auto& [name, bad] : cases) {
        EXPECT_THROW(LoadTerrain(bad), DataError) << name;
    }
    // Listeners take the event as a sign that the new terrain is in place, so none may come from a
    // failed load.
    EXPECT_EQ(loads, 0);
}

TEST_F(TerrainStorage, WhatIsReadIsSavedAgainAsItCame) {
    MemoryStream twoChunks;
    twoChunks.Write(ByteSpan(kEmptyStream).first(13));
    WriteInt32(twoChunks, 2);
    for (const int32_t chunkX : {0, -1}) {
        // Chunk 0 comes before -1 so that a change of order would show in the comparison.
        WriteInt32(twoChunks, chunkX);
        WriteInt32(twoChunks, 0);
        WriteByteArray(twoChunks, Deflate(Record({{514, kStone}}, 255)));
    }
    const std::vector<std::pair<const char*, Bytes>> cases{
        {"no chunks", kEmptyStream},
        {"ink on air", StreamWith(Deflate(Record({{514, BlockValue::WithInk(BlockValue::kAir, 5)}}, 255)))},
        {"odd runs", StreamWith(Deflate(Record({{0, 1}, {-1, 1}, {600, 0x05300005}}, 255)))},
        {"a record cut short", StreamWith(Deflate(Record({{514, kStone}}, 3)))},
        {"a record that is no DEFLATE", StreamWith({0xFF, 0xFF, 0xFF})},
        {"a record too large", StreamWith(Deflate(Bytes(Chunk3D::kMaxRecordSize + 1)))},
        {"two chunks", twoChunks.TakeData()},
        {"a chunk in a corner of the world",
         StreamWith(Deflate(Record({{514, kStone}}, 255)), kFirstChunk, kLastChunk)},
    };
    for (const auto& [name, stream] : cases) {
        LoadTerrain(stream);
        EXPECT_EQ(SaveTerrain(), stream) << name;
    }
}

TEST_F(TerrainStorage, InkOnAirInARecordLeavesTheHeightAlone) {
    const uint32_t inkedAir = BlockValue::WithInk(BlockValue::kAir, 5);
    // The first column consists of inked air from end to end and still counts as empty, with
    // height -1. In the second, the height is that of the stone.
    LoadTerrain(StreamWith(Deflate(Record({{514, inkedAir}, {449, inkedAir}, {65, kStone}}, 254))));
    EXPECT_EQ(terrain.GetBlockFull({0, 300, 0}), inkedAir);
    EXPECT_EQ(terrain.GetXZHeight({0, 0, 0}), -1);
    EXPECT_EQ(terrain.GetXZHeight({0, 0, 1}), 63);
}

TEST_F(TerrainStorage, LoadedCellsInsideTheWorldGetTheirCircuitsAndObjectsOnce) {
    constexpr uint32_t kValue = 1000;
    auto& type = root.AddChild("Type").AddComponent<CountingCircuitBlock>();
    type.category = BlockBase::Category::Electrics;
    type.chunkLocalPrefabs = {{"Flame",
                               [](Node& node) {
                                   node.SetLocalPosition({0, 0.5f, 0});
                               }},
                              {"Smoke", [](Node&) {}}};
    // The type is entered before the load, which looks up the circuits and objects of the cells
    // that it reads.
    materials.blockTypes.Set(kValue, type);

    // The runs fill one column: 2 + 510 + 2 = 514. Each pair has one cell in the world, at 511 or
    // 0, and one in the border row, which must not be registered.
    LoadTerrain(StreamWith(Deflate(Record({{2, kValue}, {510, 0}, {2, kValue}}, 255))));
    EXPECT_THAT(type.registered, testing::ElementsAre(Vector3(0, 511, 0), Vector3(0, 0, 0)));

    Chunk3D& chunk = *terrain.GetChunkByPos({});
    Step();
    // Two prefabs at two cells make four objects, and one step has made two of them.
    ASSERT_EQ(chunk.additionalObjectsRoot->ChildCount(), 2U);
    EXPECT_EQ(chunk.additionalObjectsRoot->Child(0).Position(), Vector3(0, 511.5f, 0));
    // Deleting must also cancel the objects still waiting for the lower cell, or the next steps
    // would bring them.
    chunk.DeleteGameObjectsAt({0, 0, 0});
    chunk.DeleteGameObjectsAt({0, 511, 0});
    Step(3);
    EXPECT_EQ(chunk.additionalObjectsRoot->ChildCount(), 0U);
}

TEST_F(TerrainStorage, TheRawFormRestoresCellsAndLamps) {
    terrain.SetBlockInstantly({2, 40, 3}, kLamp);
    terrain.SetBlockInstantly({5, 41, 3}, 0x05200000);
    MemoryStream raw(Inflate(Chunk3D::CompressDeflate(*terrain.GetChunkByPos({})), 1 << 20));
    // 16 x 16 x 512 cells of 4 bytes follow the first 4 bytes; this form has no border rows and no
    // runs.
    EXPECT_EQ(raw.Length(), 4U + 524'288);

    Chunk3D* other = terrain.GetChunkByPos({16, 0, 0});
    other->LoadFromStream(raw);
    // Reading the stream does not queue the chunk, so its light and mesh have to be asked for.
    terrain.AddChunkToBuildQueue(other);
    terrain.FinishPipelineDirect();
    EXPECT_GT(LightAt({18, 41, 3}, LightValue::kRed), 8);
    EXPECT_EQ(terrain.GetBlockFull({21, 41, 3}), BlockValue::kFallback);
}

TEST_F(TerrainStorage, AFirstGenerationWorldIsImportedWithItsFacingBlocksRenumbered) {
    Node& holder = materials.GetNode().AddChild("Retired");
    // The types are found for the mapping although their node is switched off.
    holder.SetActive(false);
    holder.AddComponent<OldFacingBlock>(17, 768);
    holder.AddComponent<OldFacingBlock>(5, 1025);
    holder.AddComponent<OldFacingBlock>(6, 767);
    const ConversionMapping::Map mapping = ConversionMapping::CreateMapping(materials);
    // A renumbered value is the id plus 1024 times the variant, here 5 + 1025 * 1024 = 1049605.
    // Variant 768 is still mapped, while 767 gets no entry.
    EXPECT_EQ(mapping.at(2098181), 1049605U);
    EXPECT_FALSE(std::ranges::any_of(mapping, [](const auto& entry) { return entry.second == 6 + 767 * 1024; }));

    std::vector<uint32_t> cells(16 * 16 * 64);
    // The old form runs upwards in columns of 64, then along z, then along x. This index is x = 2,
    // z = 3, y = 63, which in chunk -1 is the world position (-14, 63, 3).
    cells[(16 * 2 + 3) * 64 + 63] = 0x05100011;
    cells[0] = kStone;
    MemoryStream records;
    for (const int32_t value : {1234567891, -1, 0, 16, 64}) {
        WriteInt32(records, value);
    }
    WriteUInt32Array(records, cells);

    Bytes cutShort = records.Data();
    // A whole record followed by one that lacks its last cell. The import fails at the second, but
    // the first is already stored, hence the count of 1.
    cutShort.insert(cutShort.end(), records.Data().begin(), records.Data().end() - 4);
    EXPECT_THROW(Import(cutShort), DataError);
    EXPECT_EQ(terrain.chunkStoreBuffers.Count(), 1U);

    Import(records.Data());
    terrain.FinishPipelineDirect();
    // The lower part is renumbered for id 17 and variant 768, and the top byte 0x05 is carried
    // over.
    EXPECT_EQ(terrain.GetBlockFull({-14, 63, 3}), 0x050C0011U);
    EXPECT_EQ(terrain.GetBlockFull({-16, 0, 0}), kStone);
    // The old world ends at a height of 64, and the rows above it are filled with air.
    EXPECT_EQ(terrain.GetBlockFull({-14, 64, 3}), 0U);
}

} // namespace
