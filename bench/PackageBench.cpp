#include "BenchSupport.h"
#include "TerrainStreams.h"
#include "engine/formats/Guid.h"
#include "engine/formats/Zip.h"
#include "online/gallery/WorldPackage.h"
#include "online/protocol/KVWebInterface.h"
#include "session/WorldFiles.h"
#include "storage/BrickvaleNGProject.h"
#include "storage/Project.h"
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

/// The longest time that the main thread spends on `check` when it only looks once a frame whether it is done, from
/// `start`, when it began the check.
double LongestBlockOf(WorldPackageCheck& check, Clock::time_point start) {
    constexpr auto kFrame = std::chrono::milliseconds(16);
    double block = MillisecondsSince(start);
    for (;;) {
        std::this_thread::sleep_for(kFrame);
        start = Clock::now();
        if (check.IsDone()) {
            check.Take();
            return std::max(block, MillisecondsSince(start));
        }
        block = std::max(block, MillisecondsSince(start));
    }
}

/// The same download checked and stored aside: the main thread only starts the work and looks once a frame whether it
/// is done.
void StoreAside(benchmark::State& state) {
    const QuietLog quiet;
    const WorldFiles files = WorldFiles::Of("Largest");
    double longest = 0;
    for (auto _ : state) {
        Bytes archive = Package().archive;
        const Clock::time_point start = Clock::now();
        WorldPackageCheck check(std::move(archive), [files](const WorldPackage& package) { package.Store(files, {}); });
        longest += LongestBlockOf(check, start);
    }
    Report(state, longest);
}

/// A first-edition world of as many chunks as a download may inflate to, each 64 cells high and of a few block types,
/// which is converted as it is checked.
const Bytes& LargestFirstEdition() {
    static const Bytes archive = [] {
        constexpr size_t kRecordSize = 6 * sizeof(int32_t) + ChunkCells::kColumnCount * 64 * sizeof(int32_t);
        constexpr size_t kChunks = WorldPackage::kUnpackLimits.maxTotalSize / kRecordSize - 1;
        using namespace KVCommon::StreamHelpers;
        std::minstd_rand random(11);
        MemoryStream chunks;
        for (size_t chunk = 0; chunk < kChunks; ++chunk) {
            const auto x = static_cast<int32_t>(chunk % 40) - 20;
            const auto z = static_cast<int32_t>(chunk / 40) - 20;
            for (const int32_t value : {0, x, z, 16, 64, ChunkCells::kColumnCount * 64 * 4}) {
                WriteInt32(chunks, value);
            }
            for (int cell = 0; cell < ChunkCells::kColumnCount * 64; ++cell) {
                constexpr std::array<int32_t, 4> kBlocks{0, 1, 2, 7};
                WriteInt32(chunks, kBlocks[random() % kBlocks.size()]);
            }
        }
        Brickvale::Project header;
        header.chunkGenerationType = TerrainGenerationType::TG_FlatLand;
        MemoryStream info;
        header.SaveToStream(info);
        return WriteZip(
            std::array{ZipEntry{"projectstream", info.TakeData()}, ZipEntry{"datastream", chunks.TakeData()}});
    }();
    return archive;
}

/// A first-edition download converted and validated in one go, as the frame once did it.
void ConvertInOneGo(benchmark::State& state) {
    const QuietLog quiet;
    double longest = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        WorldPackage package = WorldPackage::Unpack(LargestFirstEdition()).Converted({});
        package.Validate();
        longest += MillisecondsSince(start);
    }
    state.counters["longest_block_ms"] = benchmark::Counter(longest, benchmark::Counter::kAvgIterations);
    state.counters["package_MB"] = static_cast<double>(LargestFirstEdition().size()) / 1e6;
}

/// The same download converted and checked aside from the frames.
void ConvertAside(benchmark::State& state) {
    const QuietLog quiet;
    double longest = 0;
    for (auto _ : state) {
        Bytes archive = LargestFirstEdition();
        const Clock::time_point start = Clock::now();
        WorldPackageCheck check(std::move(archive), {}, WorldPackage::Conversion{});
        longest += LongestBlockOf(check, start);
    }
    state.counters["longest_block_ms"] = benchmark::Counter(longest, benchmark::Counter::kAvgIterations);
    state.counters["package_MB"] = static_cast<double>(LargestFirstEdition().size()) / 1e6;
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
BENCHMARK(ConvertInOneGo)->Name("GalleryPackage/FirstEditionInOneGo")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ConvertAside)->Name("GalleryPackage/FirstEditionAside")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadCheckedTerrain)->Name("GalleryPackage/ReadCheckedTerrain")->Unit(benchmark::kMillisecond);

} // namespace
