#include "engine/network/NetCodec.h"
#include "fuzz/online/WorldChecks.h"
#include "net/GameMessages.h"

using namespace Brickvale;
using namespace Engine;

/// The body of the level that a host sends to a joining player.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Log::SetHandler([](Log::Level, std::string_view) {});
    BrickvaleNetwork::LevelLoadedMessage level;
    try {
        NetReader reader(ByteSpan(data, size));
        NetRead(reader, level);
    } catch (const DataError&) {
        return 0;
    }
    WorldPackage package{MemoryStream(level.infoData.Span()), MemoryStream(level.streamData.Span()), true};
    Testing::CheckAcceptedWorldSavesAgain(package);
    return 0;
}
