#include "BenchSupport.h"
#include "engine/formats/MemoryStream.h"
#include "storage/BrickvaleNGProject.h"
#include "storage/ValuesDictionary.h"

#include <fmt/format.h>

using namespace Engine;
using Brickvale::BrickvaleNGProject;
using TemplatesDatabase::ValuesDictionary;

namespace {

/// `levels` nested levels of `perLevel` keys, all of which share one hash: the slowest document to read.
std::string CollidingLevels(size_t levels, size_t perLevel) {
    std::string document = "<Root>";
    for (size_t level = 0; level < levels; ++level) {
        for (size_t key = 0; key + 1 < perLevel; ++key) {
            document += fmt::format("<E Name='x{:04}-{:04}x' Type='int32' Value='1'/>", level, key);
        }
        document += level + 1 < levels ? fmt::format("<Elements Name='x{:04}-nextx'>", level) : "";
    }
    for (size_t level = 1; level < levels; ++level) {
        document += "</Elements>";
    }
    return document + "</Root>";
}

/// The largest project information that is read, all in one level.
void ProjectInfoLargestAccepted(benchmark::State& state) {
    const QuietLog quiet;
    const size_t room = BrickvaleNGProject::kKeysOfSave.size() + 1 + BrickvaleNGProject::kGeneratorParameters[0].second;
    const std::string document = CollidingLevels(1, ValuesDictionary::kMaxEntries - room + 1);
    for (auto _ : state) {
        MemoryStream stream(AsBytes(document));
        BrickvaleNGProject project;
        project.Read(stream);
        Check(state, project.IsValid(), "the document was refused");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
BENCHMARK(ProjectInfoLargestAccepted)->Unit(benchmark::kMillisecond);

/// A project information of a hundred nested levels of 4096 keys each, 16 MB: refused once its entries run out.
void ProjectInfoOfHundredFullLevels(benchmark::State& state) {
    const QuietLog quiet;
    const std::string document = CollidingLevels(100, 4096);
    for (auto _ : state) {
        MemoryStream stream(AsBytes(document));
        BrickvaleNGProject project;
        project.Read(stream);
        Check(state, !project.IsValid(), "the document was read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
BENCHMARK(ProjectInfoOfHundredFullLevels)->Unit(benchmark::kMillisecond);

/// The longest project information that is read: a value fills it up to the last bytes that are allowed.
void ProjectInfoLongestAccepted(benchmark::State& state) {
    const QuietLog quiet;
    BrickvaleNGProject project;
    MemoryStream framing;
    project.Save(framing);
    constexpr size_t kSlack = 64;
    project.vd.SetValue("Notes", std::string(ValuesDictionary::kMaxDocumentSize - framing.Length() - kSlack, 'a'));
    MemoryStream longest;
    project.Save(longest);
    const Bytes document = longest.TakeData();
    for (auto _ : state) {
        MemoryStream stream(document);
        BrickvaleNGProject read;
        read.Read(stream);
        Check(state, read.IsValid(), "the document was refused");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
BENCHMARK(ProjectInfoLongestAccepted)->Unit(benchmark::kMillisecond);

/// The largest dictionary document that is read.
void ValuesDictionaryLargestAccepted(benchmark::State& state) {
    const std::string document = CollidingLevels(1, ValuesDictionary::kMaxEntries);
    for (auto _ : state) {
        ValuesDictionary dictionary;
        dictionary.LoadFromBytes(AsBytes(document));
        benchmark::DoNotOptimize(dictionary.Count());
    }
}
BENCHMARK(ValuesDictionaryLargestAccepted)->Unit(benchmark::kMillisecond);

} // namespace
