/*
 * Compresses and expands raw DEFLATE data with libdeflate, which works on whole buffers and not on
 * streams. The format does not record its expanded size, so `Inflate` guesses one and starts over
 * with a larger buffer until the data fits or `maxSize` is reached. Each thread keeps one
 * compressor and one decompressor for later calls, so threads share no state and need no lock.
 */
#include "engine/formats/Deflate.h"

#include "engine/core/Error.h"

#include <fmt/format.h>
#include <libdeflate.h>

#include <algorithm>
#include <memory>

namespace Engine {
namespace {

constexpr int kCompressionLevel = 6;

/// The first guess at the inflated size, and its growth whenever it proves too small.
constexpr size_t kSmallestGuess = 4096;
constexpr size_t kGuessedRatio = 8;
constexpr size_t kGuessGrowth = 4;

using Compressor = std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)>;
using Decompressor = std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)>;

} // namespace

Bytes Deflate(ByteSpan bytes) {
    thread_local const Compressor compressor(libdeflate_alloc_compressor(kCompressionLevel),
                                             libdeflate_free_compressor);
    BV_ASSERT(compressor != nullptr);

    // The bound holds for the worst input of this length, so compression cannot run out of room;
    // the resize then cuts the buffer to the bytes written.
    Bytes compressed(libdeflate_deflate_compress_bound(compressor.get(), bytes.size()));
    // An empty span may hold a null pointer, so the library gets a valid address even though it
    // reads nothing from it.
    const uint8_t nothing = 0;
    compressed.resize(libdeflate_deflate_compress(compressor.get(), bytes.empty() ? &nothing : bytes.data(),
                                                  bytes.size(), compressed.data(), compressed.size()));
    compressed.shrink_to_fit();
    return compressed;
}

Bytes Inflate(ByteSpan compressed, size_t maxSize) {
    thread_local const Decompressor decompressor(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    BV_ASSERT(decompressor != nullptr);

    // 100 compressed bytes start with the minimum of 4096 and then try 16384; 1000 bytes start
    // with 8000 and then try 32000.
    for (size_t guess = std::max(kSmallestGuess, compressed.size() * kGuessedRatio);; guess *= kGuessGrowth) {
        const size_t room = std::min(guess, maxSize);
        const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(room);
        size_t size = 0;
        const libdeflate_result result = libdeflate_deflate_decompress(decompressor.get(), compressed.data(),
                                                                       compressed.size(), buffer.get(), room, &size);
        if (result == LIBDEFLATE_SUCCESS) {
            return {buffer.get(), buffer.get() + size};
        }
        // Too little room is the only failure that a larger buffer can cure.
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE) {
            throw DataError("The compressed data is damaged or incomplete.");
        }
        // The last try has exactly `maxSize` bytes of room, so data that expands to just that size
        // still succeeds.
        if (room == maxSize) {
            throw DataError(fmt::format("The compressed data expands to more than {} bytes.", maxSize));
        }
    }
}

} // namespace Engine
