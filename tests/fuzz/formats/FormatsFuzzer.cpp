/*
 * Runs the same input through the inflater, the zip reader, the zip measurer and the image
 * decoder, and asserts that the results of all but the zip reader keep within the limits they were
 * given.
 */
#include "engine/core/Error.h"
#include "engine/formats/Deflate.h"
#include "engine/formats/Image.h"
#include "engine/formats/Zip.h"

using namespace Engine;

namespace {

constexpr size_t kMaxSize = 1 << 20;
constexpr int kMaxSide = 256;

// Only a `DataError` counts as a refusal. Another type of exception leaves the fuzz target.
void MayRefuse(const auto& decode) {
    try {
        decode();
    } catch (const DataError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteSpan input(data, size);
    MayRefuse([&] { BV_ASSERT(Inflate(input, kMaxSize).size() <= kMaxSize); });
    MayRefuse([&] { ReadZip(input, kMaxSize); });
    MayRefuse([&] {
        const ZipLimits limits{.maxTotalSize = kMaxSize, .maxRatio = 4, .freeSize = 1024};
        size_t total = 0;
        for (const ZipEntrySize& entry : MeasureZip(input, limits)) {
            total += entry.size;
        }
        BV_ASSERT(total <= limits.AllowedFor(input.size()));
    });
    MayRefuse([&] { BV_ASSERT(DecodeImage(input, kMaxSide).Width() <= kMaxSide); });
    return 0;
}
