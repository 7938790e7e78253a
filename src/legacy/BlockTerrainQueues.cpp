/*
 * Decides which chunks the terrain keeps and in what order they are worked on. RecalcNeededChunks
 * compares the keys round the targets with the chunk map and fills neededChunks and
 * unNeededChunks; ProcessNeededChunks hands the first on to the workers' queue, and
 * RemoveUnNeededChunks returns the second to a pool. Block changes are applied here too and lead
 * to rebuilds through the same queues. The step functions expect mProcessLock to be held, as
 * StepQueues does. Static baking goes round the queues and does all the work on the calling
 * thread.
 */
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "legacy/BlockTerrain.h"
#include "legacy/ColumnTerrainGen.h"
#include "presentation/DistanceCull.h"
#include "world/terrain/ChunkWorkerThread.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>

namespace Brickvale {

using namespace Engine;
using ChunkState = Chunk::ChunkState;
using ChunkTask = Chunk::ChunkTask;

namespace {

constexpr int kFlushSleepMs = 5;

// InNeededQueue does not count, as such a chunk is still waiting to be handed out and no worker
// can take it yet.
bool IsBusy(const Chunk& chunk) {
    return chunk.IsLocked || chunk.InProcessQueue;
}

} // namespace

// Fills two sets without common keys: the disks, which are shown, and the rings, which are loaded
// for their data alone. A key in the ring of target A and the disk of target B ends up visible in
// either order: after A, B's disk takes it out of the extra set; after B, A's ring finds it
// visible and leaves it out.
void BlockTerrain::CollectNeededKeys(const std::vector<ChunkKey>& activeKeys) {
    const std::vector<int64_t>& disk = mDiskIndexOffsets.at(visibilityRange);
    const std::vector<int64_t>& ring = mCircleIndexOffsets.at(visibilityRange);
    visibleChunkIndeces.clear();
    additionalChunks.clear();
    for (const ChunkKey active : activeKeys) {
        for (const int64_t offset : disk) {
            if (visibleChunkIndeces.insert(active + offset).second) {
                additionalChunks.erase(active + offset);
            }
        }
        for (const int64_t offset : ring) {
            if (!visibleChunkIndeces.contains(active + offset)) {
                additionalChunks.insert(active + offset);
            }
        }
    }
}

// Starts with every known key as unneeded and strikes off those that are still wanted, so what
// remains can be deleted. Chunks missing from the map are created on the way.
bool BlockTerrain::RecalcNeededChunks(const std::vector<ChunkKey>& activeKeys) {
    unNeededChunks.clear();
    for (const auto& [key, chunk] : mChunkHashMap) {
        unNeededChunks.insert(key);
    }
    // A chunk still marked as waiting would never be queued again, and its relights and rebuilds would be lost.
    for (const auto& [key, task] : neededChunks) {
        if (Chunk* waiting = FindChunk(key)) {
            waiting->InNeededQueue = false;
        }
    }
    neededChunks.clear();
    visibleChunks.clear();
    CollectNeededKeys(activeKeys);
    for (const ChunkKey key : visibleChunkIndeces) {
        Chunk& chunk = FindOrCreateChunk(key);
        visibleChunks.push_back(&chunk);
        ConnectChunks(chunk);
        const ChunkState state = chunk.CurrentChunkState();
        // `state` keeps the value from before this change, which still lies below Lighted, so the
        // chunk is queued for its build below.
        if (state == ChunkState::BlockDataLoaded && chunk.NeighboursLoaded()) {
            chunk.SetChunkState(ChunkState::NeighboursLoaded);
        }
        // A chunk that comes in from the ring may be lighted but has no render component, and so
        // is built again. One without data is queued for a build too; ProcessQueue turns that into
        // a load.
        if (state < ChunkState::Lighted || !chunk.RenderComponent()) {
            neededChunks.emplace_front(key, ChunkTask::BuildAndLight);
        }
        unNeededChunks.erase(key);
    }
    for (const ChunkKey key : additionalChunks) {
        Chunk& chunk = FindOrCreateChunk(key);
        if (chunk.CurrentChunkState() <= ChunkState::UnInitialized) {
            neededChunks.emplace_front(key, ChunkTask::Load);
        }
        unNeededChunks.erase(key);
        chunk.SetRenderComponent(false);
    }
    // Chunks linked in the first loop may have missed ones created after them, so the links are
    // renewed now that all exist. Each key here was found or created above, so FindChunk has a
    // result.
    for (const auto& [key, task] : neededChunks) {
        ConnectChunks(*FindChunk(key));
    }
    return false;
}

void BlockTerrain::ProcessNeededChunks() {
    for (auto entry = neededChunks.begin(); entry != neededChunks.end();) {
        // Taken first, as erasing the entry makes its iterator invalid.
        const auto next = std::next(entry);
        Chunk* chunk = FindChunk(entry->first);
        if (!chunk) {
            neededChunks.erase(entry);
        } else if (!IsBusy(*chunk)) {
            const ChunkTask task = entry->second;
            neededChunks.erase(entry);
            chunk->InNeededQueue = false;
            // Builds are put in front one by one, which undoes the reversal of RecalcNeededChunks:
            // visible keys A, B are listed as B, A there and stand as A, B in the workers' queue.
            AddChunkToProcessQueue(*chunk, task, task == ChunkTask::BuildAndLight);
        }
        entry = next;
    }
}

// Keeps a chunk to one entry in the workers' queue; false means that it was there already and the
// new task was not added.
bool BlockTerrain::AddChunkToProcessQueue(Chunk& chunk, ChunkTask task, bool highPriority) {
    if (chunk.InProcessQueue) {
        return false;
    }
    chunk.InProcessQueue = true;
    if (highPriority) {
        chunksToProcess.emplace_front(chunk.mChunkIndex, task);
    } else {
        chunksToProcess.emplace_back(chunk.mChunkIndex, task);
    }
    return true;
}

void BlockTerrain::RemoveUnNeededChunks() {
    for (const ChunkKey key : unNeededChunks) {
        Chunk* chunk = FindChunk(key);
        if (!chunk) {
            continue;
        }
        // A worker on a neighbour reads this chunk through its links, so a busy neighbour puts off
        // the deletion as well. The key stays listed and is tried again at the next step.
        const bool busy = IsBusy(*chunk) || std::ranges::any_of(chunk->chunkNeighbours, [](const Chunk* link) {
                              return link && IsBusy(*link);
                          });
        if (!busy) {
            DeleteChunk(*chunk);
        }
    }
}

void BlockTerrain::DeleteChunk(Chunk& chunk) {
    {
        const std::scoped_lock lock(mChunkMapLock);
        // A chunk that is no longer in the map ends here, so it cannot enter the pool twice.
        if (mChunkHashMap.erase(chunk.mChunkIndex) == 0) {
            return;
        }
    }
    chunksToProcess.remove_if([&](const TaskPair& task) { return task.first == chunk.mChunkIndex; });
    chunk.InProcessQueue = false;
    chunk.InNeededQueue = false;
    chunk.Release();
    if (chunk.ownsGeometryBuffer) {
        chunk.FreeGeometryBuffer();
    }
    chunk.GetNode().SetActive(false);
    chunkPool.push_back(&chunk);
    // The data is cleared later by InternalUpdate, one chunk per step, while the chunk already
    // stands in the pool.
    chunk.dataResetted = false;
    chunksToReset.push_back(&chunk);
}

// Prefers a pooled chunk, then the prefab, then a bare node. The caller has to call Init, as a
// pooled chunk still carries its former place. A prefab must bring a Chunk component.
Chunk& BlockTerrain::CreateChunkObject() {
    if (!chunkPool.empty()) {
        Chunk* pooled = chunkPool.front();
        chunkPool.pop_front();
        pooled->GetNode().SetActive(true);
        return *pooled;
    }
    Node& node = chunkPrefab ? GetNode().Instantiate(chunkPrefab)
                             : GetNode().AddChild("Chunk", [](Node& made) { made.AddComponent<Chunk>(); });
    Chunk* chunk = node.GetComponent<Chunk>();
    BV_ASSERT(chunk);
    return *chunk;
}

Chunk& BlockTerrain::FindOrCreateChunk(ChunkKey key, bool& newlyCreated) {
    newlyCreated = false;
    if (Chunk* known = FindChunk(key)) {
        return *known;
    }
    Chunk& chunk = CreateChunkObject();
    int x = 0;
    int z = 0;
    GetChunkCoordByIndex(key, x, z);
    chunk.GetNode().name = "Chunk " + GetChunkCoordStringByIndex(key);
    chunk.Init(*this, x, 0, z, key);
    {
        // The chunk enters the map after Init, so that a thread finding it there does not meet one
        // without its key and coordinates.
        const std::scoped_lock lock(mChunkMapLock);
        mChunkHashMap[key] = &chunk;
    }
    newlyCreated = true;
    return chunk;
}

Chunk& BlockTerrain::FindOrCreateChunk(ChunkKey key) {
    bool newlyCreated = false;
    return FindOrCreateChunk(key, newlyCreated);
}

// The caller holds the chunk's mBlockDataLock. A saved record is used if there is one and the
// stream is open; otherwise the generator fills the chunk, and having none throws.
void BlockTerrain::LoadOrGenerateChunk(Chunk& chunk) {
    {
        // The stream is shared by the workers, so the lock is kept for the whole read and not just
        // for the lookup.
        const std::scoped_lock lock(mIOLock);
        const auto record = mChunkFileOffset.find(chunk.mChunkIndex);
        if (record != mChunkFileOffset.end() && worldDataStream) {
            chunk.Load(*worldDataStream, record->second);
            chunk.GenerateHeightMap();
            chunk.dirty = false;
            return;
        }
    }
    TerrainGenerators::ColumnTerrainGen* generator =
        terrainGenerators.at(static_cast<size_t>(mChunkGenerationType)).get();
    if (!generator) {
        throw std::logic_error(
            fmt::format("No generator for {} at {}", static_cast<int>(mChunkGenerationType), chunk.ToString2()));
    }
    generator->GenerateChunk(chunk, 0);
    chunk.GenerateHeightMap();
    // What a generator makes is made again from the seed, and need not be stored.
    chunk.dirty = false;
}

// Looks up each link anew by adding its offset to the key. Returns true when none is missing.
bool BlockTerrain::ConnectChunks(Chunk& chunk) {
    // A worker that lights a neighbour reads these links under this lock.
    const std::scoped_lock lock(chunk.mBlockDataLock);
    bool complete = true;
    for (int i = 0; i < Chunk::kNeighbourCount; ++i) {
        Chunk* link = FindChunk(chunk.mChunkIndex + neighbourIndexOffsets[static_cast<size_t>(i)]);
        chunk.chunkNeighbours[static_cast<size_t>(i)] = link;
        complete = complete && link != nullptr;
    }
    return complete;
}

// Lists the linked chunks whose own links are now all loaded and that have not gone on to a build,
// each once. StepQueues moves them to NeighboursLoaded and queues their builds.
void BlockTerrain::InformNeighbours(Chunk& chunk) {
    for (Chunk* link : chunk.chunkNeighbours) {
        if (!link || !link->NeighboursLoaded() || std::ranges::find(neighboursLoaded, link) != neighboursLoaded.end() ||
            link->CurrentChunkState() > ChunkState::WaitingForDependencies) {
            continue;
        }
        neighboursLoaded.push_back(link);
        for (size_t i = 0; i < link->chunkNeighbours.size(); ++i) {
            if (i != Chunk::kSelf && link->chunkNeighbours[i]) {
                ConnectChunks(*link->chunkNeighbours[i]);
            }
        }
    }
}

// Applies the waiting block writes, grouped by chunk. Those for a busy loaded chunk stay for a
// later step, as a worker may be reading its cells; those for a chunk that is missing or has no
// data are dropped.
void BlockTerrain::ApplyBlockModifications() {
    std::vector<std::pair<Chunk*, Vector3Int>> changes;
    {
        const std::scoped_lock lock(mDeferredLock);
        if (deferredSetBlock.empty()) {
            return;
        }
        std::vector<ChunkKey> processed;
        for (const auto& [key, writes] : deferredSetBlock) {
            Chunk* chunk = FindChunk(key);
            if (chunk && chunk->CurrentChunkState() > ChunkState::UnInitialized && IsBusy(*chunk)) {
                continue;
            }
            // Collected and erased after the loop, since erasing here would invalidate the
            // iteration.
            processed.push_back(key);
            if (!chunk || chunk->CurrentChunkState() <= ChunkState::UnInitialized) {
                continue;
            }
            for (const auto& [position, value] : writes) {
                const Vector3 local = Chunk::GetPosInChunkCoords(
                    Vector3(std::get<0>(position), std::get<1>(position), std::get<2>(position)));
                const Vector3Int cell(TruncateToInt(local.x), TruncateToInt(local.y), TruncateToInt(local.z));
                chunk->SetBlockWithHeightUpdate(cell.x, cell.y, cell.z, value);
                if (chunk->CurrentChunkState() >= ChunkState::BlockDataLoaded) {
                    changes.emplace_back(chunk, cell);
                }
            }
        }
        for (const ChunkKey key : processed) {
            deferredSetBlock.erase(key);
        }
    }
    // A changed chunk's neighbour can be busy even though the chunk itself was not; it then waits
    // in neededChunks instead of going straight to the workers.
    for (Chunk* chunk : GetRebuildLists(changes).first) {
        if (chunk->CurrentChunkState() <= ChunkState::UnInitialized) {
            Log::Warning("Rebuild {}", chunk->ToString2());
        } else if (IsBusy(*chunk)) {
            chunk->InNeededQueue = true;
            neededChunks.emplace_front(chunk->mChunkIndex, ChunkTask::BuildAndLight);
        } else {
            AddChunkToProcessQueue(*chunk, ChunkTask::BuildAndLight, true);
        }
    }
}

// The first list holds the chunks to rebuild, the second the remaining neighbours of the changed
// ones. Both are members, so the next call overwrites what the returned references show.
std::pair<std::vector<Chunk*>&, std::vector<Chunk*>&>
BlockTerrain::GetRebuildLists(const std::vector<std::pair<Chunk*, Vector3Int>>& changes) {
    rebuildChunkNeighbours.clear();
    bool reported = false;
    const auto listed = [](const std::vector<Chunk*>& list, const Chunk* chunk) {
        return std::ranges::find(list, chunk) != list.end();
    };
    for (const auto& [chunk, cell] : changes) {
        // The mapping gives link slots by the cell's x and z; a cell without an entry rebuilds its
        // own chunk alone.
        const auto mapping = neighbourRebuildMapping.find({cell.x, cell.z});
        if (mapping != neighbourRebuildMapping.end()) {
            for (const int k : mapping->second) {
                Chunk* link = chunk->chunkNeighbours[static_cast<size_t>(k)];
                if (!link) {
                    if (!reported) {
                        Log::Warning("neighbor == null");
                        reported = true;
                    }
                    continue;
                }
                // Ring chunks are not meshed, so a neighbour has to be visible to be rebuilt.
                if (link != chunk && !listed(rebuildChunkNeighbours, link) &&
                    visibleChunkIndeces.contains(link->mChunkIndex)) {
                    rebuildChunkNeighbours.push_back(link);
                }
            }
        }
        // Listed after its neighbours, but queued at the front one by one: for a single change, N,
        // C becomes C, N, and the changed chunk is built first.
        if (!listed(rebuildChunkNeighbours, chunk)) {
            rebuildChunkNeighbours.push_back(chunk);
        }
    }
    relightChunkNeighbours.clear();
    for (const auto& [chunk, cell] : changes) {
        for (size_t i = 0; i < chunk->chunkNeighbours.size(); ++i) {
            Chunk* link = chunk->chunkNeighbours[i];
            if (i != Chunk::kSelf && link && !listed(rebuildChunkNeighbours, link) &&
                !listed(relightChunkNeighbours, link)) {
                relightChunkNeighbours.push_back(link);
            }
        }
    }
    return {rebuildChunkNeighbours, relightChunkNeighbours};
}

// Steps the terrain until nothing is left to load or the time is up, so work may remain on return.
// The workers' delay is zero meanwhile and is put back afterwards.
void BlockTerrain::FlushWorkingQueues(int64_t limitMs) {
    // The first step fills the queues; before it there might be nothing to count, and the loop
    // would end at once.
    InternalUpdate();
    const int delay = multiThreadDelayMS;
    multiThreadDelayMS = 0;
    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    };
    while (ItemsToLoad() > 0 && elapsed() < limitMs) {
        InternalUpdate();
        maxItemsToLoad = std::max(maxItemsToLoad, ItemsToLoad());
        if (useMultiThreading) {
            ChunkWorkerThread::Sleep(kFlushSleepMs);
        }
    }
    maxItemsToLoad = 0;
    multiThreadDelayMS = delay;
    Log::Info("FlushTime = {}", elapsed());
}

