/*
 * Holds the cells, record storage, neighbour links and cell-bound objects of one terrain column.
 * Init gives a chunk its place and blank data; once cells are filled, by Load for instance,
 * GenerateHeightMap derives the heights that SetBlockWithHeightUpdate then keeps current. Save
 * writes changed cells in the very order in which Load reads them, and Release saves, cuts the
 * links on both sides and marks the chunk Released. Cells, light and heights are guarded by
 * mBlockDataLock, while record writes also go through the terrain's mIOLock.
 */
#include "legacy/Chunk.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/formats/MemoryStream.h"
#include "engine/math/Scalar.h"
#include "legacy/BlockTerrain.h"
#include "legacy/ChunkMeshEngine.h"
#include "legacy/GeometryBuffer.h"
#include "storage/StreamHelpers.h"
#include "world/materials/BlockValue.h"
#include "world/materials/Materials.h"

#include <algorithm>
#include <cmath>

namespace Brickvale {

using namespace Engine;
namespace StreamHelpers = KVCommon::StreamHelpers;

namespace {

constexpr int kTopRow = Chunk::ydim - 1;

} // namespace

std::string_view Chunk::StateName(ChunkState state) {
    using enum ChunkState;
    // There is no default case, so a compiler can warn when a new state lacks a name; values
    // outside the enumeration fall through to "Unknown".
    switch (state) {
    case Released:
        return "Released";
    case UnInitialized:
        return "UnInitialized";
    case BlockDataLoaded:
        return "BlockDataLoaded";
    case WaitingForDependencies:
        return "WaitingForDependencies";
    case NeighboursLoaded:
        return "NeighboursLoaded";
    case FinishGeometryBuild:
        return "FinishGeometryBuild";
    case WaitingForRelight:
        return "WaitingForRelight";
    case WaitingForRecolor:
        return "WaitingForRecolor";
    case FinishLight:
        return "FinishLight";
    case Lighted:
        return "Lighted";
    }
    return "Unknown";
}

namespace {

/// Floors a coordinate the way the first generation did: by truncating a value moved down by 15 when negative.
int ChunkCoordinate(float value) {
    // Integer division truncates toward zero, hence the shift for negatives: -1 gives -16 / 16 =
    // -1, -16 gives -31 / 16 = -1, and -17 gives -32 / 16 = -2.
    const int whole = FloorToInt(value);
    return (whole < 0 ? whole - 15 : whole) / Chunk::sChunkDim;
}

} // namespace

Chunk::Chunk() = default;
Chunk::~Chunk() = default;

int Chunk::get1DIndex(Vector3 stored) {
    return get1DIndex(FloorToInt(stored.x), FloorToInt(stored.y), FloorToInt(stored.z));
}

Vector3 Chunk::getPosBy1DIndex(int index) {
    int x = 0;
    int y = 0;
    int z = 0;
    getPosBy1DIndex(index, x, y, z);
    return ToFloat(Vector3Int(x, y, z));
}

// Undoes get1DIndex with its steps 1, 66 and 1188. Index 1322 gives z = 1, a remainder of 134 and
// so x = 2, and y = 1322 % 66 = 2. The direct modulo for y works because 1188 is a multiple of 66.
void Chunk::getPosBy1DIndex(int index, int& x, int& y, int& z) {
    x = index % zoffset / xoffset;
    y = index % ydim;
    z = index / zoffset;
}

Vector3 Chunk::GetChunkPos(Vector3 position) {
    return {static_cast<float>(ChunkCoordinate(position.x)),
            static_cast<float>(TruncateToInt(position.y / sChunkHeight)),
            static_cast<float>(ChunkCoordinate(position.z))};
}

// The mask wraps negative coordinates as well: x = -1 gives 15 and x = -17 gives 15. This needs a
// chunk width that is a power of two. Heights are clamped instead, so a position above the world
// reads the top row.
Vector3 Chunk::GetPosInChunkCoords(Vector3 position) {
    return {static_cast<float>(FloorToInt(position.x) & chunkDimAndMask),
            static_cast<float>(TruncateToInt(std::clamp(position.y, 0.0f, static_cast<float>(sChunkHeight)))),
            static_cast<float>(FloorToInt(position.z) & chunkDimAndMask)};
}

void Chunk::CreateChildren() {
    Node& node = GetNode();
    additionalObjectsRoot = node.AddChild("AdditionalObjectsRoot");
    subMeshRoot = node.AddChild("SubMeshRoot");
    mChildrenMade = true;
}

void Chunk::Init(BlockTerrain& owner, int chunkX, int chunkY, int chunkZ, int64_t key) {
    referenceCount = 0;
    rebuildCount = 0;
    // Init runs again when a chunk is reused, and the child nodes survive from the first time.
    if (!mChildrenMade) {
        CreateChildren();
    }
    SetRenderComponent(false);
    SetColliderComponent(false);

    terrain = &owner;
    chunkState = ChunkState::UnInitialized;
    chunkTask = ChunkTask::None;
    mChunkX = chunkX;
    mChunkY = chunkY;
    mChunkZ = chunkZ;
    mChunkIndex = key;
    IsLocked = false;
    InProcessQueue = false;
    InNeededQueue = false;
    needsRelight = 0;
    dirty = false;

    {
        const std::scoped_lock lock(mBlockDataLock);
        chunkNeighbours.fill(nullptr);
    }
    // Chunk 2/-1 lies at +32, -16 from the terrain's node. The vertical chunk coordinate does not
    // move it.
    chunkBasePos = owner.GetNode().Position() +
                   Vector3(static_cast<float>(sChunkDim * chunkX), 0, static_cast<float>(sChunkDim * chunkZ));
    GetNode().SetPosition(chunkBasePos);
    const Vector3 size(sChunkDim, sChunkHeight, sChunkDim);
    mBoundingBox = Bounds::FromCenterSize(chunkBasePos + size * 0.5f, size);
    // Must follow the coordinates above, as ResetData seeds the random generator from them.
    if (!dataResetted) {
        ResetData();
    }
}

void Chunk::ResetData() {
    if (additionalObjectsRoot) {
        for (Node* child : additionalObjectsRoot->Children()) {
            child->DestroyNow();
        }
    }
    mAdditionalGameObjects.clear();
    deferredChunkGameObjects.clear();
    {
        const std::scoped_lock lock(mBlockDataLock);
        // A baked chunk gave its cells up; in the pool it is an ordinary chunk again.
        mBlockData.assign(kCellCount, 0U);
        mLightMap.assign(kCellCount, uint16_t{0});
        heightMap.fill(0);
    }
    mAddLight.clear();
    mRemoveLight.clear();
    // Gives a chunk the same random sequence whenever it is reset at the same coordinates. The sum
    // is unsigned so that it wraps instead of overflowing: chunk 0/0 gets -2147450880, chunk 1/0
    // one more.
    chunkRand = KVCommon::KVRandom(
        static_cast<int32_t>(static_cast<uint32_t>(mChunkX) + 65536U * static_cast<uint32_t>(mChunkZ) - 2147450880U));
    dataResetted = true;
}

bool Chunk::Load(Stream& stream, int64_t offset) {
    const std::scoped_lock lock(mBlockDataLock);
    try {
        stream.SetPosition(static_cast<size_t>(offset));
        StreamHelpers::ReadInt32(stream); // The magic number, which the first generation never compared.
        const int32_t x = StreamHelpers::ReadInt32(stream);
        const int32_t z = StreamHelpers::ReadInt32(stream);
        StreamHelpers::ReadInt32(stream);
        StreamHelpers::ReadInt32(stream);
        const int32_t byteCount = StreamHelpers::ReadInt32(stream);
        // Checked before any cell is stored, so a record of another chunk leaves the cells
        // untouched.
        if (x != mChunkX || z != mChunkZ || byteCount != kRecordCellBytes) {
            Log::Error("Chunk record at {} holds {}/{} with {} bytes, not {}", offset, x, z, byteCount, ToString2());
            return false;
        }
        Bytes cells(kRecordCellBytes);
        stream.ReadExactly(cells);
        const uint8_t* next = cells.data();
        for (int sx = 1; sx <= sChunkDim; ++sx) {
            for (int sz = 1; sz <= sChunkDim; ++sz) {
                for (int h = 1; h <= sChunkHeight; ++h) {
                    // Assembles the cell from little-endian bytes whatever the machine's own
                    // order: 1, 2, 0, 0 gives 1 + 2 * 256 = 513. The loops run x, z, height, as in
                    // Save; the border cells are not in the record.
                    mBlockData[get1DIndex(sx, h, sz)] = static_cast<uint32_t>(next[0]) | next[1] << 8 | next[2] << 16 |
                                                        static_cast<uint32_t>(next[3]) << 24;
                    next += 4;
                }
            }
        }
    } catch (const DataError& error) {
        Log::Error("Chunk record of {} is cut short: {}", ToString2(), error.what());
        // A failed load must leave only air, whatever was stored before the error.
        std::ranges::fill(mBlockData, 0U);
        return false;
    }
    for (int sx = 1; sx <= sChunkDim; ++sx) {
        for (int sz = 1; sz <= sChunkDim; ++sz) {
            for (int h = 1; h <= sChunkHeight; ++h) {
                // Sunlight starts afresh in every pass; only the sources must be queued.
                const int index = get1DIndex(sx, h, sz);
                if (mBlockData[index] != 0 && materials->TypeOf(mBlockData[index]).EmitsLight) {
                    // An old cell of 0 presents the source as a block newly placed into air.
                    UpdateLightMap(index, 0, mBlockData[index]);
                }
            }
        }
    }
    return true;
}

void Chunk::GenerateHeightMap() {
    const std::scoped_lock lock(mBlockDataLock);
    maxHeight = 0;
    for (int sx = 1; sx <= sChunkDim; ++sx) {
        for (int sz = 1; sz <= sChunkDim; ++sz) {
            // Scans from the top and stops at the first block. A column of pure air keeps the
            // entry it had, so the zeros from ResetData matter here.
            for (int h = kTopRow; h >= 1; --h) {
                if (mBlockData[get1DIndex(sx, h, sz)] != 0) {
                    heightMap[(sx - 1) + sChunkDim * (sz - 1)] = h;
                    maxHeight = std::max(maxHeight, h);
                    break;
                }
            }
        }
    }
}

void Chunk::Save() {
    // Raised before the dirty check, so listeners also hear of chunks that have nothing to write.
    terrain->ChunkSaved.Raise(*this);
    if (!dirty) {
        return;
    }
    MemoryStream record;
    StreamHelpers::WriteInt32(record, MAGIC_CHUNK_NUMBER_PC);
    StreamHelpers::WriteInt32(record, mChunkX);
    StreamHelpers::WriteInt32(record, mChunkZ);
    StreamHelpers::WriteInt32(record, sChunkDim);
    StreamHelpers::WriteInt32(record, sChunkHeight);
    std::vector<uint32_t> cells;
    cells.reserve(kColumnCount * sChunkHeight);
    {
        // Copies the cells under their own lock and lets go of it before taking mIOLock, so that
        // file access does not hold up users of the cells.
        const std::scoped_lock lock(mBlockDataLock);
        for (int sx = 1; sx <= sChunkDim; ++sx) {
            for (int sz = 1; sz <= sChunkDim; ++sz) {
                for (int h = 1; h <= sChunkHeight; ++h) {
                    cells.push_back(mBlockData[get1DIndex(sx, h, sz)]);
                }
            }
        }
    }
    StreamHelpers::WriteUInt32Array(record, cells);

    const std::scoped_lock lock(terrain->mIOLock);
    Stream& stream = terrain->RecordStream();
    const auto known = terrain->mChunkFileOffset.find(mChunkIndex);
    // Records are found at whole multiples of their size: after a record cut short, a new one starts where the cut
    // one would have ended.
    constexpr auto kSize = static_cast<size_t>(kRecordSize);
    // Rounds up to whole records of 24 + 65536 = 65560 bytes. A stream of 70000 bytes counts as
    // two, so the next record starts at 131120. A chunk with a known offset overwrites its old
    // record instead.
    const size_t records = (stream.Length() + kSize - 1) / kSize;
    const int64_t offset =
        known != terrain->mChunkFileOffset.end() ? known->second : static_cast<int64_t>(records * kSize);
    stream.SetPosition(static_cast<size_t>(offset));
    stream.Write(record.Data());
    stream.Flush();
    // The offset is noted and dirty cleared only after the flush; if writing throws, the chunk
    // still counts as changed and a later Save tries again.
    terrain->mChunkFileOffset[mChunkIndex] = offset;
    dirty = false;
}

void Chunk::Release() {
    // Comes first, while the cells, links and state are still those of a live chunk.
    Save();
    SetRenderComponent(false);
    SetColliderComponent(false);
    std::array<Chunk*, kNeighbourCount> links{};
    {
        const std::scoped_lock lock(mBlockDataLock);
        // Taking the links out in one step lets the loop below run without this chunk's lock.
        links = std::exchange(chunkNeighbours, {});
    }
    // One lock at a time, as the workers take several only in address order.
    for (Chunk* neighbour : links) {
        // The chunk's own link at kSelf is among the nine and needs no cleaning, as the exchange
        // has emptied it already.
        if (neighbour && neighbour != this) {
            const std::scoped_lock neighbourLock(neighbour->mBlockDataLock);
            std::ranges::replace(neighbour->chunkNeighbours, this, static_cast<Chunk*>(nullptr));
        }
    }
    terrain->ChunkReleased.Raise(*this);
    chunkState = ChunkState::Released;
}

// Afterwards no cell or light may be read or written until ResetData has given the arrays their
// size back, since the accessors do not check it.
void Chunk::FreeChunkData() {
    const std::scoped_lock lock(mBlockDataLock);
    mBlockData = {};
    mLightMap = {};
}

void Chunk::InstantiateDeferredGameObjects() {
    while (!deferredChunkGameObjects.empty()) {
        // Copied and popped before anything is created, so the entry stays valid even if the queue
        // changes meanwhile.
        const DeferredObject object = deferredChunkGameObjects.front();
        deferredChunkGameObjects.pop_front();
        if (object.type) {
            CreateGameObjectsAt(*object.type, object.localPosition);
        }
    }
}

// Wraps the world position into this chunk without checking that it belongs here. World x = -1
// becomes local 15 and stored 16, past the border column at 0. The mask strips any bits outside
// the block value.
uint32_t Chunk::GetBlock(Vector3 position) const {
    const Vector3 local = GetPosInChunkCoords(position);
    const std::scoped_lock lock(mBlockDataLock);
    return mBlockData[get1DIndex(FloorToInt(local.x) + 1, FloorToInt(local.y), FloorToInt(local.z) + 1)] &
           BlockValue::kMask;
}

uint16_t Chunk::GetLight(Vector3 position) const {
    const Vector3 local = GetPosInChunkCoords(position);
    const std::scoped_lock lock(mBlockDataLock);
    return mLightMap[get1DIndex(FloorToInt(local.x) + 1, FloorToInt(local.y), FloorToInt(local.z) + 1)];
}

// Stores a cell, records the light change and repairs both height values in one locked step, so
// that other holders of the lock never see them disagree.
void Chunk::SetBlockWithHeightUpdate(int x, int y, int z, uint32_t value) {
    BV_ASSERT(x >= 0 && x < sChunkDim && z >= 0 && z < sChunkDim && y >= 0 && y <= kTopRow);
    const std::scoped_lock lock(mBlockDataLock);
    const int index = get1DIndex(x + 1, y, z + 1);
    const uint32_t old = mBlockData[index];
    mBlockData[index] = value;
    // Needs the old value as well, which is why it was read before the store.
    UpdateLightMap(index, old, value);
    dirty = true;

    int& entry = heightMap[x + sChunkDim * z];
    if (value != 0) {
        entry = std::max(y, entry);
        maxHeight = std::max(y, maxHeight);
        return;
    }
    const int oldMax = maxHeight;
    // Only clearing the column's highest block can lower its entry. With blocks at 10 and 7,
    // clearing 10 finds 7; an emptied column ends at 0.
    if (y == entry) {
        entry = 0;
        for (int h = y - 1; h >= 1; --h) {
            if (mBlockData[get1DIndex(x + 1, h, z + 1)] != 0) {
                entry = h;
                break;
            }
        }
    }
    // Other columns may still reach the old maximum, so all 256 entries are searched, but only
    // when a cell at that height was cleared.
    if (y == oldMax) {
        maxHeight = *std::ranges::max_element(heightMap);
    }
}

// Expects a local position: unlike GetBlock it does not wrap, so x and z must already lie in
// 0..15.
int Chunk::GetXZHeight(Vector3 position) const {
    return GetXZHeight(TruncateToInt(position.x), TruncateToInt(position.z));
}

// Takes no lock, so the caller has to keep this chunk and its neighbours from changing.
uint32_t Chunk::GetCubeType(int x, int y, int z) const {
    if (y < 0 || y > kTopRow) {
        return 0;
    }
    // Adding 16 makes the shift yield 0, 1 or 2 for the chunk before, this one or the one after. x
    // = -1, z = 0 selects link 3, where the local x is -1 & 15 = 15.
    const Chunk* link = chunkNeighbours[((z + 16) >> 4) * 3 + ((x + 16) >> 4)];
    if (!link) {
        return 0;
    }
    return link->mBlockData[get1DIndex((x & 15) + 1, y + 1, (z & 15) + 1)];
}

// Turns coordinates that reach into a neighbour into that neighbour's own: x = -3 becomes 13 in
// the chunk before. Use x and z only after true, as a null link returns with both still raised by
// 16.
bool Chunk::GetNormalizedXYZinChunk(int& x, int& y, int& z, Chunk*& chunk) const {
    chunk = nullptr;
    if (y < 0 || y > kTopRow) {
        return false;
    }
    x += 16;
    z += 16;
    chunk = chunkNeighbours[(z >> 4) * 3 + (x >> 4)];
    if (!chunk) {
        return false;
    }
    x &= 15;
    z &= 15;
    return true;
}

// Sets the self link first, so the chunk's own state is tested with the other eight. The
// comparison relies on the order of ChunkState, where every later state implies loaded cells.
bool Chunk::NeighboursLoaded() {
    const std::scoped_lock lock(mBlockDataLock);
    chunkNeighbours[kSelf] = this;
    return std::ranges::all_of(chunkNeighbours, [](const Chunk* link) {
        return link && link->CurrentChunkState() >= ChunkState::BlockDataLoaded;
    });
}

// An edit can reach the light and border cells of neighbours, so one busy link is enough to
// refuse. Missing neighbours do not count, and the chunk's own flags count only once its self link
// is set.
bool Chunk::CanDataBeModified() const {
    return std::ranges::none_of(chunkNeighbours, [](const Chunk* link) {
        return link && (link->InNeededQueue || link->IsLocked || link->InProcessQueue);
    });
}

void Chunk::CreateGameObjectsAt(const BlockBase& type, Vector3 localPosition) {
    // DeleteGameObjectsAt must be given the same local position, as both derive the key from it.
    // Objects already listed at the cell stay there.
    std::vector<Ref<Node>>& objects = mAdditionalGameObjects[get1DIndex(localPosition)];
    for (const Template& prefab : type.chunkLocalPrefabs) {
        Node& object = additionalObjectsRoot->Instantiate(prefab);
        // The prefab's own local position serves as an offset from the cell.
        object.SetLocalPosition(localPosition + object.LocalPosition());
        objects.emplace_back(&object);
    }
}

void Chunk::DeleteGameObjectsAt(Vector3 localPosition) {
    const auto found = mAdditionalGameObjects.find(get1DIndex(localPosition));
    if (found == mAdditionalGameObjects.end()) {
        return;
    }
    for (const Ref<Node>& object : found->second) {
        // The object may have been destroyed by other means, which leaves its reference null.
        if (object) {
            object->Destroy();
        }
    }
    found->second.clear();
}

std::string Chunk::ToString() const {
    return fmt::format("Chunk ( {} / {} / {} ) - {}", mChunkX, mChunkY, mChunkZ, StateName(CurrentChunkState()));
}

std::string Chunk::ToString2() const {
    return fmt::format("Chunk {}/0/{} - CS: {}   -  TS: {}", mChunkX, mChunkZ, StateName(CurrentChunkState()),
                       StateName(targetChunkState));
}

void Chunk::OnDestroy() {
    // A chunk destroyed during a build would otherwise keep its geometry buffer out of
    // circulation.
    FreeGeometryBuffer();
}

} // namespace Brickvale
