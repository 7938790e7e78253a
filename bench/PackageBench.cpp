#include "BenchSupport.h"
#include "TerrainStreams.h"
#include "engine/formats/Guid.h"
#include "engine/formats/Zip.h"
#include "online/gallery/WorldPackage.h"
#include "online/protocol/KVWebInterface.h"
#include "session/WorldFiles.h"
#include "storage/BrickvaleNGProject.h"
#include "storage/StreamHelpers.h"
#include "world/chunk/ChunkCells.h"
#include "world/terrain/ChunkStore.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

using namespace Brickvale;
using namespace Engine;

namespace {

using Clock = std::chrono::steady_clock;

/// Chunks whose columns are each of one block of its own, 1.2 KB each deflated: nearly as many as a download may hold.
constexpr int kRecords = 50'000;

/// Chunks whose records differ, as in a built world, so that the package does not shrink in its archive.
Bytes VariedStream() {
    using namespace KVCommon::StreamHelpers;
    std::minstd_rand random(7);
    return SquareOfRecords(kRecords, [&random](int) {
        MemoryStream record;
        for (int column = 0; column < ChunkCells::kColumnCount; ++column) {
            WriteInt16(record, static_cast<int16_t>(ChunkCells::ydimS));
            WriteUInt32(record, static_cast<uint32_t>(random()));
        }
        return Deflate(record.Data());
    });
}

/// A world of `kRecords` chunks, zipped as the gallery hands it out, and a data folder of its own to store it in.
class LargestPackage {
public:
    LargestPackage() {
        setenv("XDG_DATA_HOME", mFolder.c_str(), 1);
        BrickvaleNGProject project;
        MemoryStream info;
        project.Save(info);
        const std::array entries{ZipEntry{"projectstream", info.TakeData()}, ZipEntry{"datastream", VariedStream()}};
        archive = WriteZip(entries);
    }
    LargestPackage(const LargestPackage&) = delete;
    ~LargestPackage() { std::filesystem::remove_all(mFolder); }

    Bytes archive;

private:
    std::filesystem::path mFolder = std::filesystem::temp_directory_path() / ("brickvale-" + Guid::Random().ToString());
};

LargestPackage& Package() {
    static LargestPackage package;
    return package;
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Report(benchmark::State& state, double longestBlock) {
    state.counters["longest_block_ms"] = benchmark::Counter(longestBlock, benchmark::Counter::kAvgIterations);
    state.counters["package_MB"] = static_cast<double>(Package().archive.size()) / 1e6;
}

/// A download that is unpacked, validated and stored in one go, as the frame once did it.
void StoreInOneGo(benchmark::State& state) {
    const QuietLog quiet;
    const WorldFiles files = WorldFiles::Of("Largest");
    Check(state, Package().archive.size() <= KVWebInterface::kMaxDownloadSize, "the package is too large");
    double longest = 0;
    for (auto _ : state) {
        Bytes archive = Package().archive;
        const Clock::time_point start = Clock::now();
        WorldPackage package = WorldPackage::Unpack(archive);
        package.Validate();
        package.Store(files, std::nullopt);
        longest += MillisecondsSince(start);
    }
    Report(state, longest);
}

/// The same download checked and stored aside: the main thread only starts the work and looks once a frame whether it
/// is done.
void StoreAside(benchmark::State& state) {
    const QuietLog quiet;
    const WorldFiles files = WorldFiles::Of("Largest");
    constexpr auto kFrame = std::chrono::milliseconds(16);
    double longest = 0;
    for (auto _ : state) {
        Bytes archive = Package().archive;
        double block = 0;
        Clock::time_point start = Clock::now();
        WorldPackageCheck check(std::move(archive), [files](const WorldPackage& package) { package.Store(files, {}); });
        block = std::max(block, MillisecondsSince(start));
        for (;;) {
            std::this_thread::sleep_for(kFrame);
            start = Clock::now();
            if (check.IsDone()) {
                check.Take();
                block = std::max(block, MillisecondsSince(start));
                break;
            }
            block = std::max(block, MillisecondsSince(start));
        }
        longest += block;
    }
    Report(state, longest);
}

/// The terrain of the largest package read into records: playing a package does it aside from the frames, but a
/// guest does it on the main thread with the level that a host sends.
void ReadCheckedTerrain(benchmark::State& state) {
    WorldPackage package = WorldPackage::Unpack(Package().archive);
    for (auto _ : state) {
        package.terrain.SetPosition(0);
        ChunkStore store;
        store.Read(package.terrain);
        Check(state, store.Count() == kRecords, "records are missing");
    }
}

BENCHMARK(StoreInOneGo)->Name("GalleryPackage/StoreInOneGo")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StoreAside)->Name("GalleryPackage/StoreAside")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadCheckedTerrain)->Name("GalleryPackage/ReadCheckedTerrain")->Unit(benchmark::kMillisecond);

} // namespace
