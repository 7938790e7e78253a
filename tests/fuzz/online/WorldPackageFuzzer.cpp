/*
 * Unpacks the input as a world package and passes it to the shared check for saving and rereading;
 * a `DataError` counts as a refusal.
 */
#include "fuzz/online/WorldChecks.h"

using namespace Brickvale;
using namespace Engine;

/// A package as the gallery delivers it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Log::SetHandler([](Log::Level, std::string_view) {});
    try {
        WorldPackage package = WorldPackage::Unpack({data, size});
        Testing::CheckAcceptedWorldSavesAgain(package);
    } catch (const DataError&) {
    }
    return 0;
}