void BlockTerrain::CreateStaticMeshes() {
    // The bake lights and meshes on this thread; the next step starts the workers again.
    StopThreads();
    int minX = std::numeric_limits<int>::max();
    int maxX = std::numeric_limits<int>::min();
    int minZ = minX;
    int maxZ = maxX;
    for (const auto& [key, offset] : mChunkFileOffset) {
        int x = 0;
        int z = 0;
        GetChunkCoordByIndex(key, x, z);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    // Without records the extents still hold their starting limits and there is nothing to bake.
    if (mChunkFileOffset.empty()) {
        return;
    }
    // With records from 0 to 3 the loop runs from min(0, 1 - 2) = -1 to 3 + 2 = 5.
    for (int z = std::min(minZ, (minZ + maxZ) / 2 - 2); z <= std::max(maxZ, maxZ + 2); ++z) {
        for (int x = std::min(minX, (minX + maxX) / 2 - 2); x <= std::max(maxX, maxX + 2); ++x) {
            BakeStaticChunk(GetIndexByChunkCoord(x, z));
        }
    }
}

// Builds one chunk for good: loads it and its neighbours, runs the steps that RunTask and
// CompleteBuild otherwise share, then discards the neighbours and the cell data and leaves the
// node in place. No neighbourhood lock is taken, so the workers must have been stopped, as
// CreateStaticMeshes does.
void BlockTerrain::BakeStaticChunk(ChunkKey key) {
    Chunk& chunk = FindOrCreateChunk(key);
    const auto load = [&](Chunk& loaded) {
        const std::scoped_lock lock(loaded.mBlockDataLock);
        if (loaded.CurrentChunkState() <= ChunkState::UnInitialized) {
            LoadOrGenerateChunk(loaded);
            loaded.SetChunkState(ChunkState::BlockDataLoaded);
        }
    };
    load(chunk);
    for (int i = 0; i < Chunk::kNeighbourCount; ++i) {
        Chunk& link =
            i == Chunk::kSelf ? chunk : FindOrCreateChunk(key + neighbourIndexOffsets[static_cast<size_t>(i)]);
        load(link);
        chunk.chunkNeighbours[static_cast<size_t>(i)] = &link;
    }
    // Same order as in the workers' build: light, blend, relight, mesh, and the buffer is freed
    // once FinishRebuild is done with it.
    chunk.InstantiateDeferredGameObjects();
    chunk.GetGeometryBuffer();
    for (int channel = 0; channel < 4; ++channel) {
        chunk.PropagateLightNew(channel);
    }
    chunk.BlendInNeighbourChunks(false);
    chunk.Relight();
    chunk.RebuildMeshGeometry();
    chunk.FinishRebuild(false);
    chunk.FreeGeometryBuffer();
    if (!activeTargets.empty() && activeTargets.front()) {
        auto& cull = chunk.GetNode().AddComponent<DistanceCull>();
        cull.activeTarget = activeTargets.front();
        cull.cullDistance = static_cast<float>(visibilityRange * Chunk::sChunkDim);
    }
    // The neighbours were needed for the light and the mesh. Baking the next chunk creates its own
    // again.
    for (Chunk* link : chunk.chunkNeighbours) {
        if (link && link != &chunk) {
            const std::scoped_lock lock(mChunkMapLock);
            mChunkHashMap.erase(link->mChunkIndex);
            link->GetNode().DestroyNow();
        }
    }
    chunk.FreeChunkData();
    const std::scoped_lock lock(mChunkMapLock);
    // Once out of the map, the baked node is not found when an adjacent chunk is baked; that bake
    // makes a new chunk for this key and destroys that one instead.
    mChunkHashMap.erase(key);
}

} // namespace Brickvale
